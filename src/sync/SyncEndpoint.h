#pragma once

#include "core/Literals.h"

#include <QUrl>

#include <optional>

namespace corvantine {

/// Where the sync server is, or why there is none to talk to.
class SyncEndpoint
{
public:
    /// The environment variable that replaces the built-in address.
    static constexpr const char* variable = "CORVANTINE_SYNC_URL";

    /// An empty address means that sync is not configured.
    SyncEndpoint(const QUrl& baseURL = {});

    /// The variable's value when it is set, otherwise the built-in address, which gets the service's path if it has
    /// none. A value that is not safe to send a token to is a problem, never a reason to fall back.
    static SyncEndpoint resolve(const QString& builtInURL, const std::optional<QString>& variableValue);

    /// Empty while there is a problem.
    const QUrl& baseURL() const { return m_baseURL; }
    /// What to tell the trader in place of sending anything.
    const std::optional<QString>& problem() const { return m_problem; }

private:
    QUrl m_baseURL;
    std::optional<QString> m_problem;
};

} // namespace corvantine
