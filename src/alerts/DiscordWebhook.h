#pragma once

#include "alerts/DiscordChannel.h"
#include "core/Keychain.h"

namespace corvantine {

/// Posts alerts to a Discord incoming webhook. Its switches are in "discord.json"; its address is a secret.
class DiscordWebhook : public DiscordChannel
{
public:
    static inline const QString fileName = u"discord.json"_s;

    struct Values {
        bool enabled = false;
        bool notifyTrades = true;
        bool notifyBreaker = true;
        bool notifySummary = true;

        bool operator==(const Values&) const = default;
    };

    DiscordWebhook(Storage& storage, Keychain& keychain, HttpClient& http);

    const Values& values() const { return m_values; }
    /// Sets one switch and saves.
    void set(bool Values::*field, bool value);

    /// As the trader typed it.
    const QString& webhookURL() const { return m_webhookURL; }
    /// Stores it with the credentials; an empty text removes it.
    void setWebhookURL(const QString& text);
    /// The address is https, or http to this machine.
    bool isConfigured() const override;

    /// Posts a test message, whatever the switches say.
    void sendTest();

private:
    bool isSwitchedOn(Category category) const override;
    Task<QString> deliver(DiscordEmbed embed) override;
    QUrl address() const;

    Storage& m_storage;
    Keychain& m_keychain;
    HttpClient& m_http;
    Values m_values;
    QString m_webhookURL;
};
BOOST_DESCRIBE_STRUCT(DiscordWebhook::Values, (), (enabled, notifyTrades, notifyBreaker, notifySummary))

} // namespace corvantine
