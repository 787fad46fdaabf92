/*
 * Settles once, at construction, whether there is an address to send to, leaving either a base URL
 * or a problem that SyncAPI throws instead of sending.
 */
#include "sync/SyncEndpoint.h"

#include "core/HttpClient.h"
#include "core/Text.h"

namespace corvantine {

SyncEndpoint::SyncEndpoint(const QUrl& baseURL)
{
    // Paths are appended as text, which a query or a fragment would swallow.
    if (isSecureUrl(baseURL) && !baseURL.hasQuery() && !baseURL.hasFragment())
        m_baseURL = baseURL;
    else
        m_problem = u"Account sync is not configured in this build."_s;
}

SyncEndpoint SyncEndpoint::resolve(const QString& builtInURL, const std::optional<QString>& variableValue)
{
    QUrl builtIn(builtInURL, QUrl::StrictMode);
    // Only the built-in address gets this default path; the variable's value is used as it stands.
    if (builtIn.path().isEmpty() || builtIn.path() == u"/")
        builtIn.setPath(u"/corvantine-sync"_s);
    SyncEndpoint endpoint(variableValue ? QUrl(*variableValue, QUrl::StrictMode) : builtIn);
    // Replaces the constructor's general text with one that names the variable.
    if (variableValue && endpoint.m_problem)
        endpoint.m_problem = qformat("{} must be an https address, or an http address on this device.", variable);
    return endpoint;
}

} // namespace corvantine
