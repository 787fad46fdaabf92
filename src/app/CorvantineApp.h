#pragma once

#include "alerts/DiscordBot.h"
#include "alerts/DiscordWebhook.h"
#include "alerts/Notifications.h"
#include "app/Environment.h"
#include "desk/AnalysisBuyer.h"
#include "desk/DeskMarketData.h"
#include "desk/Stores.h"
#include "discord/CloudDiscordStatus.h"
#include "discord/DiscordCommandHandler.h"
#include "discord/DiscordGateway.h"
#include "discord/DiscordMonitor.h"
#include "discord/SummaryReporter.h"
#include "scanner/GenerateSignalStore.h"
#include "scanner/SignalScannerEngine.h"
#include "sync/SyncManager.h"
#include "trading/LiveOrderExecutor.h"
#include "trading/PaperJournal.h"

namespace corvantine {

/// The composition root: one whole desk without its window. It makes every store once, each after those it stands on,
/// and wires them together. Nothing is written when it goes, since every change was saved as it happened.
class CorvantineApp : public QObject
{
public:
    explicit CorvantineApp(const Environment& environment);

    const Stores& stores() const { return m_stores; }

    /// Starts the updater and sync, restores the broker session and then, if the settings say so, starts the auto
    /// scan. Only the first call does anything.
    Task<> launch();

private:
    /// Closed from the first moment on a device that shares its portfolio, until sync has settled the lease.
    struct LaunchGate : TradingGate {
        LaunchGate(Clock& clock, const Storage& storage);
    };

    void wireSync();
    void onVaultApplied();
    void followSignIn();
    QJsonObject cloudSnapshot() const;

    Storage m_storage;
    Keychain m_keychain;
    HttpClient m_http;
    LaunchGate m_gate;
    TastytradeStore m_tasty;
    ScannerSettings m_scannerSettings;
    PaperPositions m_positions;
    PaperAccount m_account;
    SignalScannerEngine m_engine;
    Notifications m_notifications;
    DiscordWebhook m_discord;
    DiscordBot m_discordBot;
    DiscordCommandHandler m_commands;
    DiscordGateway m_discordGateway;
    GenerateSignalStore m_generator;
    LiveOrderExecutor m_executor;
    DiscordMonitor m_monitor;
    SummaryReporter m_summary;
    PaperJournal m_journal;
    SyncManager m_sync;
    CloudDiscordStatus m_cloudDiscord;
    AppUpdater m_updater;
    DeskMarketData m_market;
    AnalysisBuyer m_analysisBuyer;
    Stores m_stores;

    bool m_launched = false;
    bool m_wasSignedIn = false;
};

} // namespace corvantine
