#pragma once

#include "core/Error.h"

#include <optional>

namespace corvantine {

/// What a mutator did: it worked, or it did not and this is why. It cannot be dropped unread by accident.
class [[nodiscard]] Outcome
{
public:
    static Outcome success() { return {}; }
    static Outcome failure(QString reason)
    {
        Outcome outcome;
        outcome.m_error = std::move(reason);
        return outcome;
    }

    bool ok() const { return !m_error; }
    explicit operator bool() const { return ok(); }
    /// Empty after a success.
    QString error() const { return m_error.value_or(QString()); }
    /// For a caller that fails by throwing.
    void orThrow() const
    {
        if (m_error)
            throw Error(*m_error);
    }

private:
    std::optional<QString> m_error;
};

} // namespace corvantine
