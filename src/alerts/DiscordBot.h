#pragma once

#include "alerts/DiscordChannel.h"
#include "core/Keychain.h"

namespace corvantine {

/// Sends alerts as direct messages from the trader's own Discord bot. Its settings are in "discord-bot.json"; its
/// token is a secret. It sends no recaps.
class DiscordBot : public DiscordChannel
{
public:
    static inline const QString fileName = u"discord-bot.json"_s;

    struct Values {
        /// The trader's Discord user id, as typed.
        QString userId;
        bool enabled = false;
        bool notifyTrades = true;
        bool notifyBreaker = true;

        bool operator==(const Values&) const = default;
    };

    /// `restUrl` is the base of Discord's REST API, such as DiscordApi::restUrl.
    DiscordBot(Storage& storage, Keychain& keychain, HttpClient& http, QUrl restUrl);

    const Values& values() const { return m_values; }

    /// Sets one value and saves.
    template <typename T>
    void set(T Values::*field, std::type_identity_t<T> value)
    {
        m_values.*field = std::move(value);
        save();
    }

    /// As the trader typed it.
    const QString& botToken() const { return m_botToken; }
    /// Stores it with the credentials; an empty text removes it.
    void setBotToken(const QString& text);
    bool isConfigured() const override;

    /// The token and the user id as Discord wants them: without blanks, and without a pasted "Bot " in front.
    QString bareToken() const;
    QString ownerId() const { return m_values.userId.trimmed(); }

    /// Sends a test message, whatever the switches say.
    void sendTest();
    /// Answers in a channel that the trader wrote in, whatever the switches say.
    void reply(const QString& channelId, const DiscordEmbed& embed);

private:
    bool isSwitchedOn(Category category) const override;
    Task<QString> deliver(DiscordEmbed embed) override;
    Task<QString> deliverTo(QString channelId, DiscordEmbed embed);
    /// The id of the channel between bot and trader. Throws Error with the reason.
    Task<QString> openDirectChannel();
    Task<HttpResponse> post(const QString& path, const QJsonObject& body);
    void save();

    Storage& m_storage;
    Keychain& m_keychain;
    HttpClient& m_http;
    QUrl m_restUrl;
    Values m_values;
    QString m_botToken;
};
BOOST_DESCRIBE_STRUCT(DiscordBot::Values, (), (userId, enabled, notifyTrades, notifyBreaker))

} // namespace corvantine
