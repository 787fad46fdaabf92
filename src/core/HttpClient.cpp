#include "core/HttpClient.h"

#include "core/PendingWork.h"
#include "core/Timer.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace corvantine {
namespace {

/// A body that can be read only once. When a connection drops before the reply, Qt quietly sends any body that it can
/// rewind a second time, which for an order means a second order.
class OneShotBody : public QIODevice
{
public:
    explicit OneShotBody(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        open(ReadOnly | Unbuffered);
    }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_offset + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_offset == m_bytes.size())
            return -1;
        const qint64 count = std::min<qint64>(maxSize, m_bytes.size() - m_offset);
        std::copy_n(m_bytes.constData() + m_offset, count, data);
        m_offset += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_offset = 0;
};

NetworkError transportError(QNetworkReply::NetworkError code)
{
    using Kind = NetworkError::Kind;
    switch (code) {
    case QNetworkReply::HostNotFoundError: return {Kind::unreachable, u"The server could not be found."_s};
    case QNetworkReply::ConnectionRefusedError: return {Kind::unreachable, u"Could not connect to the server."_s};
    case QNetworkReply::SslHandshakeFailedError:
        return {Kind::interrupted, u"A secure connection to the server could not be made."_s};
    case QNetworkReply::ProtocolUnknownError: return {Kind::unreachable, u"The address is not a web address."_s};
    case QNetworkReply::TimeoutError: return {Kind::timedOut, u"The request timed out."_s};
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return {Kind::redirected, u"The server redirected the request, and it was not followed."_s};
    default: return {Kind::interrupted, u"The network connection was lost."_s};
    }
}

/// One request in flight. It belongs to its reply and goes with it.
class Exchange : public QObject
{
public:
    Exchange(QNetworkReply* reply, Clock& clock, const HttpRequest& request)
        : QObject(reply)
        , m_reply(reply)
        , m_silence(clock)
        , m_timeout(request.timeout)
    {
        connect(reply, &QNetworkReply::finished, this, &Exchange::finish);
        connect(reply, &QNetworkReply::uploadProgress, this, &Exchange::restartTimeout);
        connect(reply, &QNetworkReply::requestSent, this, [this] { m_sending.reset(); });
        connect(reply, &QNetworkReply::readyRead, this, [this, limit = request.maxReplyBytes] {
            restartTimeout();
            if (m_reply->bytesAvailable() > limit)
                abort({NetworkError::Kind::tooLarge, u"The server sent more than was expected."_s});
        });
        restartTimeout();
    }

    Task<HttpResponse> response() const { return m_completion.task(); }

private:
    void restartTimeout()
    {
        m_silence.start(m_timeout, [this] { abort(transportError(QNetworkReply::TimeoutError)); });
    }

    void abort(const NetworkError& error)
    {
        end();
        m_reply->abort();
        // The connection is closed on Qt's network thread a moment later; until then the work is not over.
        QTimer::singleShot(50ms, m_reply, &QObject::deleteLater);
        m_completion.reject(error);
    }

    void finish()
    {
        end();
        m_pending.reset();
        m_reply->deleteLater();

        // Qt calls a 4xx or 5xx an error too; its codes for those begin at ContentAccessDenied.
        const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const auto code = m_reply->error();
        const bool answered =
            code == QNetworkReply::NoError || (code >= QNetworkReply::ContentAccessDenied && status >= 400);
        if (!answered || status == 0)
            return m_completion.reject(transportError(code));

        HttpResponse response{.status = status, .body = m_reply->readAll()};
        for (const auto& [name, value] : m_reply->rawHeaderPairs())
            response.headers.insert(name.toLower(), value);
        m_completion.resolve(std::move(response));
    }

    void end()
    {
        m_sending.reset();
        m_silence.stop();
        m_reply->disconnect(this);
    }

    QNetworkReply* m_reply;
    Timer m_silence;
    Duration m_timeout;
    std::optional<PendingWork> m_pending{std::in_place};
    /// Until Qt's network thread has told that the whole request went out, with its progress, which restarts the
    /// time-out. A server that holds the request offsets `m_pending` alone, so a hand-driven clock still waits for
    /// this.
    std::optional<PendingWork> m_sending{std::in_place};
    Completion<HttpResponse> m_completion;
};

/// A manager opens six connections to a host and queues whatever comes after. An order must never wait behind polls
/// that hang, so a busy client gets another manager. None is made before it is needed: that loads the TLS libraries.
QNetworkAccessManager& managerWithRoom(QObject& client)
{
    constexpr qsizetype connectionsPerHost = 6;
    for (auto* manager : client.findChildren<QNetworkAccessManager*>(Qt::FindDirectChildrenOnly)) {
        const auto replies = manager->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
        if (std::ranges::count_if(replies, &QNetworkReply::isRunning) < connectionsPerHost)
            return *manager;
    }
    return *new QNetworkAccessManager(&client);
}

} // namespace

bool isSecureUrl(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == u"https" || (url.scheme() == u"http" && isLoopback(url)));
}

bool isLoopback(const QUrl& url)
{
    return url.host() == u"localhost" || QHostAddress(url.host()).isLoopback();
}

Task<HttpResponse> HttpClient::send(const HttpRequest& request)
{
    QNetworkRequest wire(request.url);
    for (auto header = request.headers.begin(); header != request.headers.end(); ++header) {
        // A pasted token may hold a line break, which would start a header of its own.
        wire.setRawHeader(header.key(), QByteArray(header.value()).replace('\r', "").replace('\n', ""));
    }
    wire.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    wire.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    wire.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      request.body ? QNetworkRequest::ManualRedirectPolicy : QNetworkRequest::SameOriginRedirectPolicy);

    OneShotBody* body = nullptr;
    if (request.body) {
        body = new OneShotBody(*request.body);
        wire.setHeader(QNetworkRequest::ContentLengthHeader, request.body->size());
        wire.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    }
    QNetworkAccessManager& network = managerWithRoom(*this);
    m_network = &network;
    QNetworkReply* reply =
        request.method == "GET" ? network.get(wire) : network.sendCustomRequest(wire, request.method, body);
    if (body)
        body->setParent(reply);
    return (new Exchange(reply, m_clock, request))->response();
}

} // namespace corvantine
