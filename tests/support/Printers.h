/*
 * Lets GoogleTest show Qt values, JSON objects and outcomes as readable text. It finds each
 * overload by the namespace of its argument, so those for Qt types stand in the global namespace
 * and the one for Outcome in its own.
 */
#pragma once

#include "core/Json.h"
#include "core/Outcome.h"

#include <ostream>

// How values appear in a failed expectation.

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << '"' << bytes.toStdString() << '"';
}
inline void PrintTo(const QDateTime& instant, std::ostream* out)
{
    *out << instant.toString(Qt::ISODateWithMs).toStdString();
}
inline void PrintTo(QDate date, std::ostream* out)
{
    *out << date.toString(Qt::ISODate).toStdString();
}
inline void PrintTo(const QJsonObject& object, std::ostream* out)
{
    *out << corvantine::Json::serialize(object).toStdString();
}
// Serves messages streamed into an expectation, without the quotes that PrintTo() adds.
inline std::ostream& operator<<(std::ostream& out, const QString& text)
{
    return out << text.toStdString();
}

namespace corvantine {

inline void PrintTo(const Outcome& outcome, std::ostream* out)
{
    *out << (outcome ? u"success"_s : outcome.error());
}

} // namespace corvantine
