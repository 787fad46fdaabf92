#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Finding records in the broker's replies.

namespace corvantine {

/// The records of a reply under their symbols in upper case. Of two with one symbol, the last is kept.
template <typename Record>
QHash<QString, Record> keyedBySymbol(const QList<Record>& records)
{
    QHash<QString, Record> keyed;
    for (const Record& record : records)
        keyed.insert(record.symbol.toUpper(), record);
    return keyed;
}

template <typename Record>
std::optional<Record> recordFor(const QHash<QString, Record>& keyed, const QString& symbol)
{
    const auto found = keyed.find(symbol);
    return found == keyed.end() ? std::nullopt : std::optional(*found);
}

/// The answer to a request for one symbol.
template <typename Record>
std::optional<Record> firstOf(const QList<Record>& records)
{
    return records.isEmpty() ? std::nullopt : std::optional(records.first());
}

} // namespace corvantine
