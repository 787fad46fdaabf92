#pragma once

#include "standins/StandInDiscordGateway.h"
#include "standins/StandInServer.h"

#include <QJsonArray>

namespace corvantine {

/// Discord on loopback: one webhook, a bot's direct messages, the history of a server's channels, and the gateway.
/// It checks tokens and Discord's limits. Connections are dropped or starved through gateway().
class StandInDiscord : public StandInServer
{
public:
    static inline const QString botToken = StandInDiscordGateway::botToken;
    static inline const QString userToken = StandInDiscordGateway::userToken;
    static inline const QString webhookToken = u"stand-in-webhook-token"_s;
    /// The trader: the only user whom the bot may write to.
    static inline const QString ownerId = u"200000000000000001"_s;

    struct Author {
        QString id;
        QString username;
        QString nickname;
    };
    static inline const Author owner{ownerId, u"trader"_s, {}};
    static inline const Author alerter{u"200000000000000002"_s, u"alerter"_s, {}};

    struct Embed {
        QString title;
        QString description;
        int color = 0;

        bool operator==(const Embed&) const = default;
    };

    using StandInServer::StandInServer;

    QUrl restUrl() const;
    QUrl gatewayUrl() const { return m_gateway.url(); }
    QString webhookUrl() const;
    StandInDiscordGateway& gateway() { return m_gateway; }

    /// Posts in a server's channel: into its history, and to the accounts that are connected. Gives the message id,
    /// which holds the time as Discord's do.
    QString postMessage(const QString& channelId, const QString& content, const Author& author = alerter,
                        const QJsonArray& embeds = {});
    /// Writes to the bot.
    void postDirectMessage(const QString& content, const Author& author = owner);

    /// What arrived, oldest first.
    const QList<Embed>& webhookPosts() const { return m_webhookPosts; }
    const QList<Embed>& directMessages() const { return m_directMessages; }

private:
    Reply handle(const Request& request) override;
    Reply executeWebhook(const Request& request, const QString& token);
    Reply createDirectMessage(const Request& request, const QString& channelId);
    Reply history(const Request& request, const QString& channelId) const;
    QJsonObject newMessage(const QString& channelId, const QString& content, const Author& author);

    StandInDiscordGateway m_gateway;
    /// By channel, oldest first.
    QHash<QString, QList<QJsonObject>> m_history;
    qint64 m_lastId = 0;
    QList<Embed> m_webhookPosts;
    QList<Embed> m_directMessages;
};

} // namespace corvantine
