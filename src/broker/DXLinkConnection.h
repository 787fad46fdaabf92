#pragma once

#include "broker/DXLink.h"
#include "core/WebSocket.h"

namespace corvantine {

/// One DXLink websocket: the handshake and the messages that the live stream and the daily-bars fetcher share.
/// No text that it hands out holds the streaming token.
class DXLinkConnection : public QObject
{
    Q_OBJECT

public:
    explicit DXLinkConnection(Clock& clock);

    /// Replaces any earlier connection, and sends SETUP and AUTH as soon as the socket is open.
    void open(const QUrl& url, const QString& token);
    /// Nothing more is heard of this connection.
    void close();

    /// Asks for the live channel or the candle channel.
    void requestChannel(int channel);
    void setUpFeed(int channel);
    /// `change` holds "add" or "remove", and perhaps "reset".
    void changeSubscription(int channel, const QJsonObject& change);
    void sendKeepAlive();

Q_SIGNALS:
    void sent(const QString& text);
    void received(const corvantine::DXLink::Frame& frame);
    /// At most once for each open(). `sending` when what was sent could not go out.
    void lost(const QString& reason, bool sending);

private:
    void greet();
    void read(const QByteArray& bytes);
    void send(const QString& type, int channel, QJsonObject message = {});
    QString withoutToken(QString text) const;

    WebSocket m_socket;
    QString m_token;
    DXLink::FeedReader m_reader;
};

} // namespace corvantine
