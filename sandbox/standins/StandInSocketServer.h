#pragma once

#include "core/Literals.h"

#include <QJsonObject>
#include <QObject>
#include <QUrl>

class QTcpServer;
class QWebSocket;
class QWebSocketServer;

namespace corvantine {

/// Base of the stand-in websocket servers: a real server on loopback that speaks JSON text frames.
class StandInSocketServer : public QObject
{
public:
    StandInSocketServer();
    ~StandInSocketServer() override;

    QUrl url() const;
    qsizetype openConnections() const { return m_clients.size(); }
    /// Every connection attempt so far, refused ones included.
    int connectionAttempts() const { return m_attempts; }

    /// While set, connections are dropped before the handshake.
    void setRefusing(bool refusing) { m_refusing = refusing; }
    /// Cuts every connection without a close frame.
    void dropConnections();
    void closeConnections(int code, const QString& reason = {});
    /// Cuts the clients in this process off under their feet: they hear nothing more, and only their next send finds
    /// out, by failing.
    void breakClientsSending();
    /// Sends a frame as it is to every client, JSON or not.
    void broadcast(const QString& frame);

protected:
    virtual void onOpened(QWebSocket& client) = 0;
    virtual void onMessage(QWebSocket& client, const QJsonObject& message) = 0;
    /// The client is deleted soon after.
    virtual void onClosed(QWebSocket& client) = 0;

    static void send(QWebSocket& client, const QJsonObject& message);
    static void close(QWebSocket& client, int code, const QString& reason = {});
    QList<QWebSocket*> clients() const { return m_clients; }

private:
    void acceptSockets();
    void acceptClients();

    QTcpServer* m_tcp;
    QWebSocketServer* m_server;
    QList<QWebSocket*> m_clients;
    /// The far ends of what the clients were given in place of their connections.
    QList<int> m_deadEnds;
    int m_attempts = 0;
    bool m_refusing = false;
};

} // namespace corvantine
