/*
 * Plays whole stories through complete apps, from a scan or an alert to the sale, across restarts
 * and across two devices. Each app has its own stores, while the broker, Discord, the market and
 * the notifier belong to the one world they share. The tests can therefore compare what a desk
 * believes with what the broker holds. A restart replaces the stores, so references into them must
 * be taken again after it.
 */
#include "core/Text.h"
#include "demo/Seeding.h"
#include "rig/DeskRig.h"

namespace corvantine {
namespace {

struct WholeDeskTest : testing::Test, DeskRig {
    bool within(Duration limit, const std::function<bool()>& done) { return clock.advanceUntil(done, limit); }
};

TEST_F(WholeDeskTest, AScanBecomesAPositionThatTheExitEngineSells)
{
    restart([this] {
        Seeding::brokerCredentials(home.path());
        Seeding::discord(home.path(), world);
        Seeding::autoTrading(home.path(), world);
    });
    // Good only until the restart at the end, which destroys the store it refers to. The last
    // comparison therefore uses a copy and asks stores() again.
    PaperPositions& book = stores().positions;
    // Nothing here starts a scan; the seeded auto trading does so by itself.
    ASSERT_TRUE(within(1min, [&] { return !book.positions().isEmpty(); })) << stores().engine.status();
    const PaperPosition bought = book.positions().first();
    EXPECT_EQ(bought.contractSymbol, stores().engine.lastResult()->bestSignal->candidate.chosenContract->symbol);

    // The push goes against the position: down for a call, up for a put.
    world.market.push(bought.ticker, bought.optionType == SignalDirection::call ? -0.04 : 0.04);
    ASSERT_TRUE(within(10s, [&] { return !book.find(bought.id)->isOpen(); }));
    EXPECT_EQ(book.autoLog().first().action, u"AUTO SELL"_s);
    // One is for the buy and one for the sale, and the same goes for Discord.
    EXPECT_EQ(world.notifier.posted.size(), 2);
    EXPECT_EQ(world.discord.webhookPosts().size(), 2);
    EXPECT_TRUE(world.broker.orders().isEmpty()) << "the scanner trades on paper only";

    const QList<PaperPosition> before = book.positions();
    restart();
    EXPECT_EQ(stores().positions.positions(), before);
}

TEST_F(WholeDeskTest, AnAlertBecomesALiveBuyAndItsExitALiveSale)
{
    fillBook(0, 0);
    await(stores().executor.refreshAccounts());
    stores().executor.set(&LiveOrderExecutor::Values::maxDollarsPerTrade, 2000);
    stores().executor.set(&LiveOrderExecutor::Values::mode, LiveOrderExecutor::Mode::live);
    stores().monitor.set(&MonitorPrefs::autoBuyEnabled, true);
    const OptionContract contract = world.nearTheMoney(u"AAPL"_s, SignalDirection::call);

    world.postEntryAlert(contract);
    ASSERT_TRUE(within(1min, [this] { return !stores().positions.positions().isEmpty(); }));
    const PaperPosition bought = stores().positions.positions().first();
    EXPECT_EQ(bought.liveAccount, StandInBroker::account);
    // The desk's own record and the broker's holding must agree on the quantity.
    EXPECT_EQ(world.broker.holding(contract.symbol), bought.quantity);
    EXPECT_LE(bought.cost(), 2000);

    // The exit is posted while the desk is down. Live mode does not survive that, but the sale is real all the same.
    clock.advance(1min);
    restart([this] { world.discord.postMessage(StandInWorld::alertChannel, u"sold all AAPL calls"_s); });
    EXPECT_EQ(stores().executor.mode(), LiveOrderExecutor::Mode::off);
    clock.advance(2min);
    EXPECT_THAT(stores().positions.find(bought.id).value().closeReason.value(), HasText("Missed Discord exit"));
    EXPECT_EQ(world.broker.holding(contract.symbol), 0);
}

TEST_F(WholeDeskTest, QuittingWhileALiveOrderWaitsLeavesItWithTheBroker)
{
    using Fault = StandInServer::Fault;
    using Plan = StandInBroker::OrderPlan;
    // One point at which the desk quits, with what it takes to bring an order there.
    struct Moment {
        const char* name;
        bool buys = true;
        /// Each is an order sent by the time the desk quits.
        QList<Plan> plans;
        // Slows a read at the broker, for the moments when the desk is waiting for the holding.
        std::optional<Fault> fault;
        /// From the start; both time-outs are 5 s.
        Duration quitsAfter;
    };
    const Fault slowFirstRead{.target = u"/positions"_s, .delay = 1min};
    // The read before the order goes through, and the delay strikes the one after it.
    const Fault slowSecondRead{.target = u"/positions"_s, .skip = 1, .delay = 1min};
    // With nothing set, a plan leaves its order waiting unfilled.
    const Plan rests;
    // At 3 s an order is still inside its 5 s. By 8 s the buy has timed out and waits for a cancel
    // that never comes, and by 10 s a cancelled buy hangs in its second read. A sale that times
    // out at its limit goes on as a second order at market, so 12 s finds two.
    const Moment moments[] = {
        {"a buy reads the holding", true, {}, slowFirstRead, 2s},
        {"a buy waits for its fill", true, {rests}, {}, 3s},
        {"a buy waits for its cancel", true, {{.cancelDelay = StandInOrderBook::never}}, {}, 8s},
        {"a buy reads the holding again", true, {rests}, slowSecondRead, 10s},
        {"a sale reads the holding", false, {}, slowFirstRead, 2s},
        {"a sale waits at its limit", false, {rests}, {}, 3s},
        {"a sale waits at market", false, {rests, rests}, {}, 12s},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        fillBook(0, 0);
        // Each round has new stores, and this reference dies with app.reset() below.
        LiveOrderExecutor& executor = stores().executor;
        await(executor.refreshAccounts());
        executor.set(&LiveOrderExecutor::Values::entryTimeoutSeconds, 5);
        executor.set(&LiveOrderExecutor::Values::exitTimeoutSeconds, 5);
        executor.set(&LiveOrderExecutor::Values::mode, LiveOrderExecutor::Mode::live);
        const OptionContract contract = world.nearTheMoney(u"AAPL"_s, SignalDirection::call);
        // What an earlier moment offered stays offered at the broker, so each adds the 2 that it sells.
        world.broker.setHolding(contract.symbol, world.broker.holding(contract.symbol) + 2);
        world.broker.clearOrderPlans();
        for (const Plan& plan : moment.plans)
            world.broker.planNextOrder(plan);
        // Scripted only now, so that nothing the start-up asks for can use up the fault.
        if (moment.fault)
            world.broker.script(*moment.fault);
        // The broker keeps the orders of earlier rounds, so only the difference counts.
        const qsizetype before = world.broker.orders().size();

        // await() would hold the test until the buy is over, whereas spawn() starts it and lets
        // the clock decide how far it gets.
        if (moment.buys)
            spawn(executor.buy(contract.symbol, 1, contract.mid.value()));
        else
            executor.sell(StandInBroker::account, contract.symbol, 2, contract.bid, contract.mid.value(), u"Stop"_s);
        clock.advance(moment.quitsAfter);
        // Shows that the desk has reached the moment named: as many orders have gone out as were
        // planned.
        ASSERT_EQ(world.broker.orders().size() - before, moment.plans.size());

        app.reset();
        ManualClock::settle();
        // This outlasts the slow reads of one minute, so a late answer that still led to an order
        // would be counted below.
        clock.advance(10min);
        EXPECT_EQ(world.broker.orders().size() - before, moment.plans.size());
        // A fault left over would reach into the next round.
        world.broker.clearScript();
    }
}

TEST_F(WholeDeskTest, ASecondDeviceFollowsAndThenTakesOverTheTrading)
{
    const QString email = u"trader@example.com"_s;
    const QString password = u"correct horse 42!"_s;
    fillBook(5, 1);
    ASSERT_TRUE(await(stores().sync.createAccount(email, password)));
    clock.advance(15s);

    // Declared before the app, so the directory is removed only after the app is gone.
    const QTemporaryDir laptopHome;
    CorvantineApp laptopApp(world.environment(laptopHome.path()));
    const Stores& laptop = laptopApp.stores();
    await(laptopApp.launch());
    ASSERT_TRUE(await(laptop.sync.signIn(email, password)));
    clock.advance(15s);
    EXPECT_EQ(laptop.sync.phase(), SyncManager::Phase::viewOnly);
    EXPECT_TRUE(laptop.tasty.isSignedIn()) << "the vault brought the broker's credentials";
    // The five closed positions and the open one have all come over.
    ASSERT_EQ(laptop.positions.positions().size(), 6);
    EXPECT_NE(laptop.monitor.state(), DiscordMonitor::State::ready);

    spawn(laptop.sync.takeOver());
    // The condition runs again throughout the wait, so the two desks are checked for trading at
    // once during the handover and not just after it.
    ASSERT_TRUE(within(1min, [&] {
        EXPECT_FALSE(laptop.gate.allowsTrading() && stores().gate.allowsTrading());
        return laptop.monitor.state() == DiscordMonitor::State::ready;
    }));
    // The first desk must have dropped its connection, since both use the same gateway.
    EXPECT_EQ(world.discord.gateway().openConnections(), 1);

    const PaperPosition open = laptop.positions.openPositions().value(0);
    world.market.push(open.ticker, open.optionType == SignalDirection::call ? -0.05 : 0.05);
    clock.advance(20s);
    EXPECT_FALSE(laptop.positions.find(open.id).value().isOpen());
    // The first desk did not make this sale, but sync must bring it the same book.
    EXPECT_EQ(Json::encode(stores().positions.positions()), Json::encode(laptop.positions.positions()));
    // Both desks post to the same notifier, so a sale by each would make this 2.
    EXPECT_EQ(world.notifier.posted.size(), 1) << "one device sold it";
}

} // namespace
} // namespace corvantine
