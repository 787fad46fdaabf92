#pragma once

#include "analysis/ScannerSettings.h"
#include "broker/TastytradeStore.h"
#include "standins/StandInSyncServer.h"
#include "support/Rig.h"
#include "sync/SyncManager.h"
#include "trading/PaperAccount.h"
#include "trading/PaperJournal.h"
#include "trading/PaperPositions.h"
#include "trading/TradingGate.h"

namespace corvantine {

/// One run of the application on a device: the real stores, wired to sync as the composition root wires them.
struct SyncedDesk {
    SyncedDesk(Clock& deviceClock, const QString& home, const QUrl& server, const QString& name);

    /// Opens a position that is known by its thesis, bought for real when a broker account is named.
    void trade(const QString& thesis, const std::optional<QString>& liveAccount = {});
    QStringList trades() const;

    /// In place of the Discord monitor, which keeps its settings in this file and notes when auto-buy was switched.
    static inline const QString monitorPrefsName = u"discord-monitor-prefs.json"_s;
    QJsonObject monitorPrefs() const;
    void setMonitorPrefs(const QString& key, const QJsonValue& value);

    Clock& clock;
    Storage storage;
    Keychain keychain{storage};
    HttpClient http{clock};
    TradingGate gate{clock};
    TastytradeStore broker{clock, http, storage, keychain, QUrl()};
    PaperPositions book{clock, storage, gate, broker.api(), broker};
    PaperAccount account{storage, clock};
    PaperJournal journal{storage};
    ScannerSettings settings{storage, clock};
    SyncManager sync;
    int pauses = 0;
    int resumes = 0;
    int vaults = 0;
};

/// A device with a home of its own, which outlasts restarts. Its desk is reached with `->`.
class SyncDevice
{
public:
    static inline const QString email = u"trader@example.com"_s;
    static inline const QString password = u"correct horse battery"_s;
    /// The file key of restartSignedIn().
    static inline const QByteArray fileKey = QByteArray(32, 'k');

    /// Running, and signed out.
    SyncDevice(Clock& clock, StandInSyncServer& server, QString name);

    SyncedDesk* operator->() const { return m_desk.get(); }

    void restart();
    /// Until restart(), nothing runs and `->` is not to be used.
    void quit() { m_desk.reset(); }
    /// Starts again, talking to another server from now on.
    void restartWith(StandInSyncServer& server);
    /// With the files that a sign-in leaves, sparing the slow key derivation.
    void restartSignedIn();
    QString token() const;

    /// The folders of the support folder whose names begin with `prefix`.
    QStringList folders(const QString& prefix) const;
    /// Every copy of a file in them, joined.
    QByteArray copies(const QString& prefix, const QString& fileName) const;

private:
    Clock& m_clock;
    StandInSyncServer* m_server;
    QString m_name;
    QTemporaryDir m_home;
    std::unique_ptr<SyncedDesk> m_desk;
};

} // namespace corvantine
