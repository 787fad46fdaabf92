/*
 * Builds the desk's stores and connects them. The constructor passes each store the ones it
 * depends on, then adds the links and callbacks that need the whole set to exist. Sync reaches the
 * stores through the table and hooks of wireSync(), and sign-in changes arrive through
 * followSignIn(). The work that goes out to the broker and the sync service begins in launch(),
 * which is called separately.
 */
#include "app/CorvantineApp.h"

#include "desk/ShellText.h"
#include "scanner/GenerateSignalConfig.h"
#include "sync/SyncSession.h"

namespace corvantine {
namespace {

/// How much of the watchlist the desk's own quote poll follows.
constexpr qsizetype polledWatchlistSize = 8;

QString syncStatus(const SyncManager& sync)
{
    // Holding the lease and viewing only get their own wording; the other phases are shown by
    // their plain name.
    if (sync.phase() == SyncManager::Phase::active)
        return u"this device holds the trading lease"_s;
    if (sync.phase() == SyncManager::Phase::viewOnly)
        return u"view-only here; active device reported by sync: "_s + sync.activeDevice().value_or(u"none"_s);
    return toText(sync.phase());
}

} // namespace

CorvantineApp::LaunchGate::LaunchGate(Clock& clock, const Storage& storage)
    : TradingGate(clock)
{
    // Set while the gate itself is being built, so the stores made after it never see it open on a
    // device with a sync session. It reads the storage, which therefore has to be declared before
    // the gate.
    setForcedPause(SyncSession::exists(storage));
}

CorvantineApp::CorvantineApp(const Environment& environment)
    : m_storage(environment.homeFolder)
    , m_keychain(m_storage)
    , m_http(environment.clock)
    , m_gate(environment.clock, m_storage)
    , m_tasty(environment.clock, m_http, m_storage, m_keychain, environment.brokerUrl)
    , m_scannerSettings(m_storage, environment.clock)
    , m_positions(environment.clock, m_storage, m_gate, m_tasty.api(), m_tasty)
    , m_account(m_storage, environment.clock)
    , m_engine(environment.clock, m_storage, m_gate, m_tasty, m_scannerSettings)
    , m_notifications(m_storage, environment.notifier)
    , m_discord(m_storage, m_keychain, m_http)
    , m_discordBot(m_storage, m_keychain, m_http, environment.discordRestUrl)
    , m_commands(environment.clock, m_positions, m_account)
    , m_discordGateway(environment.clock, m_storage, m_gate, m_discordBot, environment.discordGatewayUrl)
    , m_generator(environment.clock, m_storage, m_gate, m_tasty, m_positions, m_account)
    , m_executor(m_tasty.api(), m_storage, environment.clock, m_gate, m_notifications)
    , m_monitor({
          .clock = environment.clock,
          .storage = m_storage,
          .keychain = m_keychain,
          .http = m_http,
          .gate = m_gate,
          .api = m_tasty.api(),
          .positions = m_positions,
          .account = m_account,
          .executor = m_executor,
          .knownTickers = [this] { return m_scannerSettings.values().watchlist + GenerateSignalConfig::watchlist(); },
          .restUrl = environment.discordRestUrl,
          .gatewayUrl = environment.discordGatewayUrl,
          .llmPlaces = environment.llmPlaces,
      })
    , m_summary(environment.clock, m_storage, m_gate, m_positions, m_account, m_discord, m_notifications)
    , m_journal(m_storage)
    , m_sync(environment.clock, m_storage, m_keychain, m_http, m_gate, environment.syncEndpoint, environment.deviceName)
    , m_cloudDiscord(environment.clock, m_keychain, m_http, environment.cloudStatusUrl)
    , m_updater(environment.clock, m_storage, m_http, environment.updates)
    , m_market(environment.clock, m_tasty)
    , m_analysisBuyer(m_tasty.api(), m_gate, m_positions, m_account)
    , m_stores{environment.clock, m_storage,         m_keychain,      m_gate,
               m_tasty,           m_scannerSettings, m_journal,       m_positions,
               m_account,         m_engine,          m_notifications, m_discord,
               m_discordBot,      m_discordGateway,  m_generator,     m_monitor,
               m_summary,         m_executor,        m_sync,          m_cloudDiscord,
               m_updater,         m_market,          m_analysisBuyer, environment.llmPlaces}
{
    // With an upload token, the cloud relay answers the bot's messages; two listeners would answer each twice.
    if (m_keychain.get(Keychain::uploadTokenKey))
        m_discordGateway.setEnabled(false);
    m_discordGateway.setCommandHandler([this](const QString& text) { return m_commands.handle(text); });

    // The link() calls hand over pointers to members declared later than the store that receives
    // them, such as the notifications for the engine and the executor for the positions. Its
    // constructor could not use them yet. They stay valid because all are members of the same
    // object.
    m_engine.link({&m_positions, &m_account, &m_notifications});
    m_positions.link({&m_account, &m_notifications, &m_discord, &m_discordBot, &m_executor});
    // The snapshot is put together anew on each call, so it shows the state of that moment.
    m_cloudDiscord.setSnapshot([this] { return cloudSnapshot(); });
    wireSync();
    connect(&m_tasty, &TastytradeStore::changed, this, &CorvantineApp::followSignIn);
}

Task<> CorvantineApp::launch()
{
    // The flag is set before the first suspension, so a second call made while the session is
    // still being restored also returns at once.
    if (std::exchange(m_launched, true))
        co_return;
    m_updater.start();
    m_sync.start();
    // Awaited, so that the auto scan below does not start before the attempt to restore the
    // session has ended.
    co_await m_tasty.restoreSession();

    const ScannerSettings::Values& settings = m_scannerSettings.values();
    // Other code can run during the await and may have started a scan already, hence the second
    // condition. The settings are read after the await for the same reason.
    if (settings.autoScanEnabled && !m_engine.isAutoScanning())
        m_engine.startAutoScan(settings.autoScanIntervalSeconds);
}

void CorvantineApp::wireSync()
{
    using std::bind_front;
    // Maps the name of a synced file to the method that takes its content into the running store.
    // A store with several files has one entry for each, as the monitor does with three. A new
    // synced file needs its own entry here.
    m_sync.appliers = {
        {PaperPositions::fileName, bind_front(&PaperPositions::applySyncedPositions, &m_positions)},
        {PaperPositions::logFileName, bind_front(&PaperPositions::applySyncedLog, &m_positions)},
        {PaperJournal::fileName, bind_front(&PaperJournal::applySynced, &m_journal)},
        {PaperAccount::fileName, bind_front(&PaperAccount::applySynced, &m_account)},
        {ScannerSettings::fileName, bind_front(&ScannerSettings::applySynced, &m_scannerSettings)},
        {SignalScannerEngine::fileName, bind_front(&SignalScannerEngine::applySynced, &m_engine)},
        {DiscordMonitor::fileName, bind_front(&DiscordMonitor::applySyncedPrefs, &m_monitor)},
        {DiscordMonitor::detectedFileName, bind_front(&DiscordMonitor::applySyncedDetected, &m_monitor)},
        {DiscordMonitor::dedupeFileName, bind_front(&DiscordMonitor::applySyncedDedupe, &m_monitor)},
        {GenerateSignalStore::fileName, bind_front(&GenerateSignalStore::applySyncedSignals, &m_generator)},
        {GenerateSignalStore::prefsFileName, bind_front(&GenerateSignalStore::applySyncedPrefs, &m_generator)},
    };
    // Edits of the positions and of the journal are reported to sync by signal.
    connect(&m_positions, &PaperPositions::edited, &m_sync, &SyncManager::noteEdit);
    connect(&m_journal, &PaperJournal::edited, &m_sync, &SyncManager::noteEdit);
    m_sync.onVaultApplied = [this] { onVaultApplied(); };
    // A pause drops both Discord connections, and onResume below brings them back and starts the
    // live polling of the positions.
    m_sync.onPause = [this] {
        m_monitor.disconnect();
        m_discordGateway.disconnect();
    };
    m_sync.onResume = [this] {
        m_monitor.resumeAfterPause();
        m_discordGateway.resumeAfterPause();
        m_positions.startLivePolling();
    };
}

void CorvantineApp::onVaultApplied()
{
    // Each credential is read from the keychain again, since the stores were given theirs earlier.
    // A key that is absent there is passed on as an empty text, not skipped.
    m_discord.setWebhookURL(m_keychain.get(Keychain::discordWebhookKey).value_or(QString()));
    m_discordBot.setBotToken(m_keychain.get(Keychain::discordBotTokenKey).value_or(QString()));
    m_monitor.reloadCredentials();
    // A session that is already signed in is left alone. The restore is spawned because this
    // callback cannot wait for it.
    if (!m_tasty.isSignedIn())
        spawn(m_tasty.restoreSession());
}

void CorvantineApp::followSignIn()
{
    // The store's changed() signal also comes for other reasons. exchange() returns the previous
    // sign-in state while storing the present one, so the market data is started only when the two
    // differ, in either direction. mid() accepts a shorter list: 12 tickers give the first 8, and
    // 3 give all 3.
    if (std::exchange(m_wasSignedIn, m_tasty.isSignedIn()) != m_tasty.isSignedIn())
        m_market.start(m_scannerSettings.values().watchlist.mid(0, polledWatchlistSize));
}

QJsonObject CorvantineApp::cloudSnapshot() const
{
    // Gathers the order mode, the monitor's state, the gate's answer and the sync status; the
    // command handler turns them into JSON.
    return m_commands.cloudSnapshot(ShellText::modeWord(m_executor.mode()), toText(m_monitor.state()),
                                    m_gate.allowsTrading(), syncStatus(m_sync));
}

} // namespace corvantine
