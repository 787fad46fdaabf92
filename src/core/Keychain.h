#pragma once

#include "core/Storage.h"

namespace corvantine {

/// Every secret that must survive a restart, in "credentials.json". Despite the name this is not the system's
/// keychain: the file's 0600 mode is what protects it. Nothing is cached, so the file is the only copy.
class Keychain
{
public:
    using Entries = QMap<QString, QString>;

    static inline const QString fileName = u"credentials.json"_s;

    static inline const QString clientSecretKey = u"oauth-client-secret"_s;
    static inline const QString refreshTokenKey = u"oauth-refresh-token"_s;
    /// Never leaves this device.
    static inline const QString accessTokenKey = u"oauth-access-token"_s;
    static inline const QString labelKey = u"tastytrade-label"_s;
    static inline const QString discordUserTokenKey = u"discord-user-token"_s;
    static inline const QString discordChannelsKey = u"discord-monitor-channels"_s;
    static inline const QString discordBotTokenKey = u"discord-bot-token"_s;
    static inline const QString discordWebhookKey = u"discord-webhook-url"_s;
    static inline const QString uploadTokenKey = u"discord-control-upload-token"_s;

    explicit Keychain(Storage& storage)
        : m_storage(storage)
    {}

    std::optional<QString> get(const QString& key) const;
    /// An absent or empty value removes the key.
    Outcome set(const QString& key, const std::optional<QString>& value);
    /// Sets several keys in one write, so that all of them change or none does. An empty value removes its key.
    Outcome update(const Entries& changes);

    /// The vault: compact JSON with sorted keys. Nothing while the file is missing or unreadable, since an empty vault
    /// would wipe the secrets on the trader's other devices.
    std::optional<QByteArray> syncableJSON() const;
    /// Makes a received vault the whole contents, but for this device's own access token.
    Outcome replaceSynced(Entries vault);

private:
    std::optional<Entries> load() const;
    Outcome save(const Entries& entries);

    Storage& m_storage;
};

} // namespace corvantine
