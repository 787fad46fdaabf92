/*
 * Answers HTTP requests on a loopback port that the system picks. The listener turns each wire
 * request into a plain one, which is recorded, matched against the scripted faults and, unless a
 * fault stands in the way, passed to the subclass's handle. The answer then goes out at once, or
 * waits on the clock when the fault has a delay.
 */
#include "standins/StandInServer.h"

#include "core/PendingWork.h"
#include "core/Text.h"
#include "core/Timer.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QTcpSocket>
#include <QUrlQuery>

namespace corvantine {
namespace {

bool isRequestFor(const StandInServer::Request& request, const QByteArray& method, const QString& target)
{
    // An empty target matches everything, since any string contains it. Faults and the search
    // through past requests share this test.
    return (method.isEmpty() || request.method == method) && request.target.contains(target);
}

/// Sends the reply, or drops the connection when there is none.
void answer(QTcpSocket* socket, const std::optional<StandInServer::Reply>& reply)
{
    if (!reply)
        return socket->disconnectFromHost();
    // The connection stays open after a reply, so the client needs the length to know where the
    // body ends.
    HttpHeaders headers{{"Content-Type", "application/json"},
                        {"Content-Length", QByteArray::number(reply->body.size())}};
    headers.insert(reply->headers);
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply->status) + " Status\r\n";
    for (auto header = headers.cbegin(); header != headers.cend(); ++header)
        head += header.key() + ": " + header.value() + "\r\n";
    // Sends small replies at once instead of letting the system gather them.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->write(head + "\r\n" + reply->body);
}

/// An answer that waits on the clock, for as long as its client does.
class HeldAnswer : public QObject
{
public:
    HeldAnswer(QTcpSocket* socket, Clock& clock, Duration delay, const std::optional<StandInServer::Reply>& reply)
        : QObject(socket)
        , m_timer(clock)
    {
        // The socket is the parent, and a client that leaves early ends the wait, so nothing is
        // sent to a closed connection.
        connect(socket, &QTcpSocket::disconnected, this, [this] { delete this; });
        m_timer.start(delay, [this, socket, reply] {
            delete this;
            answer(socket, reply);
        });
    }

private:
    Timer m_timer;
    PendingWork m_parked{PendingWork::Kind::parked};
};

} // namespace

// Keeps Qt's server class out of the header and hands each request to the server that owns it.
class StandInServer::Listener : public QAbstractHttpServer
{
public:
    explicit Listener(StandInServer& server)
        : m_server(server)
    {}

protected:
    bool handleRequest(const QHttpServerRequest& wire, QTcpSocket* socket) override
    {
        const auto methods = QMetaEnum::fromType<QHttpServerRequest::Method>();
        Request request{
            .method = QByteArray(methods.valueToKey(static_cast<int>(wire.method()))).toUpper(),
            .target = QString::fromLatin1(wire.url().toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)),
            .body = wire.body(),
        };
        for (const auto& [name, value] : wire.headers())
            request.headers.insert(name.toLower(), value);
        m_server.serve(request, socket);
        // Tells Qt that the request is taken care of, also when its answer is still being held
        // back.
        return true;
    }

    void missingHandler(const QHttpServerRequest&, QTcpSocket* socket) override
    {
        answer(socket, Reply{.status = 404});
    }

private:
    StandInServer& m_server;
};

QStringList StandInServer::Request::segments() const
{
    // Drops the empty piece before the leading slash. Splitting comes before decoding so that an
    // encoded slash stays inside its segment: /a/b%2Fc gives "a" and "b/c".
    QStringList segments = path().split(u'/').mid(1);
    for (QString& segment : segments)
        segment = QUrl::fromPercentEncoding(segment.toLatin1());
    return segments;
}

std::optional<QString> StandInServer::Request::query(const QString& name) const
{
    const QUrlQuery items(target.section(u'?', 1));
    // Tells a missing item, which gives nothing, from an empty one such as ?x=, which gives an
    // empty string.
    if (!items.hasQueryItem(name))
        return std::nullopt;
    return items.queryItemValue(name, QUrl::FullyDecoded);
}

QJsonObject StandInServer::Request::json() const
{
    return QJsonDocument::fromJson(body).object();
}

StandInServer::Reply StandInServer::Reply::json(const QJsonObject& object, int status)
{
    return {.status = status, .body = QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

// The port is initialised from the listener, so m_listener must stay declared before m_port. A
// port of 0 means that listening failed.
StandInServer::StandInServer(Clock& clock)
    : m_clock(clock)
    , m_listener(std::make_unique<Listener>(*this))
    , m_port(m_listener->listen(QHostAddress::LocalHost))
{
    if (m_port == 0)
        throw Error(u"A stand-in server could not listen on loopback."_s);
}

// Defined here because the unique_ptr needs the complete Listener to delete it.
StandInServer::~StandInServer() = default;

QUrl StandInServer::url() const
{
    return QUrl(qformat("http://127.0.0.1:{}", m_port));
}

QList<StandInServer::Request> StandInServer::requests(const QByteArray& method, const QString& target) const
{
    QList<Request> found = m_requests;
    found.removeIf([&](const Request& request) { return !isRequestFor(request, method, target); });
    return found;
}

void StandInServer::serve(const Request& request, QTcpSocket* socket)
{
    // Recorded before any fault applies, so dropped requests can be found too.
    if (m_keepsRequests)
        m_requests.append(request);

    const Fault fault = takeFault(request);
    std::optional<Reply> reply = fault.reply;
    // A fault with only a delay still gets the true answer. With takesEffect, handle runs for its
    // effects and its reply is discarded. If a fault has both a reply and drop, the reply is sent.
    if (!fault.reply && !fault.drop)
        reply = handle(request);
    else if (fault.takesEffect)
        handle(request);

    // Only the answer waits: handle has already run, so its effects show before the client hears
    // of them.
    if (fault.delay > 0ms)
        new HeldAnswer(socket, m_clock, fault.delay, reply);
    else
        answer(socket, reply);
}

StandInServer::Fault StandInServer::takeFault(const Request& request)
{
    for (Fault& fault : m_faults) {
        if (fault.times == 0 || !isRequestFor(request, fault.method, fault.target))
            continue;
        // A request that is let through here can still meet a later fault in the list. With skip 2
        // and times 1, the first two matches pass, the third gets the fault and later ones pass
        // again.
        if (fault.skip > 0) {
            --fault.skip;
            continue;
        }
        --fault.times;
        return fault;
    }
    return {};
}

} // namespace corvantine
