#include "core/WebSocket.h"

#include "core/Json.h"

#include <QNetworkRequest>
#include <QTcpSocket>
#include <QWebSocket>

namespace corvantine {
namespace {

constexpr quint64 largestMessage = 64 << 20;

/// What was sent but has not yet gone out. Over TLS it waits in the encrypting socket's own plain socket, a child of
/// it.
qint64 unsentBytes(const QWebSocket& socket)
{
    qint64 unsent = socket.bytesToWrite();
    for (const auto* device : socket.findChildren<QAbstractSocket*>())
        unsent += device->bytesToWrite();
    return unsent;
}

} // namespace

WebSocket::WebSocket(Clock& clock)
    : m_connectTimeout(clock)
{}

WebSocket::~WebSocket()
{
    close();
}

void WebSocket::open(const QUrl& url, const QByteArray& userAgent, Duration timeout)
{
    close();
    m_sendFailed = false;
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket->setMaxAllowedIncomingMessageSize(largestMessage);

    connect(m_socket, &QWebSocket::connected, this, [this] {
        m_connectTimeout.stop();
        // Frames are small and often sent back to back; do not let the second wait for the first one's ACK.
        if (auto* tcp = m_socket->findChild<QTcpSocket*>())
            tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        Q_EMIT opened();
    });
    connect(m_socket, &QWebSocket::textMessageReceived, this,
            [this](const QString& text) { Q_EMIT received(text.toUtf8()); });
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, &WebSocket::received);

    // The socket drops what it had still to write as soon as it has told of the error.
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this] { m_sendFailed = m_sendFailed || unsentBytes(*m_socket) > 0; });
    // Queued, so that a failure inside open() or send() never calls back into their caller.
    const auto ended = [this, socket = QPointer(m_socket)] {
        if (socket && socket == m_socket)
            fail(socket->closeCode(),
                 socket->closeReason().isEmpty() ? u"The connection was lost."_s : socket->closeReason());
    };
    connect(m_socket, &QWebSocket::disconnected, this, ended, Qt::QueuedConnection);
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, ended, Qt::QueuedConnection);

    m_connectTimeout.start(timeout,
                           [this] { fail(QWebSocketProtocol::CloseCodeNormal, u"The connection timed out."_s); });
    QNetworkRequest request(url);
    if (!userAgent.isEmpty())
        request.setRawHeader("User-Agent", userAgent);
    m_socket->open(request);
}

void WebSocket::close(int code)
{
    m_connectTimeout.stop();
    if (QWebSocket* socket = std::exchange(m_socket, nullptr)) {
        socket->disconnect(this);
        // Before the handshake there is nobody to read a close frame, and Qt warns about writing one.
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->close(static_cast<QWebSocketProtocol::CloseCode>(code));
        else
            socket->abort();
        socket->deleteLater();
    }
}

bool WebSocket::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void WebSocket::send(const QJsonObject& message)
{
    if (!isOpen())
        return;
    const QByteArray text = Json::serialize(message);
    if (m_socket->sendTextMessage(QString::fromUtf8(text)) < text.size())
        m_sendFailed = true;
}

void WebSocket::fail(int code, const QString& reason)
{
    const Side side = m_sendFailed ? Side::sending : Side::receiving;
    close();
    Q_EMIT lost(code, reason, side);
}

} // namespace corvantine
