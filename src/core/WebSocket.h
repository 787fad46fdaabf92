#pragma once

#include "core/Timer.h"

#include <QJsonObject>
#include <QUrl>

class QWebSocket;

namespace corvantine {

/// A websocket client for JSON protocols. It can be opened again and again; a connection that was closed or replaced
/// from this side says nothing more. Do not destroy it from within one of its own signals.
class WebSocket : public QObject
{
    Q_OBJECT

public:
    /// Which side of the connection failed first.
    enum class Side { receiving, sending };

    explicit WebSocket(Clock& clock);
    ~WebSocket() override;

    /// `timeout` bounds the wait for the connection. An empty `userAgent` sends none.
    void open(const QUrl& url, const QByteArray& userAgent = {}, Duration timeout = 20s);
    /// `code` is the close code that the peer is told.
    void close(int code = 1000);
    bool isOpen() const;

    /// Sends one text frame, or nothing while the connection is not open.
    void send(const QJsonObject& message);

Q_SIGNALS:
    void opened();
    /// The payload of a text or binary frame.
    void received(const QByteArray& frame);
    /// The connection could not be made or has ended; at most once for each open(). `code` is the peer's close code,
    /// and 1000 when it gave none. `side` is `sending` when what was sent could not all go out.
    void lost(int code, const QString& reason, corvantine::WebSocket::Side side);

private:
    void fail(int code, const QString& reason);

    QWebSocket* m_socket = nullptr;
    Timer m_connectTimeout;
    bool m_sendFailed = false;
};

} // namespace corvantine
