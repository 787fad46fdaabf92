#pragma once

#include "core/Clock.h"

#include <QMap>
#include <QUrl>

class QNetworkAccessManager;

namespace corvantine {

using HttpHeaders = QMap<QByteArray, QByteArray>;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    /// A request with a body is sent at most once: it is neither repeated nor redirected.
    std::optional<QByteArray> body;
    /// The longest silence that is waited out.
    Duration timeout = 20s;
    /// The transfer is stopped as soon as the reply grows past this.
    qint64 maxReplyBytes = 64 << 20;
};

struct HttpResponse {
    int status = 0;
    QByteArray body;
    /// Names are in lower case.
    HttpHeaders headers;

    bool ok() const { return status >= 200 && status <= 299; }
};

/// No whole reply arrived. The message never holds the URL, which may be a secret.
class NetworkError : public Error
{
public:
    enum class Kind {
        /// No connection was made, so the server cannot have seen the request.
        unreachable,
        timedOut,
        /// The request may or may not have been acted on.
        interrupted,
        redirected,
        tooLarge,
    };

    NetworkError(Kind kind, QString message)
        : Error(std::move(message))
        , m_kind(kind)
    {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

/// True for https, and for plain http to this machine only: an address that may be trusted with a secret.
bool isSecureUrl(const QUrl& url);
bool isLoopback(const QUrl& url);

/// The one way to make an HTTP request. Any status is a response; only the lack of one throws NetworkError.
/// A redirect is followed only within the same origin.
class HttpClient : public QObject
{
public:
    explicit HttpClient(Clock& clock)
        : m_clock(clock)
    {}

    Task<HttpResponse> send(const HttpRequest& request);

private:
    Clock& m_clock;
    /// Made on first use, since that loads the TLS libraries.
    QNetworkAccessManager* m_network = nullptr;
};

} // namespace corvantine
