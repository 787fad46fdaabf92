#pragma once

#include "core/Error.h"

namespace corvantine {

/// A failure of the broker client. A request that got no reply throws NetworkError instead.
class TastyError : public Error
{
public:
    enum class Kind {
        unauthorized,
        http,
        decoding,
        missing,
        noCredentials,
        credentialsChanged,
        outcomeUnknown,
        notSent
    };

    static TastyError unauthorized(const QString& reply);
    static TastyError http(int status, const QString& text);
    static TastyError decoding(const QString& description);
    static TastyError missing(const QString& field);
    static TastyError noCredentials();
    /// A token arrived for credentials that have since been replaced.
    static TastyError credentialsChanged();
    /// A real order left this machine and may exist at the broker. The message is that of `cause`.
    static TastyError outcomeUnknown(const Error& cause);
    /// An order was not sent, since its caller no longer wanted it once the client had waited.
    static TastyError notSent();

    Kind kind() const { return m_kind; }
    /// The broker answered with a 4xx: it read the request and did not act on it.
    bool isRefusal() const { return m_status >= 400 && m_status <= 499; }

private:
    TastyError(Kind kind, QString message, int status = 0);

    Kind m_kind;
    int m_status;
};

} // namespace corvantine
