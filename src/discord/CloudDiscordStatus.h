#pragma once

#include "core/HttpClient.h"
#include "core/Keychain.h"
#include "core/Poller.h"
#include "core/Timer.h"

namespace corvantine {

/// Uploads the desk's status every 30 s, so that the cloud chat can answer while no desk is running.
/// It does so only while the credentials hold an upload token, which arrives with the synced vault.
class CloudDiscordStatus : public QObject
{
    Q_OBJECT

public:
    using Snapshot = std::function<QJsonObject()>;

    /// `server` is the cloud server's base address. While it is empty, or not fit for a token, nothing is sent and
    /// lastError() says so. The first upload waits for the event loop.
    CloudDiscordStatus(Clock& clock, const Keychain& keychain, HttpClient& http, QUrl server);

    /// Asked for every upload.
    void setSnapshot(Snapshot snapshot) { m_snapshot = std::move(snapshot); }

    bool isConfigured() const { return isSecureUrl(m_server); }
    const std::optional<QDateTime>& lastPublishedAt() const { return m_lastPublishedAt; }
    const std::optional<QString>& lastError() const { return m_lastError; }

Q_SIGNALS:
    void changed();

private:
    Task<> publish();
    /// Gives the status of the reply, or throws Error.
    Task<int> upload(QString token);

    Clock& m_clock;
    const Keychain& m_keychain;
    HttpClient& m_http;
    QUrl m_server;
    Snapshot m_snapshot;
    std::optional<QDateTime> m_lastPublishedAt;
    std::optional<QString> m_lastError;
    Timer m_start;
    Poller m_poller;
};

} // namespace corvantine
