/*
 * Plays the server's side of the gateway: a hello on opening, then an identify that is checked,
 * then events. m_sessions holds only the logins that were answered with READY, and deliver() goes
 * by it, so other connections hear no messages.
 */
#include "standins/StandInDiscordGateway.h"

#include <QWebSocket>

namespace corvantine {
namespace {

// The bit, 4096, by which a bot asks for direct messages.
constexpr int wantsDirectMessages = 1 << 12;

} // namespace

void StandInDiscordGateway::deliver(const QJsonObject& message)
{
    const bool isDirect = !message.contains(u"guild_id");
    // keys() is a copy, so the loop holds no iterator into the hash that dispatch() writes to.
    for (QWebSocket* client : m_sessions.keys()) {
        const Session session = m_sessions.value(client);
        if (isDirect ? (session.intents & wantsDirectMessages) != 0 : !session.isBot)
            dispatch(*client, u"MESSAGE_CREATE"_s, message);
    }
}

void StandInDiscordGateway::onOpened(QWebSocket& client)
{
    const QJsonObject hello{{u"heartbeat_interval"_s, static_cast<qint64>(m_heartbeatInterval.count())}};
    send(client, {{u"op"_s, 10}, {u"d"_s, hello}, {u"s"_s, QJsonValue()}, {u"t"_s, QJsonValue()}});
}

void StandInDiscordGateway::onMessage(QWebSocket& client, const QJsonObject& message)
{
    switch (message[u"op"].toInt(-1)) {
    case 1:
        ++m_heartbeats;
        m_lastHeartbeat = message[u"d"];
        if (m_acknowledging)
            send(client, {{u"op"_s, 11}});
        return;
    case 2: return identify(client, message[u"d"].toObject());
    default: return close(client, 4001, u"Unknown opcode."_s);
    }
}

void StandInDiscordGateway::onClosed(QWebSocket& client)
{
    m_lastCloseCode = client.closeCode();
    m_sessions.remove(&client);
}

void StandInDiscordGateway::identify(QWebSocket& client, const QJsonObject& data)
{
    // Kept before any check, so a refused login can be inspected too.
    m_lastIdentify = data;
    const QString token = data[u"token"].toString();
    const bool isBot = token == botToken;
    // This comes first: a second identify is refused with 4005 even if its token is good.
    if (m_sessions.contains(&client))
        return close(client, 4005, u"Already authenticated."_s);
    if (!data[u"properties"].isObject())
        return close(client, 4002, u"Error while decoding payload."_s);
    if (!isBot && token != userToken)
        return close(client, 4004, u"Authentication failed."_s);
    if (isBot && !data[u"intents"].isDouble())
        return close(client, 4013, u"Invalid intent(s)."_s);
    // No session is stored, so the client gets no events and may identify again.
    if (!m_answeringLogins)
        return;

    m_sessions.insert(&client, {.isBot = isBot, .intents = data[u"intents"].toInt()});
    dispatch(client, u"READY"_s, {{u"v"_s, 10}, {u"session_id"_s, u"stand-in"_s}});
}

void StandInDiscordGateway::dispatch(QWebSocket& client, const QString& event, const QJsonObject& data)
{
    // READY carries 1 and the next event 2. The client must already be in m_sessions, or the
    // lookup would add a blank session.
    send(client, {{u"op"_s, 0}, {u"t"_s, event}, {u"s"_s, ++m_sessions[&client].sequence}, {u"d"_s, data}});
}

} // namespace corvantine
