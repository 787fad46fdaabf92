#pragma once

#include "core/Literals.h"

#include <QByteArray>

#include <exception>

namespace corvantine {

/// Base of every failure that an operation throws. Its message is one sentence fit to show to the trader.
class Error : public std::exception
{
public:
    explicit Error(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8())
    {}

    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace corvantine
