#include "demo/StandInWorld.h"

#include "alerts/DiscordWebhook.h"
#include "app/CorvantineApp.h"
#include "demo/AlertFeed.h"
#include "demo/SandboxHome.h"
#include "demo/Seeding.h"
#include "desk/MonitorText.h"
#include "discord/DiscordMonitor.h"
#include "support/Rig.h"
#include "trading/PaperPositions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvantine {
namespace {

struct StandInWorldTest : testing::Test, Rig {
    /// A desk on the home, over a world that keeps its accounts there.
    std::unique_ptr<CorvantineApp> launch(StandInWorld& world)
    {
        EXPECT_EQ(world.keepAccountsIn(home.path()), std::nullopt);
        auto app = std::make_unique<CorvantineApp>(world.environment(home.path()));
        await(app->launch());
        return app;
    }
};

TEST_F(StandInWorldTest, ADeskStartedAgainOnItsHomeStaysSignedInToSync)
{
    {
        StandInWorld world(clock);
        const auto app = launch(world);
        ASSERT_TRUE(await(app->stores().sync.createAccount(u"trader@example.com"_s, u"correct horse 42!"_s)));
        clock.advance(5s);
        ASSERT_EQ(app->stores().sync.phase(), SyncManager::Phase::active);
    }
    ManualClock::settle();

    StandInWorld world(clock);
    const auto app = launch(world);
    clock.advance(10s);
    EXPECT_EQ(app->stores().sync.lastError(), std::nullopt);
    EXPECT_EQ(app->stores().sync.phase(), SyncManager::Phase::active);
    EXPECT_TRUE(app->stores().gate.allowsTrading());
}

TEST_F(StandInWorldTest, ALiveBuyOfADeskStartedAgainOnItsHomeIsSoldAtTheBroker)
{
    Seeding::brokerCredentials(home.path());
    QUuid bought;
    OptionContract contract;
    {
        StandInWorld world(clock);
        Seeding::discord(home.path(), world);
        Seeding::autoTrading(home.path(), world);
        const auto app = launch(world);
        const Stores& stores = app->stores();
        stores.engine.stopAutoScan();
        await(stores.executor.refreshAccounts());
        stores.executor.set(&LiveOrderExecutor::Values::maxDollarsPerTrade, 2000);
        stores.executor.set(&LiveOrderExecutor::Values::mode, LiveOrderExecutor::Mode::live);
        stores.monitor.set(&MonitorPrefs::autoBuyEnabled, true);
        contract = world.nearTheMoney(u"AAPL"_s, SignalDirection::call);
        world.postEntryAlert(contract);
        ASSERT_TRUE(clock.advanceUntil([&] { return !stores.positions.openPositions().isEmpty(); }, 1min));
        const PaperPosition position = stores.positions.openPositions().first();
        ASSERT_EQ(position.liveAccount, StandInBroker::account);
        bought = position.id;
        ASSERT_EQ(world.broker.orders().size(), 1);
        ASSERT_EQ(world.broker.orders().first().id, 1001);
    }
    ManualClock::settle();
    clock.advance(1min);

    StandInWorld world(clock);
    const auto app = launch(world);
    const Stores& stores = app->stores();
    const qint64 quantity = stores.positions.find(bought).value().quantity;
    EXPECT_EQ(world.broker.holding(contract.symbol), quantity);
    ASSERT_TRUE(
        stores.positions.fakeSell(bought, contract.mid.value(), std::nullopt, PaperPositions::manualSellReason));
    clock.advance(1min);
    EXPECT_EQ(world.broker.holding(contract.symbol), 0) << stores.executor.lastError().value_or(u"no error"_s);
    const QList<StandInBroker::Order> orders = world.broker.orders();
    ASSERT_EQ(orders.size(), 2);
    EXPECT_EQ(orders.last().id, 1002);
    EXPECT_FALSE(orders.last().isBuy);
    EXPECT_EQ(orders.last().filled(), quantity);
    EXPECT_EQ(stores.executor.lastError(), std::nullopt);
}

TEST_F(StandInWorldTest, AUsedSandboxHomeIsPointedAtTheNewStandInsAndKeepsTheTradersOwnAddresses)
{
    StandInWorld world(clock);
    const QString oldStandIn = u"http://127.0.0.1:9/api/webhooks/400000000000000001/stand-in-webhook-token"_s;
    for (const auto& [stored, expected] :
         std::initializer_list<std::pair<std::optional<QString>, std::optional<QString>>>{
             {oldStandIn, world.discord.webhookUrl()},
             {world.discord.webhookUrl(), world.discord.webhookUrl()},
             {u"http://127.0.0.1:9/api/webhooks/1/my-own"_s, u"http://127.0.0.1:9/api/webhooks/1/my-own"_s},
             {u"https://discord.com/api/webhooks/400000000000000001/stand-in-webhook-token"_s,
              u"https://discord.com/api/webhooks/400000000000000001/stand-in-webhook-token"_s},
             {std::nullopt, std::nullopt},
         }) {
        ASSERT_TRUE(keychain.set(Keychain::discordWebhookKey, stored));
        ASSERT_TRUE(keychain.set(Keychain::discordUserTokenKey, StandInDiscord::userToken));
        SandboxHome::pointAtStandIns(home.path(), world);
        EXPECT_EQ(Keychain(storage).get(Keychain::discordWebhookKey), expected) << stored.value_or(u"none"_s);
        EXPECT_EQ(Keychain(storage).get(Keychain::discordUserTokenKey), StandInDiscord::userToken);
    }
}

TEST_F(StandInWorldTest, AUsedSandboxHomeTakesItsClockFromTheTimesOfItsRecordsAlone)
{
    StandInWorld world(clock);
    SandboxHome::seed(home.path(), world, {.home = home.path(), .history = 30});
    const QDateTime newest = SandboxHome::newestRecord(home.path()).value();
    const QString later = u"2099-01-02T15:00:00Z"_s;

    // A note, an alert's text and a file that holds no record may quote any date.
    QJsonArray book = QJsonDocument::fromJson(storage.read(PaperPositions::fileName).value()).array();
    QJsonObject first = book.first().toObject();
    first.insert(u"notes"_s, u"rolled from the "_s + later + u" idea"_s);
    book.replace(0, first);
    ASSERT_TRUE(storage.write(PaperPositions::fileName, QJsonDocument(book).toJson()));
    const auto saveAlert = [this](const QDateTime& at, const QString& text) {
        const DetectedSignal alert{
            .timestamp = at, .channelId = StandInWorld::alertChannel, .ticker = u"NVDA"_s, .sourceText = text};
        ASSERT_TRUE(storage.save(DiscordMonitor::detectedFileName, QList<DetectedSignal>{alert}));
    };
    saveAlert(newest.addSecs(-60), u"BTO $NVDA 150c exp "_s + later);
    ASSERT_TRUE(storage.write(u"scanner-settings.json"_s, "{\"updatedAt\":\"" + later.toUtf8() + "\"}"));
    EXPECT_EQ(SandboxHome::newestRecord(home.path()), newest);

    saveAlert(newest.addSecs(3600), u"BTO $NVDA 150c"_s);
    EXPECT_EQ(SandboxHome::newestRecord(home.path()), newest.addSecs(3600));
}

TEST_F(StandInWorldTest, ASandboxStartedAgainOnItsHomeGoesOnWhereItStopped)
{
    // The machine's day is over, so that every launch would begin at the same mid-morning.
    const QDateTime machineNow = newYorkTime("2025-11-17 18:00");
    const SandboxOptions options{.home = home.path(), .history = 30};
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        const std::optional<QDateTime> newest = SandboxHome::newestRecord(home.path());
        ASSERT_EQ(newest.has_value(), run > 1);
        clock.setNow(SandboxHome::clockStart(options, machineNow));
        if (newest)
            EXPECT_GT(clock.now(), *newest);

        StandInWorld world(clock);
        if (newest)
            SandboxHome::pointAtStandIns(home.path(), world);
        else
            SandboxHome::seed(home.path(), world, options);
        const auto app = launch(world);
        const Stores& stores = app->stores();
        // What the home holds reads as past, and the new records follow the old ones.
        const auto expectTimeRunsOn = [&] {
            for (const DetectedSignal& alert : stores.monitor.detected())
                EXPECT_FALSE(MonitorText::relativeTime(alert.timestamp, clock.now()).startsWith(u'-'));
            for (const PaperPosition& position : stores.positions.positions()) {
                EXPECT_LE(position.createdAt, clock.now());
                EXPECT_LE(position.createdAt, position.exitedAt.value_or(position.createdAt));
                EXPECT_LE(position.exitedAt.value_or(position.createdAt), clock.now());
            }
            const QList<AutoTradeLogEntry>& log = stores.positions.autoLog();
            EXPECT_TRUE(std::ranges::is_sorted(log, std::greater(), &AutoTradeLogEntry::timestamp));
            EXPECT_TRUE(log.isEmpty() || log.first().timestamp <= clock.now());
        };
        expectTimeRunsOn();
        AlertFeed alerts(world);
        alerts.goOnAfter(stores.monitor.detected());
        const qsizetype listed = stores.monitor.detected().size();
        spawn(alerts.run());
        // The first launch alerted six of the alerter's ten tickers, and the next goes on with the other four.
        clock.advance(3s);
        if (run == 2)
            EXPECT_EQ(stores.monitor.detected().size(), listed + 3);
        clock.advance(3min);
        EXPECT_GE(stores.monitor.messagesParsed(), 3);
        EXPECT_FALSE(stores.positions.autoLog().isEmpty());
        expectTimeRunsOn();

        stores.discord.sendTest();
        EXPECT_TRUE(clock.advanceUntil(
            [&] {
                return std::ranges::any_of(world.discord.webhookPosts(), [](const StandInDiscord::Embed& post) {
                    return post.title == u"Corvantine test";
                });
            },
            10s));
    }
}

} // namespace
} // namespace corvantine
