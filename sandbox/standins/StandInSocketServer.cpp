/*
 * Accepts WebSocket clients on loopback in two stages: a plain TCP server takes each connection,
 * counts it and may refuse it, and the WebSocket server then does the handshake. Established
 * clients are kept in a list, and their opening, messages and end reach the subclass through
 * onOpened, onMessage and onClosed. Other methods break or close those connections on purpose.
 */
#include "standins/StandInSocketServer.h"

#include "core/Error.h"
#include "core/Text.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvantine {

// The WebSocket server never listens itself; it gets its sockets from the TCP server, which leaves
// room to refuse one before the handshake.
StandInSocketServer::StandInSocketServer()
    : m_tcp(new QTcpServer(this))
    , m_server(new QWebSocketServer(u"stand-in"_s, QWebSocketServer::NonSecureMode, this))
{
    if (!m_tcp->listen(QHostAddress::LocalHost))
        throw Error(u"A stand-in server could not listen on loopback."_s);
    connect(m_tcp, &QTcpServer::newConnection, this, &StandInSocketServer::acceptSockets);
    connect(m_server, &QWebSocketServer::newConnection, this, &StandInSocketServer::acceptClients);
}

StandInSocketServer::~StandInSocketServer()
{
    for (QWebSocket* client : clients()) {
        // Cuts the handlers off first, because the subclass is already gone and a late signal must
        // not reach its hooks.
        client->disconnect(this);
        delete client;
    }
    for (int descriptor : std::as_const(m_deadEnds))
        ::close(descriptor);
}

QUrl StandInSocketServer::url() const
{
    return QUrl(qformat("ws://127.0.0.1:{}", m_tcp->serverPort()));
}

void StandInSocketServer::dropConnections()
{
    // Ends the connection without a closing handshake, unlike closeConnections, which sends a code
    // and a reason.
    for (QWebSocket* client : clients())
        client->abort();
}

void StandInSocketServer::closeConnections(int code, const QString& reason)
{
    for (QWebSocket* client : clients())
        close(*client, code, reason);
}

void StandInSocketServer::breakClientsSending()
{
    rlimit descriptors{};
    getrlimit(RLIMIT_NOFILE, &descriptors);
    // The limit can be huge or unlimited, so the scan stops at 65536 descriptors.
    const auto last = static_cast<int>(std::min<rlim_t>(descriptors.rlim_cur, 1 << 16));
    for (int descriptor = 0; descriptor < last; ++descriptor) {
        sockaddr_in peer{};
        socklen_t length = sizeof(peer);
        // Picks the client ends that live in this process, whose peer is the server's port. The
        // server's own ends have the client's port as peer and are passed over, as are files and
        // other descriptors that are not connected sockets.
        if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET
            || ntohs(peer.sin_port) != m_tcp->serverPort() || ntohl(peer.sin_addr.s_addr) != INADDR_LOOPBACK)
            continue;
        // A socket that cannot send, and whose far end stays open and silent, takes the connection's place.
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
            throw Error(u"A stand-in server could not cut a client off."_s);
        shutdown(ends[0], SHUT_WR);
        // The descriptor keeps its number, so the client's socket object goes on using it unaware,
        // and its writes now fail. The other end must stay open, or the client would read an end
        // of stream; the destructor closes it.
        dup2(ends[0], descriptor);
        ::close(ends[0]);
        m_deadEnds.append(ends[1]);
    }
}

void StandInSocketServer::broadcast(const QString& frame)
{
    for (QWebSocket* client : clients())
        client->sendTextMessage(frame);
}

void StandInSocketServer::send(QWebSocket& client, const QJsonObject& message)
{
    client.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void StandInSocketServer::close(QWebSocket& client, int code, const QString& reason)
{
    // The cast lets a caller send codes that the enum does not name.
    client.close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
}

void StandInSocketServer::acceptSockets()
{
    // One signal may stand for several waiting connections. Refused ones count as attempts too.
    while (QTcpSocket* socket = m_tcp->nextPendingConnection()) {
        ++m_attempts;
        if (m_refusing) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Frames must arrive at once, or a hand-driven clock would move on without them.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_server->handleConnection(socket);
    }
}

void StandInSocketServer::acceptClients()
{
    while (QWebSocket* client = m_server->nextPendingConnection()) {
        client->setParent(this);
        m_clients.append(client);
        connect(client, &QWebSocket::textMessageReceived, this, [this, client](const QString& text) {
            // A message can still arrive after the client was forgotten but before it is deleted.
            // Text that is not a JSON object reaches onMessage as an empty object.
            if (m_clients.contains(client))
                onMessage(*client, QJsonDocument::fromJson(text.toUtf8()).object());
        });
        // Queued, so that closing a client never changes the server's state under the code that closed it.
        const auto forget = [this, client] {
            // The removal succeeds once per client, so onClosed runs once, while the client still
            // exists.
            if (m_clients.removeOne(client)) {
                onClosed(*client);
                client->deleteLater();
            }
        };
        connect(client, &QWebSocket::disconnected, this, forget, Qt::QueuedConnection);
        // Comes last, so that a client closed inside onOpened is already listed and watched.
        onOpened(*client);
    }
}

} // namespace corvantine
