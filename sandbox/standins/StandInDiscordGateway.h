#pragma once

#include "standins/StandInSocketServer.h"

#include <QHash>

namespace corvantine {

/// The websocket half of StandInDiscord: hello, identify, heartbeats and message events.
class StandInDiscordGateway : public StandInSocketServer
{
public:
    /// The only tokens that are let in; any other is closed with 4004.
    static inline const QString botToken = u"stand-in.bot.token"_s;
    static inline const QString userToken = u"stand-in.user.token"_s;

    /// What the next hello asks for.
    void setHeartbeatInterval(Duration interval) { m_heartbeatInterval = interval; }
    /// While false, heartbeats go unanswered, as on a dead connection.
    void setAcknowledging(bool acknowledging) { m_acknowledging = acknowledging; }
    /// While false, a good login goes unanswered.
    void setAnsweringLogins(bool answering) { m_answeringLogins = answering; }

    /// Sends a MESSAGE_CREATE: a server's message to the accounts, a direct one to the bots that asked for those.
    void deliver(const QJsonObject& message);

    /// The data of the latest identify frame.
    const QJsonObject& lastIdentify() const { return m_lastIdentify; }
    int heartbeats() const { return m_heartbeats; }
    /// The sequence number in the latest heartbeat.
    const QJsonValue& lastHeartbeat() const { return m_lastHeartbeat; }
    int lastCloseCode() const { return m_lastCloseCode; }

private:
    struct Session {
        bool isBot = false;
        int intents = 0;
        int sequence = 0;
    };

    void onOpened(QWebSocket& client) override;
    void onMessage(QWebSocket& client, const QJsonObject& message) override;
    void onClosed(QWebSocket& client) override;
    void identify(QWebSocket& client, const QJsonObject& data);
    void dispatch(QWebSocket& client, const QString& event, const QJsonObject& data);

    QHash<QWebSocket*, Session> m_sessions;
    Duration m_heartbeatInterval = 41250ms;
    bool m_acknowledging = true;
    bool m_answeringLogins = true;
    QJsonObject m_lastIdentify;
    int m_heartbeats = 0;
    QJsonValue m_lastHeartbeat;
    int m_lastCloseCode = 0;
};

} // namespace corvantine
