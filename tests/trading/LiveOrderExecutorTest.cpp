#include "trading/LiveOrderExecutor.h"

#include "alerts/Notifications.h"
#include "broker/TastytradeAPI.h"
#include "core/Text.h"
#include "standins/RecordingNotifier.h"
#include "standins/StandInBroker.h"
#include "support/Rig.h"
#include "trading/PriceSteps.h"
#include "trading/TradingGate.h"

#include <QFileInfo>
#include <QRandomGenerator>

namespace corvantine {
namespace {

// Members are built in the order they stand here and destroyed in reverse. Later ones take
// references to earlier ones, and the executor, which refers to the api, the gate and the
// notifications, has to come last. Moved up, it would be given references to objects that do not
// exist yet.
struct LiveOrderExecutorTest : testing::Test, Rig {
    using Values = LiveOrderExecutor::Values;
    using Mode = LiveOrderExecutor::Mode;
    using Kind = LiveOrderExecutor::BuyOutcome::Kind;
    using Plan = StandInBroker::OrderPlan;
    using Fault = StandInServer::Fault;
    using Reply = StandInServer::Reply;
    static constexpr int always = StandInServer::always;

    const QString call = u"SPY   251121C00450000"_s;
    const QString orders = u"/orders"_s;
    StandInBroker broker{clock};
    TastytradeAPI api{http, clock, broker.url()};
    TradingGate gate{clock};
    RecordingNotifier notifier;
    Notifications notifications{storage, notifier};
    LiveOrderExecutor executor{api, storage, clock, gate, notifications};

    // Leaves the executor ready to send real orders: credentials, account, a budget of 1000
    // dollars per trade and LIVE mode. Tests that need another mode, account or time-out change it
    // on top of this, and beginCase does not put it back.
    LiveOrderExecutorTest()
    {
        api.setCredentials(StandInBroker::clientSecret, StandInBroker::refreshToken);
        await(notifications.refreshAuthStatus());
        executor.set(&Values::accountNumber, StandInBroker::account);
        executor.set(&Values::maxDollarsPerTrade, 1000);
        executor.set(&Values::mode, Mode::live);
    }

    // Builds a second executor on the files that the first one wrote. The settings come along
    // except LIVE, so a test that buys with it has to set the mode again, while a sale needs no
    // mode. The braces construct the object in the caller's place, without a copy or move.
    LiveOrderExecutor relaunched() { return {api, storage, clock, gate, notifications}; }
    LiveOrderExecutor::BuyOutcome buy(qint64 quantity, double limit)
    {
        // The clock moves during this await: a buy that does not fill takes more than a minute of
        // it. A test that has to act in the middle of a buy calls executor.buy itself and awaits
        // the task later.
        return await(executor.buy(call, quantity, limit));
    }

    // 1.23 is the bid and 1.5 the reference to fall back on without one. The limit is therefore
    // $1.23, the figure in the log texts below, or $1.20 at a broker with steps of 5 cents. The
    // call returns at once, and the sale goes on as the clock moves.
    void startSale(qint64 quantity) { executor.sell(StandInBroker::account, call, quantity, 1.23, 1.5, u"Stop"_s); }
    /// Runs a sale to its log entry.
    LiveOrderExecutor::LogEntry sell(qint64 quantity, const std::function<void()>& meanwhile = {})
    {
        // The wait below looks for a SELL entry at the front of the log, and one left from an
        // earlier sale would end it at once. The function passed in runs after the sale has begun
        // but before the wait, so it can move the clock to the moment that it wants to disturb.
        executor.clearLog();
        startSale(quantity);
        if (meanwhile)
            meanwhile();
        EXPECT_TRUE(clock.advanceUntil(
            [this] { return !executor.log().isEmpty() && executor.log().first().side == u"SELL"; }, 30min));
        return executor.log().value(0);
    }

    // The log is newest first, so entry 0 belongs to the order that ended last. On an empty log
    // value(0) gives a default entry with an empty text, and a comparison fails instead of
    // crashing.
    QString latestDetail() const { return executor.log().value(0).detail; }
    /// Real buy orders from the `since`th order on.
    qsizetype buysPlaced(qsizetype since = 0)
    {
        // The broker's list of orders grows through the whole test, as clearRequests empties just
        // the record of requests. Cases in a loop therefore note the size of the list before they
        // start and count from there.
        return std::ranges::count(broker.orders().mid(since), true, &StandInBroker::Order::isBuy);
    }
    // Counts requests, not orders: one that was refused, dropped or answered with 401 is in it,
    // and so is a dry run, whose target lies under the same path. The count starts again with
    // clearRequests.
    qsizetype ordersSent() const { return broker.requests("POST", orders).size(); }
    bool alertedUnknown() const
    {
        // An unknown outcome has to reach the trader in two ways, as a critical notification and
        // as the last error. The check looks at the newest notification, so one that came after
        // the alarm would hide it.
        return !notifier.posted.isEmpty() && notifier.posted.last().critical
               && notifier.posted.last().title.contains(u"OUTCOME UNKNOWN")
               && executor.lastError().value_or(QString()).contains(u"OUTCOME UNKNOWN");
    }

    /// Clears the slate for the next case, in which the account holds `held`.
    void beginCase(qint64 held)
    {
        // Day orders that an earlier case left working fill or expire meanwhile.
        clock.suspend(25h);
        broker.orders();
        // The holding is set after the 25 hours have gone by, so that a late fill of an old order
        // cannot change it. These hours also end the New York day, and with it the marks that
        // unsettled orders left. Gate, mode, account and time-outs stay as the last case had them.
        broker.setHolding(call, held);
        broker.clearScript();
        broker.clearOrderPlans();
        broker.clearRequests();
        notifier.posted.clear();
        executor.clearLog();
    }

    /// The buy's or sale's first read of the holding takes 1 s, and by its end the token is due: the order's own
    /// request renews it, which takes `renewal`.
    void letTheTokenFallDueDuringTheHoldingRead(Duration renewal = 5s)
    {
        // A fresh token is not yet due after 839 s, but it is at 840 s. The buy or sale thus
        // starts with a good token, spends 1 s on the holding, and meets the renewal at the very
        // point where its order is about to go out.
        await(api.ensureAccessToken(true));
        clock.advance(839s);
        broker.script({.method = "GET", .target = u"/positions"_s, .delay = 1s});
        broker.script({.target = u"/oauth/token"_s, .delay = renewal});
    }

    qint64 holdingOnceAllHasFilled()
    {
        // An hour covers the late fills and cancels of the plans. Read after it, the holding is
        // the truth against which a test compares what was booked, as it includes fills that were
        // not attached to their order.
        clock.suspend(1h);
        return broker.holding(call);
    }

    /// How a buy of 1 is left without a final status.
    struct Earlier {
        /// For its order, if the broker places it.
        std::optional<Plan> plan;
        std::optional<Fault> fault;
        /// How long before the next order it was given up on.
        Duration then = 1h;
    };
    /// Leaves a buy of 1 without a final status at 10:00 the next morning, and lets `then` go by.
    void leaveEarlierBuy(const Earlier& earlier)
    {
        // The wait is worked out from New York wall time, because an alarm further down is
        // expected to name 10:00:00 ET as the time of this placement, wherever earlier cases left
        // the clock.
        const QDate tomorrow = Dates::wallTime(clock.now(), Dates::newYork()).date.addDays(1);
        clock.suspend(Duration(clock.now().msecsTo(Dates::instantAt(tomorrow, QTime(10, 0), Dates::newYork()))));
        if (earlier.plan)
            broker.planNextOrder(*earlier.plan);
        if (earlier.fault)
            broker.script(*earlier.fault);
        ASSERT_TRUE(buy(1, 1.5).uncertain);
        clock.suspend(earlier.then);
        // The fault was meant for the earlier buy and must not meet the next order. With requests,
        // log and notifications emptied too, what the next order does can be counted from 0.
        broker.clearScript();
        broker.clearRequests();
        notifier.posted.clear();
        executor.clearLog();
    }
};

// LIVE is saved as OFF, so after a restart no real buy can go out until the mode is set again,
// while DRY RUN comes back as it was. The log's time ends in .25 because the clock was moved by
// 250 ms: times are kept below the second. Mode 0600 lets the owner alone read the log.
TEST_F(LiveOrderExecutorTest, KeepsItsSettingsAndLogPrivatelyButNeverStartsLive)
{
    clock.advance(250ms);
    buy(1, 1.5);
    EXPECT_THAT(QString::fromUtf8(readFile(LiveOrderExecutor::logFileName)), HasText(R"("at":785084400.25,)"));
    EXPECT_EQ(modeOf(storage.path(LiveOrderExecutor::logFileName)), 0600U);
    EXPECT_EQ(relaunched().log(), executor.log());
    EXPECT_THAT(QString::fromUtf8(readFile(LiveOrderExecutor::fileName)), HasText(R"("mode":"OFF")"));

    executor.set(&Values::mode, Mode::dryRun);
    EXPECT_EQ(relaunched().values(), executor.values());
    writeFile(LiveOrderExecutor::fileName, R"({"exitTimeoutSeconds":5})");
    EXPECT_EQ(relaunched().values(), Values{.exitTimeoutSeconds = 5});
    // A missing key takes its default and the keys that are there count. A mode that is not known
    // makes the whole file count for nothing: the 5 s beside TURBO are dropped as well.
    writeFile(LiveOrderExecutor::fileName, R"({"mode":"TURBO","exitTimeoutSeconds":5})");
    EXPECT_EQ(relaunched().values(), Values{});
}

TEST_F(LiveOrderExecutorTest, TheLogKeepsTheNewest300Entries)
{
    buy(1, 1.5);
    // The saved log is already full, so the dry run's entry would be the 301st and pushes out the
    // oldest. A new executor is needed to take up the file as saved here.
    ASSERT_TRUE(
        storage.save(LiveOrderExecutor::logFileName, QList<LiveOrderExecutor::LogEntry>(300, executor.log().first())));
    LiveOrderExecutor next = relaunched();
    next.set(&Values::mode, Mode::dryRun);
    await(next.buy(call, 1, 1.5));
    EXPECT_EQ(relaunched().log().size(), 300);
    EXPECT_EQ(relaunched().log().first().mode, u"DRY RUN"_s);
}

TEST_F(LiveOrderExecutorTest, SelectsAListedAccountAndKeepsItWhenTheListCannotBeLoaded)
{
    // The fixture's account is not in this list, so the first one listed, A, takes its place. B is
    // listed and stays chosen over a refresh. A refresh that fails says nothing about the
    // accounts, so B stays then too. An empty list, by contrast, is an answer and clears the
    // choice.
    broker.setAccounts({{u"A"_s}, {u"B"_s}});
    await(executor.refreshAccounts());
    EXPECT_EQ(relaunched().values().accountNumber, u"A"_s);
    executor.set(&Values::accountNumber, u"B"_s);
    await(executor.refreshAccounts());
    broker.script({.reply = Reply{500, "down"}});
    await(executor.refreshAccounts());
    EXPECT_EQ(executor.lastError(), u"Could not load accounts: HTTP 500: down"_s);
    EXPECT_EQ(executor.values().accountNumber, u"B"_s);

    broker.setAccounts({});
    await(executor.refreshAccounts());
    EXPECT_EQ(executor.lastError(), u"No open Tastytrade accounts on this login."_s);
    EXPECT_EQ(executor.values().accountNumber, std::nullopt);
}

// Two kinds of error share lastError: alarms about orders and the state of the account list. A
// refresh may lay its own failure on top and take it away again, but the alarm beneath has to come
// back unchanged. Otherwise loading the accounts would wipe out a warning about a position that
// the trader still has to look after.
TEST_F(LiveOrderExecutorTest, AnAlarmStandsOverLoadingTheAccountsUntilTheLogIsCleared)
{
    const std::pair<const char*, std::function<void()>> alarms[] = {
        {"BUY SPY 251121C00450000: Order failed: HTTP 422: One or more preflight checks failed · Not enough buying power.",
         [this] {
             broker.refuseNextOrder(u"Not enough buying power."_s);
             buy(1, 1.5);
         }},
        {"BUY SPY 251121C00450000: OUTCOME UNKNOWN",
         [this] {
             broker.script({.method = "POST", .target = orders, .drop = true});
             buy(1, 1.5);
         }},
        {"SELL SPY 251121C00450000: SELL FAILED — check Tastytrade now: HTTP 500: down",
         [this] {
             broker.script({.target = u"/positions"_s, .reply = Reply{500, "down"}});
             sell(2);
         }},
    };
    for (const auto& [text, raise] : alarms) {
        beginCase(2);
        raise();
        const auto alarm = executor.lastError();
        ASSERT_THAT(alarm.value_or(QString()), HasText(text));
        await(executor.refreshAccounts());
        EXPECT_EQ(executor.lastError(), alarm) << text;
        // The accounts' own error shows while it lasts, and goes with it.
        broker.script({.target = u"/customers/me/accounts"_s, .reply = Reply{500, "down"}});
        await(executor.refreshAccounts());
        EXPECT_EQ(executor.lastError(), u"Could not load accounts: HTTP 500: down"_s);
        await(executor.refreshAccounts());
        EXPECT_EQ(executor.lastError(), alarm) << text;
        executor.clearLog();
        EXPECT_EQ(executor.lastError(), std::nullopt);
    }

    // An alarm raised while the accounts load stands over them.
    beginCase(2);
    broker.script({.target = u"/customers/me/accounts"_s, .delay = 5s});
    broker.script({.target = u"/positions"_s, .reply = Reply{500, "down"}});
    // The accounts' reply takes 5 s, and the sale has failed at its first read by then. A success
    // that arrives late must not clear an error raised after its request began.
    Task<> loading = executor.refreshAccounts();
    startSale(2);
    clock.advance(10s);
    ASSERT_TRUE(loading.isReady());
    EXPECT_THAT(executor.lastError().value_or(QString()), HasText("SELL FAILED"));
}

// The obstacles pile up from step to step, so the message shows which check comes first: view only
// before the quantity, the quantity before the account, the account before the mode. The NaN limit
// is tried while the rest is in order. These refusals are decided before a request is made or an
// entry written.
TEST_F(LiveOrderExecutorTest, RefusesABuyWithoutSendingOrLoggingAnything)
{
    EXPECT_EQ(buy(1, qQNaN()).message, u"No usable limit price"_s);
    executor.set(&Values::mode, Mode::off);
    EXPECT_EQ(buy(1, 1).message, u"Live execution is OFF"_s);
    executor.set(&Values::accountNumber, std::nullopt);
    EXPECT_THAT(buy(1, 1).message, HasText("No Tastytrade account selected"));
    EXPECT_EQ(buy(0, 1).message, u"Quantity 0"_s);
    gate.setForcedPause(true);
    EXPECT_EQ(buy(0, 1).message, TradingGate::viewOnlyText);
    EXPECT_TRUE(broker.requests().isEmpty());
    EXPECT_TRUE(executor.log().isEmpty());
}

TEST_F(LiveOrderExecutorTest, ADryRunIsCheckedButNeverPlaced)
{
    executor.set(&Values::mode, Mode::dryRun);
    broker.setOrderWarnings({u"A"_s, u"B"_s});
    // The refusal speaks of the tick size, in whatever case, so the price is tried again on the
    // coarser step: 2.53 goes up to 2.55 and is accepted.
    broker.refuseNextOrder(u"Bad TICK size"_s);
    EXPECT_EQ(buy(2, 2.53).kind, Kind::dryRunAccepted);
    EXPECT_EQ(latestDetail(), u"Dry run accepted by tastytrade · A; B"_s);
    EXPECT_EQ(executor.log().first().price, 2.55);

    // 3.10 already lies on the 5-cent step. Raising it would change nothing, so there is no second
    // try and the refusal stands. That makes 2 + 1 = 3 requests, none of which placed an order.
    broker.refuseNextOrder(u"Bad TICK size"_s);
    EXPECT_EQ(buy(2, 3.10).kind, Kind::failed);
    EXPECT_EQ(executor.lastError(), u"BUY SPY 251121C00450000: Dry run rejected: HTTP 422: "
                                    "One or more preflight checks failed · Bad TICK size"_s);
    EXPECT_EQ(ordersSent(), 3);
    EXPECT_TRUE(broker.orders().isEmpty());
}

TEST_F(LiveOrderExecutorTest, ABuyReportsHowItEnded)
{
    // Two of three fill, one at 1.40 and one at 1.50, so the price booked is their average, 1.45.
    // The order then rests with one contract open until its time is up and is cancelled, and the
    // fills count all the same.
    broker.planNextOrder({.fills = {{5s, 1, 1.4}, {9s, 1, 1.5}}});
    const auto partial = buy(3, 1.5);
    EXPECT_EQ(std::tie(partial.kind, partial.quantity, partial.price, partial.account),
              std::tuple(Kind::filled, 2, 1.45, StandInBroker::account));
    EXPECT_EQ(latestDetail(), u"Filled 2/3 · order 1001 · Cancelled"_s);
    EXPECT_EQ(notifier.posted.last(), (Notifier::Notification{u"LIVE BUY · SPY 251121C00450000"_s, u"×2 @ $1.45"_s}));

    broker.planNextOrder({});
    const Duration start = clock.uptime();
    EXPECT_EQ(buy(3, 1.5).message, u"No fill within 60s at $1.50 — cancelled, not chasing"_s);
    // The 60 s of waiting are followed by 2.75 s for the cancel and the last reads. The exact
    // figure pins down that schedule: a change in the number or spacing of those reads shows here.
    EXPECT_EQ(clock.uptime() - start, 62750ms);

    broker.planNextOrder({.endsAs = u"Rejected"_s, .endsAfter = 2s});
    EXPECT_EQ(buy(3, 1.5).message, u"No fill at $1.50 · order 1003 · Rejected"_s);

    // An order can read as filled before its fills are attached, and the price paid stands in the
    // fills. After 1 s they are still found and 1.40 is booked. After a minute they are not, and
    // the limit of 1.50, the most that the contract can have cost, is booked in their place.
    broker.planNextOrder({.fills = {{.price = 1.4}}, .attachDelay = 1s});
    EXPECT_EQ(buy(1, 1.5).price, 1.4);
    broker.planNextOrder({.fills = {{.price = 1.4}}, .attachDelay = 1min});
    EXPECT_EQ(buy(1, 1.5).price, 1.5);
}

TEST_F(LiveOrderExecutorTest, ABuyThatEndsShortIsCheckedAgainstTheHolding)
{
    executor.set(&Values::entryTimeoutSeconds, 5);
    beginCase(4);
    // Two contracts fill as the cancel arrives but are attached 3 s later, after the executor's
    // last read. The order therefore says 0 filled while the account went from 4 to 6. The buy
    // books nothing and reports the contradiction.
    broker.planNextOrder({.attachDelay = 3s, .fillOnCancel = 2});
    const auto unseen = buy(3, 1.5);
    EXPECT_EQ(std::tie(unseen.kind, unseen.quantity, unseen.uncertain), std::tuple(Kind::failed, 0, true));
    EXPECT_EQ(unseen.message, u"OUTCOME UNKNOWN — check Tastytrade now: order 1001 reads Cancelled with 0 filled, "
                              "but the account holds 6, up from 4"_s);
    EXPECT_EQ(executor.lastError(), u"BUY SPY 251121C00450000: "_s + unseen.message);
    EXPECT_EQ(notifier.titles(), QStringList{u"LIVE BUY OUTCOME UNKNOWN · SPY 251121C00450000"_s});
    EXPECT_TRUE(alertedUnknown());
    EXPECT_EQ(ordersSent(), 1);

    // Where the holding cannot be read, before the order or after it, the order's word stands.
    for (const int skip : {0, 1}) {
        beginCase(0);
        broker.planNextOrder({.attachDelay = StandInOrderBook::never, .fillOnCancel = 2});
        // With skip 0 the read before the order fails, and a second read would have nothing to be
        // compared with, so it is not made: 1 request. With skip 1 the first read works and the
        // second fails: 2 requests.
        broker.script({.target = u"/positions"_s, .skip = skip, .reply = Reply{500}});
        EXPECT_EQ(buy(3, 1.5).message, u"No fill within 5s at $1.50 — cancelled, not chasing"_s);
        EXPECT_TRUE(notifier.posted.isEmpty());
        EXPECT_EQ(broker.requests("GET", u"/positions"_s).size(), 1 + skip);
    }
}

TEST_F(LiveOrderExecutorTest, ABuyWaitsForASaleOfItsContractAndCannotTakeTheHoldingsWordBesideAnotherBuy)
{
    executor.set(&Values::entryTimeoutSeconds, 5);
    beginCase(2);
    // The sale's 2 go at 3 s. The buy goes out after that, and its 2 reach the account but never its order.
    broker.planNextOrder({.fills = {{.after = 3s}}});
    startSale(2);
    ASSERT_TRUE(clock.advanceUntil([this] { return ordersSent() == 1; }, 1min));
    broker.planNextOrder({.attachDelay = StandInOrderBook::never, .fillOnCancel = 2});
    // The buy waits for the sale's end before its own first read, so it starts from 0 and not from
    // 2. Had it read 2 beforehand, the sale's 2 going and its own 2 coming would cancel out, and
    // the unseen fills would go unnoticed.
    const auto bought = buy(3, 1.5);
    EXPECT_EQ(executor.log().value(1).detail, u"Limit $1.23 filled 2/2 · Stop"_s);
    EXPECT_GE(broker.orders().value(1).placedAt - broker.orders().value(0).placedAt, 3s);
    EXPECT_EQ(std::tie(bought.kind, bought.quantity, bought.uncertain), std::tuple(Kind::failed, 0, true));
    EXPECT_EQ(bought.message, u"OUTCOME UNKNOWN — check Tastytrade now: order 1002 reads Cancelled with 0 filled, but "
                              "the account holds 2, up from 0"_s);
    EXPECT_TRUE(alertedUnknown());

    // Two buys of the contract may run side by side, and then the holding cannot tell their fills apart.
    beginCase(0);
    broker.planNextOrder({.fills = {{.after = 3s}}});
    auto first = executor.buy(call, 2, 1.5);
    ASSERT_TRUE(clock.advanceUntil([this] { return ordersSent() == 1; }, 1min));
    broker.planNextOrder({.attachDelay = StandInOrderBook::never, .fillOnCancel = 2});
    // Both orders add to the same holding: 2 seen in the first and 2 unseen in the second make 4.
    // From the second buy's side a rise could come from either, so its message speaks of the order
    // beside it and not of the holding.
    const auto second = buy(3, 1.5);
    EXPECT_THAT(second.message,
                HasText("reads Cancelled with 0 filled, and another order of the contract ran beside it"));
    EXPECT_EQ(await(std::move(first)).quantity, 2);
    EXPECT_EQ(holdingOnceAllHasFilled(), 4);

    // A sale of the contract in another account moves another holding: the buy neither waits for it nor doubts it.
    const QString otherAccount = u"5WT00002"_s;
    beginCase(0);
    broker.setAccounts({{StandInBroker::account}, {otherAccount}});
    broker.setHolding(call, 2, otherAccount);
    broker.planNextOrder({.fills = {{.after = 3s}}});
    executor.sell(otherAccount, call, 2, 1.23, 1.5, u"Stop"_s);
    ASSERT_TRUE(clock.advanceUntil([this] { return ordersSent() == 1; }, 1min));
    broker.planNextOrder({.attachDelay = 2s, .fillOnCancel = 2});
    const auto apart = buy(3, 1.5);
    // The buy went out while the other account's sale was still working, less than 3 s after it.
    // Its fills are attached 2 s after the cancel, just in time for the last reads, so it knows of
    // them without the holding.
    EXPECT_LT(broker.orders().last().placedAt - broker.orders().value(broker.orders().size() - 2).placedAt, 3s);
    EXPECT_EQ(std::tie(apart.kind, apart.quantity, apart.uncertain), std::tuple(Kind::filled, 2, false));
    EXPECT_FALSE(alertedUnknown());
}

// A sale does not queue behind a resting buy: it has the buy cancelled and goes out when that one
// has ended, or after 15 s at most in these cases. The table gives, for each way the cancel can
// go, how long the sale may wait, what the buy books, and whether the sale can still use the
// holding to confirm its own end.
TEST_F(LiveOrderExecutorTest, ASaleHasABuyOfItsContractCancelledAndWaitsForItsEndAWhileAtMost)
{
    struct Case {
        const char* name;
        /// Of a buy of 3 that rests for 2 s before the sale of 3 begins.
        Plan buyPlan;
        std::optional<Fault> fault;
        qint64 bought = 0;
        bool buyUnknown = false;
        /// From the sale's start to its limit order.
        Duration saleWaitsAtMost;
        /// The sale's limit order, which fills at once by default.
        Plan salePlan;
        const char* saleDetail = "Limit $1.23 filled 3/3 · Stop";
        qint64 sold = 3;
        /// Bought, but never seen in the buy's order.
        qint64 unseen = 0;
    };
    // These texts belong to the sales that end short. With 1 of 3 sold and a buy that ended beside
    // it, the other 2 are not sent to market, because the holding cannot show whether they have
    // gone already.
    const char* const unknownSale = "1/3 known sold · order 1";
    const char* const besideIt = "reads Cancelled with 1 filled, and another order of the contract ran beside it";
    const Fault slowSecondRead{.target = u"/positions"_s, .skip = 1, .delay = 10min};
    const Case cases[] = {
        {"resting", {}, {}, 0, false, 4s},
        {"fills 1 as it is cancelled", {.fillOnCancel = 1}, {}, 1, false, 4s},
        {"fills whole as it is cancelled", {.fillOnCancel = 3}, {}, 3, false, 2s},
        {"a fill attached after the cancel", {.attachDelay = 1s, .fillOnCancel = 2}, {}, 2, false, 4s},
        {"a fill never attached",
         {.attachDelay = StandInOrderBook::never, .fillOnCancel = 2},
         {},
         0,
         true,
         4s,
         {},
         "Limit $1.23 filled 3/3 · Stop",
         3,
         2},
        {"the cancel refused twice",
         {.fillOnCancel = 1},
         Fault{.method = "DELETE", .times = 2, .reply = Reply{500}},
         1,
         false,
         6s},
        {"the cancel never ends", {.cancelDelay = StandInOrderBook::never}, {}, 0, true, 12s},
        {"the cancel never ends, and the sale ends short",
         {.cancelDelay = StandInOrderBook::never},
         {},
         0,
         true,
         12s,
         {.fills = {{2s, 1}}},
         besideIt,
         1},
        // The buy ends after the sale has gone out, so it cannot take the holding's word either.
        {"the cancel's reply lost", {}, Fault{.method = "DELETE", .delay = 10min}, 0, true, 15s},
        {"the buy's second read of the holding lost", {}, slowSecondRead, 0, false, 15s},
        {"the buy's second read lost, and the sale ends short",
         {},
         slowSecondRead,
         0,
         false,
         15s,
         {.fills = {{2s, 1}}},
         besideIt,
         1},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        beginCase(10);
        broker.planNextOrder(each.buyPlan);
        // Plans are used in the order they are given, the first by the buy and the second by the
        // sale. A plan without fills would rest, so a sale without a plan of its own gets one with
        // a single default fill, which fills it whole at once.
        broker.planNextOrder(each.salePlan.fills.isEmpty() ? Plan{.fills = {{}}} : each.salePlan);
        if (each.fault)
            broker.script(*each.fault);

        auto bought = executor.buy(call, 3, 1.5);
        ASSERT_TRUE(clock.advanceUntil([this] { return ordersSent() == 1; }, 1min));
        clock.advance(2s);
        const Duration start = clock.uptime();
        startSale(3);
        ASSERT_TRUE(clock.advanceUntil([this] { return ordersSent() == 2; }, 1min));
        EXPECT_LE(clock.uptime() - start, each.saleWaitsAtMost);
        EXPECT_FALSE(broker.orders().last().isBuy);

        const auto outcome = await(std::move(bought));
        EXPECT_EQ(std::tie(outcome.quantity, outcome.uncertain), std::tuple(each.bought, each.buyUnknown));
        if (each.bought == 0 && !each.buyUnknown)
            EXPECT_EQ(outcome.message, u"No fill at $1.50 — cancelled for a sale of the contract"_s);
        ASSERT_TRUE(clock.advanceUntil(
            [this] {
                return std::ranges::any_of(executor.log(), [](const auto& entry) { return entry.side == u"SELL"; });
            },
            10min));
        const auto sale = *std::ranges::find(executor.log(), u"SELL"_s, &LiveOrderExecutor::LogEntry::side);
        EXPECT_THAT(sale.detail, HasText(each.saleDetail));
        EXPECT_EQ(sale.detail.contains(QString::fromUtf8(unknownSale)), each.sold < 3);
        EXPECT_EQ(ordersSent(), 2);
        // The account has the last word. For the fill that is never attached: 10 held, 0 booked by
        // the buy, 2 unseen, 3 sold, so 9 must be left. A second order for contracts already sold
        // would show here.
        EXPECT_EQ(holdingOnceAllHasFilled(), 10 + each.bought + each.unseen - each.sold);
    }
}

TEST_F(LiveOrderExecutorTest, BuysThatComeWhileASaleOfTheirContractWaitsGoOutAfterItInItsAccountAlone)
{
    // Two sales of the contract queue behind a buy's cancel, and a buy that comes meanwhile waits for both.
    executor.set(&Values::entryTimeoutSeconds, 5);
    beginCase(10);
    broker.planNextOrder({});
    auto resting = executor.buy(call, 3, 1.5);
    ASSERT_TRUE(clock.advanceUntil([this] { return ordersSent() == 1; }, 1min));
    startSale(3);
    startSale(3);
    clock.advance(500ms);
    auto late = executor.buy(call, 1, 1.5);
    EXPECT_EQ(await(std::move(resting)).message, u"No fill at $1.50 — cancelled for a sale of the contract"_s);
    EXPECT_EQ(await(std::move(late)).quantity, 1);
    QStringList sides;
    for (const auto& order : broker.orders())
        sides.append(order.isBuy ? u"buy"_s : u"sale"_s);
    // The late buy waits for both sales, not just for the one that is running. Of the 10 held, 3
    // and 3 are sold and 1 is bought, which leaves 5. The three orders without a plan fill by
    // themselves.
    EXPECT_EQ(sides, QStringList({u"buy"_s, u"sale"_s, u"sale"_s, u"buy"_s}));
    EXPECT_EQ(holdingOnceAllHasFilled(), 5);

    // One that is still reading the holding when a sale begins reads it again after the sale.
    beginCase(10);
    broker.script({.target = u"/positions"_s, .delay = 2s});
    broker.planNextOrder({.fills = {{}}});
    broker.planNextOrder({.attachDelay = StandInOrderBook::never, .fillOnCancel = 2});
    // The sale's order takes the first plan and the buy's the second, although the buy was started
    // first. The buy's first read, 10, is dropped. After the sale it starts from 7 and ends at 9,
    // which brings its 2 unseen fills to light; measured from 10, a holding of 9 would look like
    // no gain.
    auto reading = executor.buy(call, 3, 1.5);
    clock.advance(1s);
    startSale(3);
    EXPECT_THAT(await(std::move(reading)).message, HasText("the account holds 9, up from 7"));
    const QList<StandInBroker::Order> placed = broker.orders();
    EXPECT_EQ(std::pair(placed.value(placed.size() - 2).isBuy, placed.last().isBuy), std::pair(false, true));

    // A buy in another account is neither cancelled nor waited for.
    const QString otherAccount = u"5WT00002"_s;
    beginCase(10);
    broker.setAccounts({{StandInBroker::account}, {otherAccount}});
    broker.planNextOrder({});
    executor.set(&Values::accountNumber, otherAccount);
    auto apart = executor.buy(call, 3, 1.5);
    ASSERT_TRUE(clock.advanceUntil([this] { return ordersSent() == 1; }, 1min));
    executor.set(&Values::accountNumber, StandInBroker::account);
    const Duration start = clock.uptime();
    startSale(3);
    ASSERT_TRUE(clock.advanceUntil([this] { return ordersSent() == 2; }, 1min));
    EXPECT_EQ(clock.uptime(), start);
    EXPECT_EQ(await(std::move(apart)).message, u"No fill within 5s at $1.50 — cancelled, not chasing"_s);

    // A lease that lapses while the sale waits for the buy stops the sale, and the buy that waits for the sale.
    beginCase(10);
    broker.planNextOrder({});
    auto cancelled = executor.buy(call, 3, 1.5);
    ASSERT_TRUE(clock.advanceUntil([this] { return ordersSent() == 1; }, 1min));
    // The lease runs out 1 s later, while the sale still waits for the buy's cancel to be final.
    // Both the sale and the buy behind it ask the gate again once their wait is over, so the first
    // buy's order remains the one order sent.
    gate.setLeaseDeadline(clock.uptime() + 1s);
    std::optional<Task<LiveOrderExecutor::BuyOutcome>> waiting;
    const auto refused = sell(3, [&] { waiting = executor.buy(call, 1, 1.5); });
    EXPECT_EQ(refused.detail, TradingGate::viewOnlyText + u" (Stop)"_s);
    EXPECT_EQ(notifier.titles().last(), u"LIVE SELL NOT SENT · SPY 251121C00450000"_s);
    EXPECT_EQ(await(std::move(cancelled)).quantity, 0);
    EXPECT_EQ(await(std::move(*waiting)).message, TradingGate::viewOnlyText);
    EXPECT_EQ(ordersSent(), 1);
}

TEST_F(LiveOrderExecutorTest, AnOrderLeftWithoutAFinalStatusKeepsTheHoldingFromSpeakingForOthersThatDay)
{
    executor.set(&Values::entryTimeoutSeconds, 5);
    const Plan twoUnseen{.attachDelay = StandInOrderBook::never, .fillOnCancel = 2};
    // At the sale's start the account holds 10. Its 2 unseen fills take 2 away and the old buy's
    // fills bring it back to 9, 10 or 11. With 2 late fills the holding looks untouched, as if
    // nothing had been sold, and 3 more would go to market. The old order's mark prevents that.
    for (const qint64 late : {1, 2, 3}) {
        SCOPED_TRACE(late);
        // The buy's cancel is never confirmed, and its order fills while the sale's limit order waits.
        beginCase(10);
        broker.planNextOrder({.fills = {{25s, late}}, .cancelDelay = StandInOrderBook::never});
        broker.planNextOrder(twoUnseen);
        EXPECT_TRUE(buy(3, 1.5).uncertain);
        EXPECT_THAT(sell(3).detail, HasText("0/3 known sold · order 1"));
        EXPECT_THAT(latestDetail(), HasText("and an earlier order of the contract was left without a final status: "
                                            "order 1"));
        // It is read again at the sale's short end.
        EXPECT_THAT(latestDetail(),
                    HasText(late < 3 ? u", which still reads Cancel Requested with %1 filled"_s.arg(late).toUtf8()
                                     : QByteArray(", which reads Filled with 3 filled, of which 0 were known")));
        EXPECT_TRUE(alertedUnknown());
        EXPECT_EQ(holdingOnceAllHasFilled(), 10 + late - 2);
    }

    // The sale's cancel is never confirmed, and its order fills while a buy waits: the holding would show no gain.
    beginCase(10);
    // The same trap the other way round: the buy's 2 unseen fills raise the holding while the old
    // sale's order lowers it by 2, so it reads 10 before and after.
    broker.planNextOrder({.fills = {{33s, 2}}, .cancelDelay = StandInOrderBook::never});
    broker.planNextOrder(twoUnseen);
    EXPECT_THAT(sell(3).detail, HasText("has no final status"));
    const auto bought = buy(3, 1.5);
    EXPECT_TRUE(bought.uncertain);
    EXPECT_THAT(bought.message, HasText("and an earlier order of the contract was left without a final status: order "
                                        "1"));
    EXPECT_EQ(holdingOnceAllHasFilled(), 10);

    // An order whose end is final, though its fills were not all seen, cannot fill again.
    beginCase(10);
    // A mark is kept for an order whose status is not final, not for each unknown outcome. This
    // buy is reported as unknown, but its order reads Cancelled, so the next sale can use the
    // holding: 1 goes at the limit and the other 2 at market.
    broker.planNextOrder(twoUnseen);
    EXPECT_THAT(buy(3, 1.5).message, HasText("but the account holds 12, up from 10"));
    broker.planNextOrder({.fills = {{2s, 1}}});
    EXPECT_EQ(sell(3).detail, u"Limit $1.23 filled 1/3 · market 2/2 (Filled) · Stop"_s);

    // Nor can a day order on the next day.
    beginCase(10);
    broker.planNextOrder({.cancelDelay = StandInOrderBook::never});
    EXPECT_TRUE(buy(3, 1.5).uncertain);
    clock.suspend(24h);
    broker.planNextOrder(twoUnseen);
    EXPECT_THAT(sell(3).detail, HasText("but 2 left the account"));

    // An order whose placement went unconfirmed may yet come to be listed, so for a while its absence proves nothing.
    beginCase(10);
    // The request is dropped before it takes effect, so no order exists, but the executor cannot
    // know that. After 30 s an order missing from the account's list may just be late. The mark
    // therefore stays, with a quantity and a time in place of an order number.
    broker.script({.method = "POST", .target = orders, .drop = true});
    EXPECT_TRUE(buy(3, 1.5).uncertain);
    clock.advance(30s);
    broker.planNextOrder({.fills = {{2s, 1}}});
    EXPECT_THAT(sell(3).detail, HasText("1/3 known sold · order 1"));
    EXPECT_THAT(latestDetail(),
                HasText("left without a final status: the buy of 3 whose placement went unconfirmed at "));
    EXPECT_THAT(latestDetail(), HasText(" ET, which is not among the account's orders yet"));
}

TEST_F(LiveOrderExecutorTest, AnOrderLeftWithoutAFinalStatusIsStillDoubtedAfterARelaunchThatDay)
{
    // The old buy's cancel is never confirmed, and its order fills 2 while the sale's limit order waits, 2 of whose
    // fills are never seen: the holding would show none of the sale's.
    executor.set(&Values::entryTimeoutSeconds, 5);
    broker.setHolding(call, 10);
    broker.planNextOrder({.fills = {{25s, 2}}, .cancelDelay = StandInOrderBook::never});
    ASSERT_TRUE(buy(3, 1.5).uncertain);
    EXPECT_EQ(modeOf(storage.path(LiveOrderExecutor::unsettledFileName)), 0600U);
    // Works on the executor it is given and not on the fixture's, because the point is what a new
    // one reads from the files. Its log is cleared first, since it comes with the entries of
    // earlier sales.
    const auto saleIn = [this](LiveOrderExecutor& next) {
        next.clearLog();
        next.sell(StandInBroker::account, call, 3, 1.23, 1.5, u"Stop"_s);
        EXPECT_TRUE(
            clock.advanceUntil([&next] { return !next.log().isEmpty() && next.log().first().side == u"SELL"; }, 10min));
        return next.log().value(0).detail;
    };
    {
        LiveOrderExecutor next = relaunched();
        broker.planNextOrder({.attachDelay = StandInOrderBook::never, .fillOnCancel = 2});
        EXPECT_EQ(saleIn(next), u"OUTCOME UNKNOWN — check Tastytrade now: 0/3 known sold · order 1002 reads Cancelled "
                                "with 0 filled, and an earlier order of the contract was left without a final status: "
                                "order 1001, which still reads Cancel Requested with 2 filled · Stop"_s);
        EXPECT_TRUE(notifier.posted.last().critical);
        EXPECT_EQ(ordersSent(), 2);
        EXPECT_EQ(holdingOnceAllHasFilled(), 10);
    }

    // An executor that goes while its sale reads the old order at its short end sends nothing more.
    broker.clearRequests();
    // The read of the old order is held for 10 s and the executor is destroyed during it. Neither
    // a market order for the 3 nor an alarm may follow: the 1 order counted below is the limit.
    broker.script({.method = "GET", .target = u"/orders/1001"_s, .delay = 10s});
    broker.planNextOrder({});
    auto doomed = std::make_unique<LiveOrderExecutor>(api, storage, clock, gate, notifications);
    doomed->sell(StandInBroker::account, call, 3, 1.23, 1.5, u"Stop"_s);
    ASSERT_TRUE(clock.advanceUntil([this] { return !broker.requests("GET", u"/orders/1001"_s).isEmpty(); }, 1min));
    const qsizetype posted = notifier.posted.size();
    doomed.reset();
    clock.advance(10min);
    EXPECT_EQ(ordersSent(), 1);
    EXPECT_EQ(notifier.posted.size(), posted);

    // On the next day the mark is gone, with the day order.
    clock.suspend(24h);
    LiveOrderExecutor later = relaunched();
    EXPECT_EQ(readFile(LiveOrderExecutor::unsettledFileName), "[]");
    broker.planNextOrder({.fills = {{2s, 1}}});
    EXPECT_EQ(saleIn(later), u"Limit $1.23 filled 1/3 · market 2/2 (Filled) · Stop"_s);
}

/// Where the marks of orders left without a final status could not be read.
struct LostMarksTest : LiveOrderExecutorTest {
    // Cut off at the bracket, since what follows depends on how the file is damaged.
    static constexpr const char* lostRecord = "and the record of the day's earlier orders could not be read: "
                                              "live-execution-unsettled.json could not be read (";
    const QString lostTitle = u"LIVE ORDER RECORD LOST"_s;

    LostMarksTest() { executor.set(&Values::entryTimeoutSeconds, 5); }

    /// Cuts a file short, as written at `at`.
    void damage(const QString& name, const QDateTime& at)
    {
        // Half of a JSON list is no longer valid JSON. An empty list has 2 bytes, so the size
        // check makes sure that a mark was there to lose. The file's time is set by hand, because
        // the disk stamps it with the computer's own time while the executor judges its day by the
        // test's clock.
        const QByteArray whole = readFile(name);
        ASSERT_GT(whole.size(), 2);
        writeFile(name, whole.left(whole.size() / 2));
        setWritten(name, at);
    }
    void setWritten(const QString& name, const QDateTime& at)
    {
        QFile file(storage.path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(at, QFileDevice::FileModificationTime));
    }
    qsizetype lostAlarms() const { return notifier.titles().count(lostTitle); }
    /// Leaves a buy of 3 without a final status, its cancel never confirmed, and damages the record of it.
    void loseTheRecordOfAnUnsettledBuy()
    {
        // The buy waits 5 s for a fill, then for its cancel, and has given up by the time its
        // order fills 2 at 25 s. The mark that it wrote is what would warn the next order, and
        // that mark is then damaged.
        broker.planNextOrder({.fills = {{25s, 2}}, .cancelDelay = StandInOrderBook::never});
        ASSERT_TRUE(buy(3, 1.5).uncertain);
        damage(LiveOrderExecutor::unsettledFileName, clock.now());
    }
    QString saleIn(LiveOrderExecutor& next, qint64 quantity = 3)
    {
        next.clearLog();
        next.sell(StandInBroker::account, call, quantity, 1.23, 1.5, u"Stop"_s);
        EXPECT_TRUE(
            clock.advanceUntil([&next] { return !next.log().isEmpty() && next.log().first().side == u"SELL"; }, 10min));
        return next.log().value(0).detail;
    }
    qsizetype dayOrderReads() const { return broker.requests("GET", u"/orders/live"_s).size(); }
};

TEST_F(LostMarksTest, AStopThatEndsShortTheDayTheMarksWereLostStandsUnknown)
{
    // The old buy's cancel is never confirmed, and it fills 2 while the stop's limit order fills 2 unseen: the holding
    // shows none of the stop's, which without its mark would sell 3 more at market.
    broker.setHolding(call, 10);
    broker.planNextOrder({.fills = {{25s, 2}}, .cancelDelay = StandInOrderBook::never});
    ASSERT_TRUE(buy(3, 1.5).uncertain);
    damage(LiveOrderExecutor::unsettledFileName, clock.now());
    notifier.posted.clear();
    {
        LiveOrderExecutor next = relaunched();
        ASSERT_EQ(lostAlarms(), 1);
        EXPECT_TRUE(notifier.posted.last().critical);
        // The damaged file is moved aside under a numbered name instead of being overwritten, so
        // it can still be looked at, and the notification gives its full path.
        const QString refuge = storage.path(LiveOrderExecutor::unsettledFileName + u".unreadable-1"_s);
        EXPECT_THAT(notifier.posted.last().body, HasText("live-execution-unsettled.json could not be read ("));
        EXPECT_THAT(notifier.posted.last().body, HasText(u"it was set aside as %1"_s.arg(refuge).toUtf8()));
        EXPECT_TRUE(QFileInfo::exists(refuge));
        EXPECT_THAT(next.lastError().value_or(QString()), HasText("could not be read"));

        broker.planNextOrder({.attachDelay = StandInOrderBook::never, .fillOnCancel = 2});
        // No mark names order 1001 any more; it is found in the account's list of orders. That it
        // still reads Cancel Requested is enough to leave the stop's end unknown, and the 3 that
        // seem unsold do not go to market: 2 orders have been sent, the old buy and this limit.
        const QString detail = saleIn(next);
        EXPECT_THAT(detail, HasText("OUTCOME UNKNOWN — check Tastytrade now: 0/3 known sold · order 1002 reads "
                                    "Cancelled with 0 filled, "));
        EXPECT_THAT(detail, HasText(lostRecord));
        EXPECT_THAT(detail,
                    HasText("; of the account's orders, order 1001 still reads Cancel Requested with 2 filled"));
        EXPECT_TRUE(notifier.posted.last().critical);
        EXPECT_THAT(notifier.posted.last().title, HasText("OUTCOME UNKNOWN"));
        EXPECT_EQ(lostAlarms(), 1);
        EXPECT_EQ(ordersSent(), 2);
        EXPECT_EQ(holdingOnceAllHasFilled(), 10);
    }

    // An old order that has ended by the look, with fills that may have come while the stop was working, leaves the
    // same doubt.
    beginCase(10);
    // This buy is for 2 and both fill at 25 s, so its order is final when it is looked up. A mark
    // would have told how many of them were known. Without one, nobody can say whether they came
    // before or after the stop's first read of the holding.
    broker.planNextOrder({.fills = {{25s, 2}}, .cancelDelay = StandInOrderBook::never});
    ASSERT_TRUE(buy(2, 1.5).uncertain);
    damage(LiveOrderExecutor::unsettledFileName, clock.now());
    LiveOrderExecutor next = relaunched();
    broker.planNextOrder({.attachDelay = StandInOrderBook::never, .fillOnCancel = 2});
    EXPECT_THAT(saleIn(next), HasText("reads Filled with 2 filled, which may have come while this one was working"));
    EXPECT_EQ(holdingOnceAllHasFilled(), 10);
}

TEST_F(LostMarksTest, ABuyThatEndsShortTheDayTheMarksWereLostStandsUnknown)
{
    // The old sale's cancel is never confirmed, and it sells 2 while the buy's order fills 2 unseen.
    broker.setHolding(call, 10);
    broker.planNextOrder({.fills = {{33s, 2}}, .cancelDelay = StandInOrderBook::never});
    EXPECT_THAT(sell(3).detail, HasText("has no final status"));
    damage(LiveOrderExecutor::unsettledFileName, clock.now());
    // The relaunched executor is not LIVE, so its mode has to be set before it can buy. The old
    // sale takes 2 out while the buy brings 2 in, so the holding reads 10 before the buy and after
    // it.
    LiveOrderExecutor next = relaunched();
    next.set(&Values::entryTimeoutSeconds, 5);
    next.set(&Values::mode, Mode::live);
    broker.planNextOrder({.attachDelay = StandInOrderBook::never, .fillOnCancel = 2});
    const auto bought = await(next.buy(call, 3, 1.5));
    EXPECT_TRUE(bought.uncertain);
    EXPECT_THAT(bought.message, HasText(lostRecord));
    EXPECT_THAT(bought.message, HasText("of the account's orders, order 1001 still reads Cancel Requested"));
    EXPECT_EQ(holdingOnceAllHasFilled(), 10);
}

TEST_F(LostMarksTest, OnceTheDaysOrdersShowNoneThatCanStillFillTheHoldingSpeaksAgain)
{
    // The old buy's cancel is confirmed after the relaunch, with nothing filled.
    broker.setHolding(call, 10);
    // The cancel becomes final 40 s after it is asked for, and the clock passes that point before
    // the sale begins. The list then shows no order that can still fill, so the holding counts
    // again and the 2 left go to market. One read of the list is enough for that.
    broker.planNextOrder({.cancelDelay = 40s});
    ASSERT_TRUE(buy(3, 1.5).uncertain);
    damage(LiveOrderExecutor::unsettledFileName, clock.now());
    LiveOrderExecutor next = relaunched();
    clock.advance(1min);
    broker.clearRequests();
    broker.planNextOrder({.fills = {{2s, 1}}});
    EXPECT_EQ(saleIn(next), u"Limit $1.23 filled 1/3 · market 2/2 (Filled) · Stop"_s);
    EXPECT_EQ(dayOrderReads(), 1);
    EXPECT_EQ(holdingOnceAllHasFilled(), 10 - 3);

    // The contract's orders need no look again that day, even after another relaunch.
    LiveOrderExecutor again = relaunched();
    broker.clearRequests();
    broker.planNextOrder({.fills = {{2s, 1}}});
    EXPECT_EQ(saleIn(again, 2), u"Limit $1.23 filled 1/2 · market 1/1 (Filled) · Stop"_s);
    EXPECT_EQ(dayOrderReads(), 0);

    // An old placement that went unconfirmed may yet come to be listed, so for a while the list proves nothing.
    beginCase(10);
    broker.script({.method = "POST", .target = orders, .drop = true});
    ASSERT_TRUE(buy(3, 1.5).uncertain);
    broker.clearScript();
    damage(LiveOrderExecutor::unsettledFileName, clock.now());
    LiveOrderExecutor soon = relaunched();
    broker.planNextOrder({.fills = {{2s, 1}}});
    EXPECT_THAT(saleIn(soon), HasText("and one whose placement went unconfirmed may not be listed yet"));
}

TEST_F(LostMarksTest, TheDoubtOutlastsARelaunchThatDayAndEndsWithIt)
{
    broker.setHolding(call, 10);
    broker.planNextOrder({.fills = {{25s, 2}}, .cancelDelay = StandInOrderBook::never});
    ASSERT_TRUE(buy(3, 1.5).uncertain);
    damage(LiveOrderExecutor::unsettledFileName, clock.now());
    notifier.posted.clear();
    // Built and destroyed at once. This first launch sets the damaged file aside, records that the
    // day's marks were lost and raises the alarm. What the second launch knows of the loss comes
    // from that record.
    static_cast<void>(relaunched());
    // The second launch finds a sound file where the damaged one was, and is not alarmed again.
    LiveOrderExecutor second = relaunched();
    EXPECT_EQ(lostAlarms(), 1);
    broker.planNextOrder({.attachDelay = StandInOrderBook::never, .fillOnCancel = 2});
    EXPECT_THAT(saleIn(second), HasText(lostRecord));
    EXPECT_EQ(holdingOnceAllHasFilled(), 10);

    // Nor is the doubt dropped when what keeps it cannot be read.
    damage(UnsettledMarks::lostFileName, clock.now());
    // Now the record of the loss is broken as well. Unreadable and written today, it is itself
    // taken as a sign of doubt: a new alarm names this file, and a sale that ends short is unknown
    // again.
    LiveOrderExecutor third = relaunched();
    EXPECT_EQ(lostAlarms(), 2);
    EXPECT_THAT(notifier.posted.last().body, HasText("live-execution-unsettled-lost.json could not be read ("));
    broker.planNextOrder({.attachDelay = StandInOrderBook::never, .fillOnCancel = 2});
    EXPECT_THAT(saleIn(third), HasText("the record of the day's earlier orders could not be read"));

    // On the next New York day it is gone, with the day orders.
    clock.suspend(24h);
    LiveOrderExecutor later = relaunched();
    EXPECT_EQ(readFile(UnsettledMarks::lostFileName), "[]");
    broker.clearRequests();
    broker.planNextOrder({.fills = {{2s, 1}}});
    EXPECT_EQ(saleIn(later), u"Limit $1.23 filled 1/3 · market 2/2 (Filled) · Stop"_s);
    EXPECT_EQ(dayOrderReads(), 0);
}

TEST_F(LostMarksTest, TheAlarmStandsInTheLogAndTheLastErrorWhileTheDoubtLastsUntilTheLogIsCleared)
{
    broker.setHolding(call, 10);
    loseTheRecordOfAnUnsettledBuy();
    notifier.posted.clear();
    // The alarm is logged under the side ALERT, where orders have BUY or SELL. Counting these
    // entries shows that a second launch does not add another one to the log that it loaded.
    const auto alarmEntries = [](const LiveOrderExecutor& each) {
        return std::ranges::count(each.log(), u"ALERT"_s, &LiveOrderExecutor::LogEntry::side);
    };
    {
        LiveOrderExecutor next = relaunched();
        ASSERT_EQ(lostAlarms(), 1);
        const LiveOrderExecutor::LogEntry entry = next.log().value(0);
        EXPECT_EQ(entry.side, u"ALERT"_s);
        EXPECT_FALSE(entry.ok);
        EXPECT_EQ(entry.detail, lostTitle + u" — "_s + notifier.posted.last().body);
        EXPECT_THAT(entry.detail, HasText("LIVE ORDER RECORD LOST — The record of today's unsettled orders could not "
                                          "be read: live-execution-unsettled.json could not be read ("));
        const auto alarm = next.lastError();
        EXPECT_THAT(alarm.value_or(QString()), HasText("live-execution-unsettled.json could not be read ("));
        EXPECT_EQ(next.lostRecordAlarm(), alarm);
        // As the Signals page does when it first shows.
        await(next.refreshAccounts());
        EXPECT_EQ(next.lastError(), alarm);
    }

    // The second launch raises no notification and writes no second entry, but the alarm stands.
    {
        LiveOrderExecutor second = relaunched();
        EXPECT_EQ(lostAlarms(), 1);
        EXPECT_EQ(alarmEntries(second), 1);
        ASSERT_TRUE(second.lostRecordAlarm());
        EXPECT_EQ(second.lastError(), second.lostRecordAlarm());
        await(second.refreshAccounts());
        EXPECT_EQ(second.lastError(), second.lostRecordAlarm());

        // Cleared by the trader, it is seen: it stays gone after a relaunch, while the doubt stays.
        second.clearLog();
        EXPECT_EQ(second.lostRecordAlarm(), std::nullopt);
    }
    LiveOrderExecutor third = relaunched();
    EXPECT_EQ(third.lastError(), std::nullopt);
    EXPECT_EQ(third.lostRecordAlarm(), std::nullopt);
    EXPECT_EQ(lostAlarms(), 1);
    broker.planNextOrder({.attachDelay = StandInOrderBook::never, .fillOnCancel = 2});
    EXPECT_THAT(saleIn(third), HasText(lostRecord));
    EXPECT_EQ(holdingOnceAllHasFilled(), 10);

    // Not cleared, it goes with the doubt when the New York day ends.
    beginCase(10);
    loseTheRecordOfAnUnsettledBuy();
    LiveOrderExecutor fourth = relaunched();
    ASSERT_TRUE(fourth.lostRecordAlarm());
    clock.suspend(24h);
    EXPECT_EQ(fourth.lostRecordAlarm(), std::nullopt);
    EXPECT_EQ(relaunched().lastError(), std::nullopt);
}

TEST_F(LostMarksTest, WhenBothFilesAreDamagedTheLatestWriteSaysWhoseDayItIs)
{
    // The desk ran on from yesterday: what keeps the doubt was last written then, today's marks since.
    broker.setHolding(call, 10);
    broker.planNextOrder({.fills = {{25s, 2}}, .cancelDelay = StandInOrderBook::never});
    ASSERT_TRUE(buy(3, 1.5).uncertain);
    // With both files unreadable neither can say which day it is about, so the times of their last
    // writes have to. The marks were written today, so the doubt applies to today although the
    // other file is a day old. If the older time won, the sale would read 10 before and after and
    // send 3 more to market.
    writeFile(UnsettledMarks::lostFileName, R"([{"at":)");
    setWritten(UnsettledMarks::lostFileName, clock.now().addDays(-1));
    damage(LiveOrderExecutor::unsettledFileName, clock.now());
    notifier.posted.clear();
    {
        LiveOrderExecutor next = relaunched();
        EXPECT_EQ(lostAlarms(), 1);
        broker.planNextOrder({.attachDelay = StandInOrderBook::never, .fillOnCancel = 2});
        EXPECT_THAT(saleIn(next), HasText("the record of the day's earlier orders could not be read"));
        EXPECT_EQ(holdingOnceAllHasFilled(), 10);
    }

    // A sound record of today's doubt stands beside a damaged file of yesterday's marks.
    writeFile(LiveOrderExecutor::unsettledFileName, "[{");
    setWritten(LiveOrderExecutor::unsettledFileName, clock.now().addDays(-1));
    LiveOrderExecutor again = relaunched();
    broker.planNextOrder({.attachDelay = StandInOrderBook::never, .fillOnCancel = 2});
    EXPECT_THAT(saleIn(again), HasText("the record of the day's earlier orders could not be read"));
}

TEST_F(LostMarksTest, NoDoubtIsKeptWithoutAFileOfTodaysMarks)
{
    // No file yet, as on the first run: nothing was lost.
    broker.setHolding(call, 10);
    {
        LiveOrderExecutor first = relaunched();
        broker.planNextOrder({.fills = {{2s, 1}}});
        EXPECT_EQ(saleIn(first), u"Limit $1.23 filled 1/3 · market 2/2 (Filled) · Stop"_s);
    }
    // A file last written yesterday held yesterday's marks only.
    broker.planNextOrder({.cancelDelay = StandInOrderBook::never});
    ASSERT_TRUE(buy(3, 1.5).uncertain);
    clock.suspend(24h);
    // The file keeps yesterday's time. Its marks could not name a day order that still works, so
    // no alarm is raised, the list of orders is not read, and the sale goes on to market.
    damage(LiveOrderExecutor::unsettledFileName, clock.now().addDays(-1));
    LiveOrderExecutor next = relaunched();
    broker.planNextOrder({.fills = {{2s, 1}}});
    EXPECT_EQ(saleIn(next), u"Limit $1.23 filled 1/3 · market 2/2 (Filled) · Stop"_s);
    EXPECT_EQ(lostAlarms(), 0);
    EXPECT_EQ(dayOrderReads(), 0);
}

TEST_F(LiveOrderExecutorTest, AnOrderLeftWithoutAFinalStatusIsReadAgainOnlyWhenALaterOneEndsShort)
{
    // Its cancel is confirmed 30 s after the buy gave up on it.
    leaveEarlierBuy({.plan = Plan{.cancelDelay = 40s}, .then = 0s});
    broker.setHolding(call, 10);
    // A stop that ends short before then cannot tell what it did.
    broker.planNextOrder({.fills = {{2s, 1}}});
    EXPECT_THAT(sell(3).detail, HasText("1/3 known sold · order 1002 reads Cancelled with 1 filled, and an earlier "
                                        "order of the contract was left without a final status: order 1001, which "
                                        "still reads Cancel Requested with 0 filled"));
    EXPECT_EQ(ordersSent(), 1);

    // One that ends short after it can, though the broker is slow to answer about it, and its limit goes out at once.
    broker.clearRequests();
    broker.script({.method = "GET", .target = u"/orders/1001"_s, .delay = 15s});
    broker.planNextOrder({.fills = {{2s, 1}}});
    const Duration start = clock.uptime();
    // The old order is not asked about before the limit goes out, as the slow reply would hold the
    // stop up by 15 s. It is read once, at the sale's short end, where the answer decides about
    // the rest.
    const auto entry = sell(3, [&] {
        ASSERT_TRUE(clock.advanceUntil([this] { return ordersSent() == 1; }, 1min));
        EXPECT_LT(clock.uptime() - start, 1s);
        EXPECT_TRUE(broker.requests("GET", u"/orders/1001"_s).isEmpty());
    });
    EXPECT_EQ(entry.detail, u"Limit $1.23 filled 1/3 · market 2/2 (Filled) · Stop"_s);
    EXPECT_EQ(broker.requests("GET", u"/orders/1001"_s).size(), 1);
    // The mark is gone with its order.
    EXPECT_EQ(readFile(LiveOrderExecutor::unsettledFileName), "[]");
    EXPECT_EQ(holdingOnceAllHasFilled(), 10 - 1 - 3);
}

TEST_F(LiveOrderExecutorTest, NoBuyGoesOutOnceTheGateClosesDuringItsFirstRead)
{
    broker.script({.target = u"/positions"_s, .delay = 20s});
    gate.setForcedPause(false);
    // The gate is open when the buy starts and closes after 15 s, while the read of the holding
    // takes 20 s. The check made at the start is out of date when the order would go out, so it
    // has to be made again.
    gate.setLeaseDeadline(clock.uptime() + 15s);
    EXPECT_EQ(buy(1, 1.5).message, TradingGate::viewOnlyText);
    EXPECT_EQ(ordersSent(), 0);
}

TEST_F(LiveOrderExecutorTest, ABuyThatWaitedBehindASaleReadsAgainWhatItsStartChecked)
{
    const QString otherAccount = u"5WT00002"_s;
    broker.setAccounts({{StandInBroker::account}, {otherAccount}});
    // A buy that waited behind a sale may find other settings when its turn comes. OFF, another
    // account and view only end it, and DRY RUN turns it into a check. A lower budget cuts the
    // quantity, but a higher one does not raise it above the 3 asked for. A refusal is logged with
    // the quantity and price first asked for.
    struct Case {
        const char* name;
        /// Made while the buy of 3 at 1.50 waits for the sale.
        std::function<void()> change;
        Kind kind = Kind::filled;
        qint64 quantity = 3;
        /// Of a refusal: the outcome and its log entry.
        QString detail;
    };
    // A contract at 1.50 costs 150. A budget of 300 pays for 2 of the 3, and one of 100 for none.
    const Case cases[] = {
        {"nothing changed", [] {}},
        {"switched OFF", [&] { executor.set(&Values::mode, Mode::off); }, Kind::failed, 0,
         u"Live execution was switched OFF while the buy waited"_s},
        {"switched to DRY RUN", [&] { executor.set(&Values::mode, Mode::dryRun); }, Kind::dryRunAccepted},
        {"another account", [&] { executor.set(&Values::accountNumber, otherAccount); }, Kind::failed, 0,
         u"The Tastytrade account was changed while the buy waited"_s},
        {"no account", [&] { executor.set(&Values::accountNumber, std::nullopt); }, Kind::failed, 0,
         u"The Tastytrade account was changed while the buy waited"_s},
        {"view only", [&] { gate.setForcedPause(true); }, Kind::failed, 0, TradingGate::viewOnlyText},
        {"budget raised", [&] { executor.set(&Values::maxDollarsPerTrade, 5000); }},
        {"budget lowered", [&] { executor.set(&Values::maxDollarsPerTrade, 300); }, Kind::filled, 2},
        {"budget lowered below one contract", [&] { executor.set(&Values::maxDollarsPerTrade, 100); }, Kind::failed, 0,
         u"One contract at $1.50 is over the budget"_s},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        beginCase(10);
        gate.setForcedPause(false);
        executor.set(&Values::accountNumber, StandInBroker::account);
        executor.set(&Values::maxDollarsPerTrade, 1000);
        executor.set(&Values::mode, Mode::live);
        // A stop's limit rests until its time-out, and then the rest fills at market.
        broker.planNextOrder({});
        broker.planNextOrder({.fills = {{}}});
        broker.planNextOrder({.fills = {{}}});
        const qsizetype before = broker.orders().size();
        startSale(3);
        ASSERT_TRUE(clock.advanceUntil([this] { return ordersSent() == 1; }, 1min));
        clock.advance(2s);
        auto bought = executor.buy(call, 3, 1.5);
        clock.advance(1s);
        each.change();

        const auto outcome = await(std::move(bought));
        EXPECT_EQ(std::tie(outcome.kind, outcome.quantity), std::tie(each.kind, each.quantity));
        const bool placed = each.kind == Kind::filled;
        EXPECT_EQ(buysPlaced(before), placed ? 1 : 0);
        EXPECT_EQ(broker.requests("POST", u"/dry-run"_s).size(), each.kind == Kind::dryRunAccepted ? 1 : 0);
        const auto logged = std::ranges::find(executor.log(), u"BUY"_s, &LiveOrderExecutor::LogEntry::side);
        ASSERT_NE(logged, executor.log().end());
        const LiveOrderExecutor::LogEntry entry = *logged;
        if (each.kind == Kind::failed) {
            EXPECT_EQ(outcome.message, each.detail);
            EXPECT_EQ(std::tie(entry.detail, entry.quantity, entry.price, entry.ok),
                      std::tuple(each.detail, 3, 1.5, false));
        } else {
            EXPECT_EQ(std::tie(entry.quantity, entry.ok), std::tuple(each.quantity, true));
        }
    }
}

TEST_F(LiveOrderExecutorTest, ABuyKeepsToABudgetLoweredWhileItReadsTheHolding)
{
    // The broker takes 5 s to answer the buy's first read of the holding.
    beginCase(0);
    broker.planNextOrder({.fills = {{}}});
    broker.script({.method = "GET", .target = u"/positions"_s, .delay = 5s});
    auto bought = executor.buy(call, 3, 1.5);
    // At 2 s the read is under way, so the new budget arrives after the check at the start and
    // before the order. 300 pays for 2 at 150 each.
    clock.advance(2s);
    executor.set(&Values::maxDollarsPerTrade, 300);
    EXPECT_EQ(await(std::move(bought)).quantity, 2);
    EXPECT_EQ(broker.orders().last().quantity, 2);
}

TEST_F(LiveOrderExecutorTest, ABuyIsNotSentOnAPriceAMinuteOld)
{
    // The sale's limit may rest for 90 s, longer than the buy's price is good for. The buy gives
    // up 60 s after it was asked for, give or take a quarter second, and the sale runs on to its
    // own end.
    executor.set(&Values::exitTimeoutSeconds, 90);
    beginCase(10);
    broker.planNextOrder({});
    startSale(3);
    ASSERT_TRUE(clock.advanceUntil([this] { return ordersSent() == 1; }, 1min));
    clock.advance(1s);
    const Duration start = clock.uptime();
    const auto outcome = buy(1, 1.5);
    EXPECT_GE(clock.uptime() - start, 60s);
    EXPECT_LT(clock.uptime() - start, 60s + 250ms);
    const QString detail = u"Not sent within 60s at $1.50 — a sale of the contract still runs, not chasing"_s;
    EXPECT_EQ(std::tie(outcome.kind, outcome.message), std::tuple(Kind::failed, detail));
    EXPECT_EQ(latestDetail(), detail);
    EXPECT_TRUE(clock.advanceUntil([this] { return executor.log().first().side == u"SELL"; }, 10min));
    EXPECT_EQ(buysPlaced(), 0);

    // The machine sleeps while the buy reads the holding.
    beginCase(10);
    broker.script({.target = u"/positions"_s, .delay = 2s});
    auto bought = executor.buy(call, 1, 1.5);
    clock.advance(1s);
    // The hour of sleep counts toward the buy's 60 s. When it goes on after the read its price is
    // an hour old, and the order is not sent although no sale stands in the way.
    clock.suspend(1h);
    EXPECT_EQ(await(std::move(bought)).message,
              u"Not sent within 60s at $1.50 — the price is old by now, not chasing"_s);
    EXPECT_EQ(buysPlaced(), 0);
}

TEST_F(LiveOrderExecutorTest, ARetryOnACoarserStepReadsAgainWhatAllowedTheOrder)
{
    const QString otherAccount = u"5WT00002"_s;
    broker.setAccounts({{StandInBroker::account}, {otherAccount}});
    broker.setPriceStepCents(5);
    const QString refused =
        u"HTTP 422: One or more preflight checks failed · Price must be in increments of $0.05 · "_s;
    // The broker takes 2 s to refuse 1.53, and the change comes in the middle of that. Before 1.55
    // goes out, what allowed the first order is asked again. A real buy switched to DRY RUN ends
    // as a check, but a buy that began as a check does not become a real order when the mode goes
    // to LIVE.
    struct Case {
        const char* name;
        Mode startsIn;
        /// Made while the broker takes its time to refuse the first order at 1.53.
        std::function<void()> change;
        Kind kind;
        /// After the refusal that is the same for all.
        QString why;
        /// Dry runs sent.
        qsizetype checked = 0;
    };
    const Case cases[] = {
        {"nothing changed", Mode::live, [] {}, Kind::filled},
        {"switched OFF", Mode::live, [&] { executor.set(&Values::mode, Mode::off); }, Kind::failed,
         u"Live execution was switched OFF while the buy waited"_s},
        {"switched to DRY RUN",
         Mode::live,
         [&] { executor.set(&Values::mode, Mode::dryRun); },
         Kind::dryRunAccepted,
         {},
         1},
        {"another account", Mode::live, [&] { executor.set(&Values::accountNumber, otherAccount); }, Kind::failed,
         u"The Tastytrade account was changed while the buy waited"_s},
        {"view only", Mode::live, [&] { gate.setForcedPause(true); }, Kind::failed, TradingGate::viewOnlyText},
        {"a sale of the contract begins", Mode::live, [&] { startSale(3); }, Kind::failed,
         u"A sale of the contract began while the buy waited"_s},
        {"a dry run switched to LIVE",
         Mode::dryRun,
         [&] { executor.set(&Values::mode, Mode::live); },
         Kind::dryRunAccepted,
         {},
         2},
        {"a dry run switched OFF", Mode::dryRun, [&] { executor.set(&Values::mode, Mode::off); }, Kind::failed,
         u"Live execution was switched OFF while the buy waited"_s, 1},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        beginCase(10);
        gate.setForcedPause(false);
        executor.set(&Values::accountNumber, StandInBroker::account);
        executor.set(&Values::mode, each.startsIn);
        broker.planNextOrder({.fills = {{}}});
        broker.script({.method = "POST", .target = orders, .delay = 2s});
        const qsizetype before = broker.orders().size();
        auto bought = executor.buy(call, 3, 1.53);
        ASSERT_TRUE(clock.advanceUntil([this] { return ordersSent() == 1; }, 1min));
        clock.advance(1s);
        each.change();

        const auto outcome = await(std::move(bought));
        EXPECT_EQ(outcome.kind, each.kind);
        // A real order that the broker refused holds nothing there, nor does a check in place of its retry.
        EXPECT_EQ(outcome.sent, each.kind == Kind::filled);
        if (each.kind == Kind::failed) {
            const QString prefix = each.startsIn == Mode::live ? u"Live order failed: "_s : u"Dry run rejected: "_s;
            EXPECT_EQ(outcome.message, prefix + refused + each.why);
        }
        EXPECT_EQ(broker.requests("POST", u"/dry-run"_s).size(), each.checked);
        EXPECT_EQ(buysPlaced(before), each.kind == Kind::filled ? 1 : 0);
        if (each.kind != Kind::failed)
            EXPECT_EQ(executor.log().first().price, 1.55);
        // Lets the sale that one of the cases starts run to its end before the next case resets
        // the broker.
        clock.advance(10min);
    }
}

TEST_F(LiveOrderExecutorTest, WhatAllowedABuyIsReadAgainAfterEachOfItsWaitsWhoeverCheckedIt)
{
    // Crosses the waits that a buy can go through with three changes that end it. In each pair the
    // buy must come back failed with nothing bought, and within 15 s, although a resting order
    // could wait for 60 s.
    struct Wait {
        const char* name;
        /// Sets up a wait of 5 s.
        std::function<void()> arrange;
        /// Real orders that reach the broker, the buy's and a sale's.
        qsizetype posted = 0;
        /// The broker may hold the buy's order: it went out and was not refused.
        bool sent = false;
        bool resting = false;
        /// The sale that the buy waited for sold 3.
        bool sold = false;
        /// Dry runs sent.
        qsizetype checked = 0;
    };
    struct Change {
        const char* name;
        /// Made 2 s into the wait.
        std::function<void()> make;
        QString says;
    };
    std::optional<QString> unwanted;
    bool askedResting = false;
    // Stands for the caller's own check, which the executor asks during its waits. An empty answer
    // means go on, and a text is the reason to stop. The argument tells whether the order is
    // resting at the broker; it may be true in the wait at the broker and in none of the others.
    const auto callerCheck = [&](bool resting) {
        askedResting = askedResting || resting;
        return unwanted;
    };
    const Wait waits[] = {
        {"behind a sale",
         [&] {
             broker.planNextOrder({.fills = {{5s}}});
             startSale(3);
         },
         1, false, false, true},
        {"before a retry on the price step",
         [&] {
             broker.script({.method = "POST", .target = orders, .delay = 5s});
             broker.refuseNextOrder(u"Bad TICK size"_s);
         },
         1},
        {"before an order is sent again after a 401",
         [&] {
             // The token is made ready beforehand, so that the delayed token request is the one
             // that follows the 401 and not one before the order.
             await(api.ensureAccessToken());
             broker.script({.method = "POST", .target = orders, .reply = Reply{401}});
             broker.script({.target = u"/oauth/token"_s, .delay = 5s});
         },
         1},
        {"for a dry run's reply",
         [&] {
             executor.set(&Values::mode, Mode::dryRun);
             broker.script({.target = u"/dry-run"_s, .delay = 5s});
         },
         0, false, false, false, 1},
        {"for the token's renewal before the order's first send", [&] { letTheTokenFallDueDuringTheHoldingRead(); }},
        {"for the token's renewal before a dry run's first send",
         [&] {
             // A dry run reads no holding: the token is due as it begins.
             executor.set(&Values::mode, Mode::dryRun);
             await(api.ensureAccessToken(true));
             clock.advance(841s);
             broker.script({.target = u"/oauth/token"_s, .delay = 5s});
         }},
        {"while the order rests", [&] { broker.planNextOrder({}); }, 1, true, true},
    };
    const Change changes[] = {
        {"its caller no longer wants it", [&] { unwanted = u"Auto-buy was switched off"_s; },
         u"Auto-buy was switched off"_s},
        {"Live switched off", [&] { executor.set(&Values::mode, Mode::off); },
         u"Live execution was switched OFF while the buy waited"_s},
        {"view only", [&] { gate.setForcedPause(true); }, TradingGate::viewOnlyText},
    };
    for (const Wait& wait : waits) {
        for (const Change& change : changes) {
            SCOPED_TRACE(qformat("{}, {}", wait.name, change.name).toStdString());
            beginCase(10);
            gate.setForcedPause(false);
            executor.set(&Values::mode, Mode::live);
            unwanted.reset();
            askedResting = false;
            wait.arrange();
            const qsizetype before = broker.orders().size();
            const Duration start = clock.uptime();
            auto bought = executor.buy(call, 3, 2.53, callerCheck);
            clock.advance(2s);
            change.make();

            const auto outcome = await(std::move(bought));
            EXPECT_EQ(std::tie(outcome.kind, outcome.quantity, outcome.sent), std::tuple(Kind::failed, 0, wait.sent));
            EXPECT_THAT(outcome.message, HasText(change.says.toUtf8()));
            EXPECT_LT(clock.uptime() - start, 15s);
            EXPECT_EQ(askedResting, wait.resting);
            EXPECT_EQ(ordersSent() - broker.requests("POST", u"/dry-run"_s).size(), wait.posted);
            EXPECT_EQ(broker.requests("POST", u"/dry-run"_s).size(), wait.checked);
            EXPECT_EQ(buysPlaced(before), wait.resting ? 1 : 0);
            EXPECT_EQ(broker.holding(call), wait.sold ? 7 : 10);
            EXPECT_TRUE(std::ranges::none_of(executor.log(), [](const LiveOrderExecutor::LogEntry& entry) {
                return entry.side == u"BUY" && entry.ok;
            }));
        }
    }
}

TEST_F(LiveOrderExecutorTest, NoOrderGoesOutAfterTheTokensRenewalOnceWhatAllowedItStopsHolding)
{
    // A buy switched to DRY RUN 2 s into the renewal.
    beginCase(10);
    letTheTokenFallDueDuringTheHoldingRead();
    auto bought = executor.buy(call, 3, 1.5);
    // 1 s for the read of the holding, then 2 s into the 5 s of the renewal. The order is prepared
    // but not sent, so the switch can still stop it. At this point DRY RUN ends the buy, where a
    // buy still waiting behind a sale would have turned into a check.
    clock.advance(1s + 2s);
    executor.set(&Values::mode, Mode::dryRun);
    const QString dryRun = u"Live execution was switched to DRY RUN while the buy waited"_s;
    const auto outcome = await(std::move(bought));
    EXPECT_EQ(std::tie(outcome.kind, outcome.message, outcome.sent), std::tuple(Kind::failed, dryRun, false));
    EXPECT_EQ(std::tie(executor.log().first().detail, executor.log().first().quantity), std::tuple(dryRun, 3));
    EXPECT_EQ(ordersSent(), 0);

    // A sale's limit, from a device made view only 2 s into the renewal.
    beginCase(10);
    executor.set(&Values::mode, Mode::live);
    letTheTokenFallDueDuringTheHoldingRead();
    EXPECT_EQ(sell(3,
                   [&] {
                       clock.advance(1s + 2s);
                       gate.setForcedPause(true);
                   })
                  .detail,
              TradingGate::viewOnlyText + u" (Stop)"_s);
    EXPECT_EQ(ordersSent(), 0);
    EXPECT_EQ(notifier.titles(), QStringList{u"LIVE SELL NOT SENT · SPY 251121C00450000"_s});

    // Its market order for the rest, whose renewal comes after the limit order's last read.
    beginCase(10);
    gate.setForcedPause(false);
    broker.planNextOrder({.fills = {{2s, 1}}});
    const auto entry = sell(3, [&] {
        ASSERT_TRUE(clock.advanceUntil([this] { return !broker.requests("DELETE", orders).isEmpty(); }, 1min));
        const QString limitOrder = qformat("/orders/{}", broker.orders().last().id);
        const auto reads = [&] { return broker.requests("GET", limitOrder).size(); };
        // After the cancel the order is read once until it is final, and then four times for late fills. The last of
        // them takes 2 s, and meanwhile the machine sleeps and the token falls due.
        const qsizetype cancelledAt = reads();
        // Four reads pass and the fifth is held: one that finds the order final and three of the
        // four for late fills come before it. The sleep of 15 min lets the token fall due in the
        // meantime, so the market order has to renew it before it can go out.
        broker.script({.method = "GET", .target = limitOrder, .skip = 4, .delay = 2s});
        ASSERT_TRUE(clock.advanceUntil([&] { return reads() == cancelledAt + 5; }, 1min));
        clock.suspend(15min);
        broker.script({.target = u"/oauth/token"_s, .delay = 5s});
        clock.advance(2s + 2s);
        ASSERT_EQ(broker.requests().last().target, u"/oauth/token"_s);
        gate.setForcedPause(true);
    });
    EXPECT_EQ(entry.detail, u"Limit $1.23 filled 1/3 · market not sent: "_s + TradingGate::viewOnlyText + u" · Stop"_s);
    EXPECT_EQ(ordersSent(), 1);
    EXPECT_EQ(notifier.titles().last(), u"LIVE SELL INCOMPLETE · SPY 251121C00450000"_s);
    EXPECT_EQ(holdingOnceAllHasFilled(), 9);
}

TEST_F(LiveOrderExecutorTest, ABudgetLoweredDuringARefreshOrACheckIsReadBeforeTheOrderGoesAgainOrIsBooked)
{
    const std::pair<const char*, std::function<void()>> waits[] = {
        {"before an order is sent again after a 401",
         [&] {
             await(api.ensureAccessToken());
             broker.script({.method = "POST", .target = orders, .reply = Reply{401}});
             broker.script({.target = u"/oauth/token"_s, .delay = 5s});
         }},
        {"for a dry run's reply",
         [&] {
             executor.set(&Values::mode, Mode::dryRun);
             broker.script({.target = u"/dry-run"_s, .delay = 5s});
         }},
    };
    for (const auto& [name, arrange] : waits) {
        SCOPED_TRACE(name);
        beginCase(10);
        executor.set(&Values::mode, Mode::live);
        executor.set(&Values::maxDollarsPerTrade, 1000);
        arrange();
        // Three at 2.53 cost 759, over the new budget of 300. One contract would fit, but the
        // order or check has already gone out for 3, so the buy is given up and not cut down,
        // unlike a buy whose first order is still to be sent.
        auto bought = executor.buy(call, 3, 2.53);
        clock.advance(2s);
        executor.set(&Values::maxDollarsPerTrade, 300);

        const auto outcome = await(std::move(bought));
        EXPECT_EQ(std::tie(outcome.kind, outcome.sent), std::tuple(Kind::failed, false));
        EXPECT_THAT(outcome.message, HasText("The budget per trade was lowered while the buy waited"));
        EXPECT_EQ(ordersSent(), 1);
        EXPECT_TRUE(broker.orders().isEmpty());
        EXPECT_FALSE(executor.log().first().ok);
    }
}

TEST_F(LiveOrderExecutorTest, ABuyThatStopsBeingWantedWhileItRestsBooksWhatFilled)
{
    std::optional<QString> unwanted;
    // One contract fills at 1 s and the caller drops out at 3 s; the cancel has to follow within
    // another second. The contract bought belongs to the account, so the outcome is a fill of 1
    // and not a failure. The reason for stopping becomes the message when nothing has filled, as
    // in the second half.
    broker.planNextOrder({.fills = {{1s, 1}}});
    auto bought = executor.buy(call, 3, 1.5, [&](bool) { return unwanted; });
    clock.advance(3s);
    unwanted = u"The alerter sold while the order rested"_s;
    const auto outcome = await(std::move(bought));
    EXPECT_EQ(std::tie(outcome.kind, outcome.quantity, outcome.sent), std::tuple(Kind::filled, 1, true));
    EXPECT_EQ(latestDetail(), u"Filled 1/3 · order 1001 · Cancelled"_s);
    EXPECT_LE(broker.orders().first().cancelledAt.value_or(1h) - broker.orders().first().placedAt, 4s);

    // Nothing filled: the reason is the outcome.
    unwanted.reset();
    broker.planNextOrder({});
    bought = executor.buy(call, 3, 1.5, [&](bool) { return unwanted; });
    clock.advance(3s);
    unwanted = u"The alerter sold while the order rested"_s;
    EXPECT_EQ(await(std::move(bought)).message,
              u"No fill at $1.50 — cancelled · The alerter sold while the order rested"_s);
}

TEST_F(LiveOrderExecutorTest, ARestingBuyIsCutWithinASecondWhateverReadOfItsOrderIsUnderWay)
{
    std::optional<QString> unwanted;
    // The order's first read is held for 7 or 15 s, and the change comes at 2 s. An executor that
    // looked at the caller, the mode or the gate just between reads would notice at 7 s or later.
    // Here the cancel has to go out between 2 and 3 s after the placement, long before the fill
    // planned for 8 s.
    struct Change {
        const char* name;
        /// Made 2 s after the placement, while the order's first read is held.
        std::function<void()> make;
        QString detail;
        int timeout = 60;
    };
    const Change changes[] = {
        {"its caller no longer wants it", [&] { unwanted = u"Auto-buy was switched off while the order rested"_s; },
         u"No fill at $1.50 — cancelled · Auto-buy was switched off while the order rested"_s},
        {"Live switched off", [&] { executor.set(&Values::mode, Mode::off); },
         u"No fill at $1.50 — cancelled · Live execution was switched OFF while the buy waited"_s},
        {"switched to DRY RUN", [&] { executor.set(&Values::mode, Mode::dryRun); },
         u"No fill at $1.50 — cancelled · Live execution was switched to DRY RUN while the buy waited"_s},
        {"view only", [&] { gate.setForcedPause(true); },
         u"No fill at $1.50 — cancelled · "_s + TradingGate::viewOnlyText},
        {"a sale of the contract begins", [&] { startSale(3); },
         u"No fill at $1.50 — cancelled for a sale of the contract"_s},
        {"its time is up", [] {}, u"No fill within 2s at $1.50 — cancelled, not chasing"_s, 2},
    };
    for (const Duration read : {7s, 15s}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(qformat("a read of {} s, {}", read.count() / 1000, change.name).toStdString());
            beginCase(10);
            gate.setForcedPause(false);
            executor.set(&Values::mode, Mode::live);
            executor.set(&Values::entryTimeoutSeconds, change.timeout);
            unwanted.reset();
            // It would fill 6 s after the change.
            broker.planNextOrder({.fills = {{8s, 1}}});
            broker.script({.method = "GET", .target = u"/orders/"_s, .delay = read});
            const qsizetype before = broker.orders().size();
            auto bought = executor.buy(call, 1, 1.5, [&](bool) { return unwanted; });
            clock.advance(2s);
            change.make();

            const auto outcome = await(std::move(bought));
            EXPECT_EQ(std::tie(outcome.kind, outcome.message, outcome.sent),
                      std::tuple(Kind::failed, change.detail, true));
            const auto order = broker.orders().value(before);
            ASSERT_TRUE(order.isBuy && order.cancelledAt);
            EXPECT_GE(*order.cancelledAt - order.placedAt, 2s);
            EXPECT_LE(*order.cancelledAt - order.placedAt, 3s);
            EXPECT_EQ(order.filled(), 0);
            clock.advance(10min);
        }
    }

    // A fill that races the cut is booked.
    beginCase(10);
    executor.set(&Values::entryTimeoutSeconds, 60);
    broker.planNextOrder({.fillOnCancel = 1});
    broker.script({.method = "GET", .target = u"/orders/"_s, .delay = 15s});
    unwanted.reset();
    auto bought = executor.buy(call, 3, 1.5, [&](bool) { return unwanted; });
    clock.advance(2s);
    unwanted = u"Auto-buy was switched off while the order rested"_s;
    const auto outcome = await(std::move(bought));
    EXPECT_EQ(std::tie(outcome.kind, outcome.quantity, outcome.sent), std::tuple(Kind::filled, 1, true));
    const auto order = broker.orders().last();
    EXPECT_EQ(latestDetail(), qformat("Filled 1/3 · order {} · Cancelled", order.id));
    EXPECT_LE(order.cancelledAt.value_or(1h) - order.placedAt, 3s);
    EXPECT_EQ(holdingOnceAllHasFilled(), 11);
}

TEST_F(LiveOrderExecutorTest, ASaleCancelsItsLimitAtItsTimeOutWhateverReadOfItIsUnderWay)
{
    beginCase(10);
    // Its limit rests, and its read at 10 s takes 15 s.
    broker.planNextOrder({});
    broker.script({.method = "GET", .target = u"/orders/"_s, .skip = 10, .delay = 15s});
    EXPECT_EQ(sell(3).detail, u"Limit $1.23 filled 0/3 · market 3/3 (Filled) · Stop"_s);
    // The held read would end at about 25 s. The cancel must fall at exactly 20 s, the sale's
    // time-out, and the market order must be placed before 25 s, so neither waits for that reply.
    const auto limit = broker.orders().first();
    EXPECT_EQ(limit.cancelledAt.value_or(1h) - limit.placedAt, 20s);
    EXPECT_LT(broker.orders().last().placedAt - limit.placedAt, 25s);
}

TEST_F(LiveOrderExecutorTest, ARetryOnThePriceStepKeepsTheBoundOfABuyBehindSales)
{
    // The sale's limit may rest for 55 s and fills at 50 s, so the buy behind it still goes out
    // within its own 60 s. The refusal comes 15 s later, at about 65 s. A retry at 2.55 would suit
    // the price step, but the age of the price is counted from the buy's start and not from its
    // first order.
    executor.set(&Values::exitTimeoutSeconds, 55);
    beginCase(10);
    broker.planNextOrder({.fills = {{50s}}});
    startSale(3);
    ASSERT_TRUE(clock.advanceUntil([this] { return ordersSent() == 1; }, 1min));
    // The buy goes out some 50 s after its start, and its refusal takes 15 s.
    broker.script({.method = "POST", .target = orders, .delay = 15s});
    broker.refuseNextOrder(u"Bad TICK size"_s);
    const auto outcome = buy(1, 2.53);
    EXPECT_THAT(outcome.message, HasText("Bad TICK size · Not sent again within 60s — the price is old by now"));
    EXPECT_EQ(ordersSent(), 2);
    EXPECT_EQ(buysPlaced(), 0);
}

// A sale asks the gate again before a further order, and the title tells the trader how far it
// got: NOT SENT if the limit did not go out, INCOMPLETE if some were sold and the rest still has
// to be closed by hand.
TEST_F(LiveOrderExecutorTest, ASaleSendsNoFurtherOrderOnceTheGateClosesDuringItsWaits)
{
    // While it reads the holding.
    beginCase(10);
    broker.script({.target = u"/positions"_s, .delay = 10s});
    gate.setLeaseDeadline(clock.uptime() + 5s);
    EXPECT_EQ(sell(3).detail, TradingGate::viewOnlyText + u" (Stop)"_s);
    EXPECT_EQ(ordersSent(), 0);
    EXPECT_EQ(notifier.titles(), QStringList{u"LIVE SELL NOT SENT · SPY 251121C00450000"_s});

    // While its limit order waits: the rest does not go to market.
    beginCase(10);
    broker.planNextOrder({.fills = {{2s, 1}}});
    gate.setLeaseDeadline(clock.uptime() + 10s);
    // One contract is sold at 2 s, the lease ends at 10 s, and the limit runs on to its time-out.
    // The entry books the 1 that was sold but is not ok, and the notification is critical and
    // names the 2 that are left.
    const auto rest = sell(3);
    EXPECT_EQ(rest.detail, u"Limit $1.23 filled 1/3 · market not sent: "_s + TradingGate::viewOnlyText + u" · Stop"_s);
    EXPECT_EQ(std::tie(rest.quantity, rest.price, rest.ok), std::tuple(1, 1.23, false));
    EXPECT_EQ(
        notifier.posted.last(),
        (Notifier::Notification{u"LIVE SELL INCOMPLETE · SPY 251121C00450000"_s,
                                u"This device is view only — close 2 × SPY 251121C00450000 in Tastytrade."_s, true}));
    EXPECT_EQ(ordersSent(), 1);
    EXPECT_EQ(holdingOnceAllHasFilled(), 9);

    // While the broker takes its time to refuse the limit for its price step.
    beginCase(10);
    broker.setPriceStepCents(5);
    broker.script({.method = "POST", .target = orders, .delay = 2s});
    gate.setLeaseDeadline(clock.uptime() + 1s);
    EXPECT_EQ(sell(3).detail, u"SELL FAILED — check Tastytrade now: HTTP 422: One or more preflight checks failed · "
                              "Price must be in increments of $0.05 · "_s
                                  + TradingGate::viewOnlyText + u" · Stop"_s);
    EXPECT_EQ(ordersSent(), 1);
}

// A 401 means that the order was not taken, so it may go again with a new token. The gate is asked
// once more after the refresh. If nothing changes there are 2 requests and the 3 are sold; if the
// device has become view only there is 1 request and the 3 are still held.
TEST_F(LiveOrderExecutorTest, ASaleGoesAgainAfterA401OnlyWhileTheDeviceMayTrade)
{
    for (const bool lapses : {false, true}) {
        SCOPED_TRACE(lapses ? "the device is made view only during the token's refresh" : "nothing changes");
        beginCase(3);
        gate.setForcedPause(false);
        await(api.ensureAccessToken());
        broker.script({.method = "POST", .target = orders, .reply = Reply{401}});
        broker.script({.target = u"/oauth/token"_s, .delay = 5s});
        broker.planNextOrder({.fills = {{}}});
        const auto entry = sell(3, [&] {
            clock.advance(2s);
            gate.setForcedPause(lapses);
        });
        EXPECT_EQ(ordersSent(), lapses ? 1 : 2);
        EXPECT_EQ(broker.holding(call), lapses ? 3 : 0);
        EXPECT_EQ(entry.detail.endsWith(TradingGate::viewOnlyText + u" · Stop"_s), lapses)
            << entry.detail.toStdString();
    }
}

TEST_F(LiveOrderExecutorTest, ARaisedLimitStaysWithinTheBudget)
{
    broker.setPriceStepCents(5);
    executor.set(&Values::maxDollarsPerTrade, 100);
    // 100 dollars pay for 3 at 33 each. The broker's step then raises the limit to 0.35, at which
    // 3 would cost 105, so 2 are bought.
    ASSERT_EQ(executor.quantityForLimit(0.33), 3);
    EXPECT_EQ(buy(3, 0.33).quantity, 2);
    EXPECT_EQ(broker.orders().last().limit, 0.35);

    executor.set(&Values::maxDollarsPerTrade, 70);
    // In floating point 0.07 × 100 comes out a hair above 7, and cutting off 70 divided by it
    // would give 9.
    EXPECT_EQ(executor.quantityForLimit(0.07), 10);

    // 33 dollars pay for one contract at 0.33 but not at 0.35. The retry is not sent, and the
    // broker's list still holds just the order from the first part.
    executor.set(&Values::maxDollarsPerTrade, 33);
    EXPECT_THAT(buy(1, 0.33).message, HasText("one contract at $0.35 is over the budget"));
    EXPECT_EQ(broker.orders().size(), 1);
}

TEST(PriceSteps, ASaleIsOfferedAtTheBidOrBelowTheReferenceOnItsStep)
{
    // A bid is cut down to its step: 1.237 gives 1.23, and 3.07, above 3 dollars, gives 3.05. The
    // lowest limit is 0.01, and 0.29 must not slip to 0.28 through float noise. Without a bid, or
    // with a bid of 0, the limit lies 10% below the reference: 2 gives 1.80 and 4 gives 3.60.
    const std::tuple<std::optional<double>, double, double> cases[] = {
        {1.237, 9, 1.23}, {3.07, 9, 3.05},         {2.999, 9, 2.99}, {0.004, 9, 0.01},
        {0.29, 9, 0.29},  {std::nullopt, 2, 1.80}, {0.0, 4, 3.60},
    };
    for (const auto& [bid, reference, limit] : cases)
        EXPECT_EQ(PriceSteps::saleLimit(bid, reference), limit);
    // Lowering 0.03 to a multiple of 5 cents would give 0, which is no price, so 0.05 is the
    // floor.
    EXPECT_EQ(PriceSteps::loweredToCoarseStep(0.03), 0.05);
    EXPECT_EQ(PriceSteps::raisedToCoarseStep(2.55), 2.55);
}

TEST_F(LiveOrderExecutorTest, ASaleGoesToTheBidThenToMarketInEveryMode)
{
    // Sales go out whatever the mode, so a position can be closed while live buying is OFF. The
    // account holds 3 and 4 are asked for, so 3 are sold. The bid of 1.23 is refused for the step
    // of 5 cents and goes down to 1.20, where a buy's limit would go up.
    executor.set(&Values::mode, Mode::off);
    broker.setHolding(call, 3);
    broker.setPriceStepCents(5);
    broker.planNextOrder({.fills = {{3s, 1}}});
    const auto entry = sell(4);
    EXPECT_EQ(entry.detail, u"Limit $1.20 filled 1/3 · market 2/2 (Filled) · Stop"_s);
    EXPECT_EQ(std::tie(entry.quantity, entry.price, entry.ok), std::tuple(3, 1.2, true));
    EXPECT_EQ(notifier.posted.last(),
              (Notifier::Notification{u"LIVE SELL · SPY 251121C00450000"_s, u"Sold 3/3 · Stop"_s}));
    EXPECT_EQ(broker.holding(call), 0);
}

TEST_F(LiveOrderExecutorTest, SalesOfOneContractRunInTurn)
{
    broker.setHolding(call, 3);
    broker.planNextOrder({.fills = {{.after = 5s}}});
    // The three sales are started at once, and each reads the holding when its turn comes: 3 held
    // and 2 sold, 1 held and 1 sold, then nothing left. Side by side they would each have seen 3
    // and asked for 6 together. The first sale is at index 2, as the log is newest first.
    for (int sale = 0; sale < 3; ++sale)
        startSale(2);
    clock.advance(1min);
    ASSERT_EQ(executor.log().size(), 3);
    EXPECT_EQ(executor.log()[2].detail, u"Limit $1.23 filled 2/2 · Stop"_s);
    EXPECT_EQ(executor.log()[1].detail, u"Limit $1.23 filled 1/1 · Stop"_s);
    EXPECT_EQ(executor.log()[0].detail, u"Account holds 0 — nothing to sell (Stop)"_s);
}

// The titles tell the failures apart: INCOMPLETE when orders were sent and contracts remain,
// FAILED when a request failed or the broker refused the order, NOT SENT when the device may not
// trade, in which case no request is made at all.
TEST_F(LiveOrderExecutorTest, ASaleThatLeavesContractsBehindSaysSo)
{
    broker.setHolding(call, 3);
    broker.planNextOrder({.endsAs = u"Rejected"_s});
    broker.planNextOrder({.fills = {{.quantity = 1}}});
    EXPECT_EQ(sell(3).detail, u"Limit $1.23 filled 0/3 (Rejected) · market 1/3 (Cancelled) · Stop"_s);

    broker.script({.target = u"/positions"_s, .reply = Reply{500, "down"}});
    EXPECT_EQ(sell(2).detail, u"SELL FAILED — check Tastytrade now: HTTP 500: down · Stop"_s);
    EXPECT_TRUE(notifier.posted.last().critical);
    broker.refuseNextOrder(u"Halted"_s);
    EXPECT_THAT(sell(2).detail, HasText("Halted"));

    broker.clearRequests();
    gate.setForcedPause(true);
    EXPECT_EQ(sell(2).detail, TradingGate::viewOnlyText + u" (Stop)"_s);
    EXPECT_TRUE(broker.requests().isEmpty());
    EXPECT_TRUE(notifier.posted.last().critical);
    EXPECT_EQ(notifier.titles().replaceInStrings(u" · SPY 251121C00450000", u"").join(u", "),
              u"LIVE SELL INCOMPLETE, LIVE SELL FAILED, LIVE SELL FAILED, LIVE SELL NOT SENT"_s);
}

TEST_F(LiveOrderExecutorTest, TheRestGoesToMarketOnlyIfTheHoldingDoesNotContradictTheOrder)
{
    beginCase(10);
    // The order says 0 of 3 while the account has 2 fewer. By the order's word 3 more would go to
    // market, 5 in all, and the broker would not stop that, as 10 were held. So nothing more is
    // sent and 8 remain.
    broker.planNextOrder({.attachDelay = StandInOrderBook::never, .fillOnCancel = 2});
    EXPECT_THAT(sell(3).detail, HasText("order 1001 reads Cancelled with 0 filled, but 2 left the account"));
    EXPECT_TRUE(alertedUnknown());
    EXPECT_EQ(holdingOnceAllHasFilled(), 8);

    beginCase(10);
    broker.planNextOrder({.attachDelay = 2s, .fillOnCancel = 2});
    broker.script({.target = u"/positions"_s, .skip = 1, .reply = Reply{500}});
    EXPECT_EQ(sell(3).detail, u"Limit $1.23 filled 2/3 · market 1/1 (Filled) · Stop"_s);

    // So is the market order's.
    beginCase(10);
    // The limit sells 1 and expires, so 2 go to market as order 1005, whose own fill of 1 stays
    // unseen. The doubt is now about this second order: 1 is known to be sold, 8 are left in the
    // account, and no third order follows.
    broker.planNextOrder({.fills = {{0s, 1}}, .endsAs = u"Expired"_s, .endsAfter = 1s});
    broker.planNextOrder({.attachDelay = StandInOrderBook::never, .fillOnCancel = 1});
    EXPECT_THAT(sell(3).detail, HasText("1/3 known sold · order 1005 reads Cancelled with 0 filled, but 1 left"));
    EXPECT_TRUE(alertedUnknown());
    EXPECT_EQ(holdingOnceAllHasFilled(), 8);
}

TEST_F(LiveOrderExecutorTest, WhateverTheBrokerDoesEveryFillIsBookedOrReportedAsUnknown)
{
    // Each row runs as a buy of 3 and as a sale of 3, except that rows with a buy beside are sales
    // alone. The field filled is what the executor must have seen, and unknown says that it must
    // report doubt. An hour later the account has to agree with what was booked, or, where the end
    // was unknown, must not have lost more than the 3 to be sold.
    struct Case {
        const char* name;
        Plan plan;
        std::optional<Fault> fault;
        /// Of an order for 3: what must be seen to have filled.
        qint64 filled = 0;
        bool unknown = false;
        /// A buy of this many in the same account begins while the sale's limit order waits, and fills at once when
        /// placed. Only the sale is tried.
        qint64 buyBeside = 0;
        /// The positions answer a step behind the orders: every read after the first shows the holding before the
        /// order.
        bool positionsLag = false;
        /// A buy of 1 in the same account was left without a final status an hour before.
        std::optional<Earlier> earlier = {};
        /// What the alarm says of it.
        const char* says = nullptr;
    };
    const Plan fillsSoon{.fills = {{.after = 5s}}};
    const Plan fillsOne{.fills = {{2s, 1}}};
    const Plan oneUnseen{.attachDelay = StandInOrderBook::never, .fillOnCancel = 1};
    const Plan twoUnseen{.attachDelay = StandInOrderBook::never, .fillOnCancel = 2};
    // The broker acts on the request and spoils the reply, so an order exists that the executor
    // has not been told about. A 5xx that speaks of ticks must not be read as a refused price,
    // since the retry would be a second order.
    const auto placement = [this](Reply reply) {
        return Fault{.method = "POST", .target = orders, .reply = reply, .takesEffect = true};
    };
    const auto failing = [this](const char* method, int status, int times, int skip = 0) {
        return Fault{.method = method, .target = orders, .skip = skip, .times = times, .reply = Reply{status}};
    };
    // Its cancel is confirmed 40 s after the buy gave up waiting for it: the buy is unknown, rightly.
    const Earlier cancelledLate{.plan = Plan{.cancelDelay = 40s}};
    const Earlier filledDuringItsCancel{.plan = Plan{.fills = {{80s, 1}}, .cancelDelay = 40s}};
    // The buy gives up on it 70 s after placing it, 30 s before its cancel is confirmed, and a sale begins 15 s later:
    // it ends short 21 s after its start. The old order ends meanwhile, or fills while the sale waits at its limit.
    const Earlier cancelledLateJustBefore{.plan = Plan{.cancelDelay = 40s}, .then = 15s};
    const Earlier filledJustBefore{.plan = Plan{.fills = {{95s, 1}}, .cancelDelay = 40s}, .then = 15s};
    const Fault lostPlacement{.method = "POST", .target = orders, .drop = true};
    const Earlier neverPlaced{.fault = lostPlacement};
    // The two lost placements differ just in whether the request took effect. They look alike to
    // the executor when they happen, and an hour later the account's list of orders tells them
    // apart.
    Fault takenPlacement = lostPlacement;
    takenPlacement.takesEffect = true;
    const Earlier placedAndWorking{.plan = Plan{}, .fault = takenPlacement};
    const Earlier placedAndCancelled{.plan = Plan{.endsAs = u"Cancelled"_s, .endsAfter = 10min},
                                     .fault = takenPlacement};
    const Fault listFails{.method = "GET", .target = u"/orders/live"_s, .times = always, .reply = Reply{500}};
    // Some rows traced for the sale of 3 from 10. Partial fill: 1 goes at the limit, order and
    // holding agree, and 2 go to market. Two filled during the cancel and never attached: the
    // order says 0 but the holding 8, so the end is unknown. With a buy of 2 beside it, that buy
    // must wait for the sale's end, as 8 + 2 would look like the 10 at the start.
    const Case cases[] = {
        {"reply lost", fillsSoon, Fault{.method = "POST", .target = orders, .drop = true, .takesEffect = true}, 0,
         true},
        {"reply too late", fillsSoon, Fault{.method = "POST", .target = orders, .delay = 1min}, 0, true},
        {"5xx that speaks of ticks", fillsSoon, placement({500, "tick service down"}), 0, true},
        {"reply garbled", fillsSoon, placement({201, "{"}), 0, true},
        {"reply without an id", fillsSoon, placement({201, R"({"data":{"order":{}}})"}), 0, true},
        {"fills attached late", {.fills = {{}}, .attachDelay = 1s}, {}, 3},
        {"fills never attached", {.fills = {{}}, .attachDelay = StandInOrderBook::never}, {}, 3},
        {"partial fill", fillsOne, {}, 1},
        {"partially removed", {.fills = {{0s, 2}}, .endsAs = u"Partially Removed"_s, .endsAfter = 3s}, {}, 2},
        {"fill during a slow cancel", {.fillOnCancel = 2, .cancelDelay = 8s}, {}, 2},
        {"fill attached after the cancel", {.attachDelay = 2s, .fillOnCancel = 2}, {}, 2},
        {"fill attached well after the cancel", {.attachDelay = 3s, .fillOnCancel = 2}, {}, 0, true},
        {"fill during the cancel never attached",
         {.attachDelay = StandInOrderBook::never, .fillOnCancel = 2},
         {},
         0,
         true},
        {"partially removed, fills attached later",
         {.fills = {{3s, 2}}, .attachDelay = 5s, .endsAs = u"Partially Removed"_s, .endsAfter = 3s},
         {},
         0,
         true},
        {"fill attached 20 s late",
         {.fills = {{1s, 1}}, .attachDelay = 20s, .endsAs = u"Expired"_s, .endsAfter = 2s},
         {},
         0,
         true},
        {"a fill seen, a later one not", {.fills = {{2s, 1}}, .attachDelay = 5s, .fillOnCancel = 1}, {}, 1, true},
        {"422 on the cancel", {.fillOnCancel = 3}, {}, 3},
        {"429 on polls", fillsSoon, failing("GET", 429, 8), 3},
        {"500 on polls", fillsOne, failing("GET", 500, 8), 1},
        {"cancel fails twice", fillsOne, failing("DELETE", 500, 2), 1},
        {"cancel always fails", fillsOne, failing("DELETE", 500, always), 1, true},
        {"cancel never ends", {.cancelDelay = StandInOrderBook::never}, {}, 0, true},
        {"polls stop after a fill", fillsOne, failing("GET", 500, always, 4), 1, true},
        {"polls never work", fillsOne, failing("GET", 500, always), 0, true},
        {"partial fill, a buy of 1 beside", fillsOne, {}, 1, false, 1},
        {"partial fill, a buy of 3 beside", fillsOne, {}, 1, false, 3},
        // Only the holding shows the sale's unseen fills, and a buy beside it would hide them.
        {"1 filled during the cancel never attached, a buy of 1 beside", oneUnseen, {}, 0, true, 1},
        {"1 filled during the cancel never attached, a buy of 2 beside", oneUnseen, {}, 0, true, 2},
        {"1 filled during the cancel never attached, a buy of 3 beside", oneUnseen, {}, 0, true, 3},
        {"2 filled during the cancel never attached, a buy of 1 beside", twoUnseen, {}, 0, true, 1},
        {"2 filled during the cancel never attached, a buy of 2 beside", twoUnseen, {}, 0, true, 2},
        {"2 filled during the cancel never attached, a buy of 3 beside", twoUnseen, {}, 0, true, 3},
        {"2 filled during the wait never attached, a buy of 2 beside",
         {.fills = {{2s, 2}}, .attachDelay = StandInOrderBook::never},
         {},
         0,
         true,
         2},
        {"fill attached after the cancel, positions a step behind",
         {.attachDelay = 1s, .fillOnCancel = 2},
         {},
         2,
         false,
         0,
         true},
        // An earlier order that has ended with no fills but those booked is in the holding that is read first.
        {"partial fill, an earlier buy's cancel confirmed late", fillsOne, {}, 1, false, 0, false, cancelledLate},
        {"partial fill, an earlier buy filled during its late cancel",
         fillsOne,
         {},
         1,
         true,
         0,
         false,
         filledDuringItsCancel,
         ", which reads Filled with 1 filled, of which 0 were known"},
        // It is read again when the later order ends short, so what it did since that order began counts.
        {"partial fill, an earlier buy's cancel confirmed late, just before",
         fillsOne,
         {},
         1,
         false,
         0,
         false,
         cancelledLateJustBefore},
        {"partial fill, an earlier buy filled during its late cancel, just before",
         fillsOne,
         {},
         1,
         true,
         0,
         false,
         filledJustBefore,
         ", which reads Filled with 1 filled, of which 0 were known"},
        {"partial fill, an earlier buy's placement lost, never placed", fillsOne, {}, 1, false, 0, false, neverPlaced},
        {"partial fill, an earlier buy's placement lost, its order working",
         fillsOne,
         {},
         1,
         true,
         0,
         false,
         placedAndWorking,
         "an earlier order of the contract was left without a final status: order 1"},
        {"partial fill, an earlier buy's placement lost, its order cancelled since",
         fillsOne,
         {},
         1,
         false,
         0,
         false,
         placedAndCancelled},
        {"partial fill, an earlier buy's placement lost, the account's orders unreadable", fillsOne, listFails, 1, true,
         0, false, neverPlaced,
         "the buy of 1 whose placement went unconfirmed at 10:00:00 ET, which could not be looked up"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // The earlier buy comes before this case's plan and fault, because it uses a plan of its
        // own and ends by clearing the script. In another order it would meet this case's fault,
        // or the fault would be cleared along with it.
        const auto begin = [&](qint64 held) {
            beginCase(held);
            if (each.earlier)
                leaveEarlierBuy(*each.earlier);
            broker.planNextOrder(each.plan);
            if (each.fault)
                broker.script(*each.fault);
            if (each.positionsLag) {
                // A fixed reply that goes on showing the holding from the start, however much has
                // been traded. The executor must not conclude from it that nothing was filled when
                // the order itself reports 2.
                const QJsonObject position{
                    {u"symbol"_s, call}, {u"quantity"_s, held}, {u"quantity-direction"_s, u"Long"_s}};
                broker.script({.method = "GET",
                               .target = u"/positions"_s,
                               .skip = 1,
                               .times = always,
                               .reply = Reply::json({{u"data"_s, QJsonObject{{u"items"_s, QJsonArray{position}}}}})});
            }
        };

        if (each.buyBeside == 0) {
            begin(0);
            const auto bought = buy(3, 1.5);
            EXPECT_EQ(bought.quantity, each.filled);
            EXPECT_EQ(bought.uncertain, each.unknown);
            EXPECT_EQ(alertedUnknown(), each.unknown);
            EXPECT_EQ(ordersSent(), 1);
            // When the reply to the placement was lost there may be no order to follow and no
            // number to cancel. A cancel is therefore demanded just where the broker was asked
            // about orders after the placement.
            const bool wasFollowed = !broker.requests("GET", orders).isEmpty();
            // An order that the broker did not end itself was cancelled before its end was called unknown.
            EXPECT_TRUE(!each.unknown || !wasFollowed || each.plan.endsAs || !broker.requests("DELETE").isEmpty());
            if (each.says)
                EXPECT_THAT(latestDetail(), HasText(each.says));
            EXPECT_TRUE(each.unknown || holdingOnceAllHasFilled() == each.filled);
        }

        // The account holds more than is to be sold, so the broker would not stop a sale of too many.
        begin(10);
        std::optional<Task<LiveOrderExecutor::BuyOutcome>> bought;
        const auto buyBeside = [&] {
            ASSERT_TRUE(clock.advanceUntil([this] { return ordersSent() == 1; }, 1min));
            bought = executor.buy(call, each.buyBeside, 1.5);
        };
        EXPECT_EQ(sell(3, each.buyBeside > 0 ? buyBeside : std::function<void()>()).ok, !each.unknown);
        EXPECT_EQ(alertedUnknown(), each.unknown);
        if (each.says)
            EXPECT_THAT(latestDetail(), HasText(each.says));
        // A buy beside the sale goes out after it.
        EXPECT_EQ(ordersSent(), each.unknown || each.filled == 3 ? 1 : 2);
        if (bought)
            EXPECT_EQ(await(std::move(*bought)).quantity, each.buyBeside);
        const qint64 held = holdingOnceAllHasFilled() - each.buyBeside;
        // A sale whose end is known leaves exactly 7 of the 10. One that is unknown may have sold
        // fewer, but no more than 3, even with the fills that came to light during the hour.
        EXPECT_TRUE(each.unknown ? held >= 7 : held == 7);
    }
}

TEST_F(LiveOrderExecutorTest, AnExecutorThatGoesMidOrderLeavesItsOrdersAlone)
{
    // An executor can be destroyed while a buy or sale is suspended at a wait. The rows stop it at
    // different waits, and the number of plans is also the number of orders sent by then. In the
    // ten minutes that follow no order and no notification may come, as the code behind them would
    // work on an object that is gone.
    struct Case {
        const char* name;
        bool buys = true;
        QList<Plan> plans;
        std::optional<Fault> fault;
        /// From the start; both time-outs are 5 s. Each plan is an order sent by then.
        Duration goesAfter;
        /// When a sale (for a buy) or a buy (for a sale) of the contract begins as well.
        std::optional<Duration> otherAfter;
        /// The token falls due during the first read of the holding, and its renewal takes 15 s.
        bool renews = false;
    };
    const Fault slowFirstRead{.target = u"/positions"_s, .delay = 1min};
    const Fault slowSecondRead{.target = u"/positions"_s, .skip = 1, .delay = 1min};
    const Plan rests;
    const Case cases[] = {
        {"buy, reading the holding", true, {}, slowFirstRead, 2s},
        {"buy, waiting for the fill", true, {rests}, {}, 3s},
        {"buy, waiting for the cancel", true, {{.cancelDelay = StandInOrderBook::never}}, {}, 8s},
        {"buy, reading the holding again", true, {rests}, slowSecondRead, 10s},
        {"buy, reading the order again",
         true,
         {{.attachDelay = StandInOrderBook::never, .fillOnCancel = 2}},
         {},
         6500ms},
        {"buy, renewing the token before its order", true, {}, {}, 3s, {}, true},
        {"sale, reading the holding", false, {}, slowFirstRead, 2s},
        {"sale, renewing the token before its limit", false, {}, {}, 3s, {}, true},
        {"sale, waiting at the limit", false, {rests}, {}, 3s},
        {"sale, reading the holding again", false, {rests}, slowSecondRead, 10s},
        {"sale, waiting at market", false, {rests, rests}, {}, 12s},
        {"sale, waiting for a buy's end", true, {{.cancelDelay = StandInOrderBook::never}}, {}, 5s, 1s},
        {"buy, waiting for a sale", false, {rests}, {}, 3s, 1s},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        beginCase(10);
        for (const Plan& plan : each.plans)
            broker.planNextOrder(plan);
        if (each.fault)
            broker.script(*each.fault);
        if (each.renews)
            letTheTokenFallDueDuringTheHoldingRead(15s);

        // The fixture's executor has to outlive the loop, so each case gets one of its own. With
        // both time-outs at 5 s the moments in the table fall into the intended wait: at 12 s, for
        // example, a sale has been through its limit and the cancel and is waiting at market.
        auto doomed = std::make_unique<LiveOrderExecutor>(api, storage, clock, gate, notifications);
        doomed->set(&Values::entryTimeoutSeconds, 5);
        doomed->set(&Values::exitTimeoutSeconds, 5);
        doomed->set(&Values::mode, Mode::live);
        std::optional<Task<LiveOrderExecutor::BuyOutcome>> bought;
        const auto begin = [&](bool buys) {
            if (buys)
                bought = doomed->buy(call, 3, 1.5);
            else
                doomed->sell(StandInBroker::account, call, 3, 1.23, 1.5, u"Stop"_s);
        };
        begin(each.buys);
        if (each.otherAfter) {
            clock.advance(*each.otherAfter);
            begin(!each.buys);
        }
        clock.advance(each.goesAfter - each.otherAfter.value_or(0ms));
        ASSERT_EQ(ordersSent(), each.plans.size());
        const qsizetype posted = notifier.posted.size();

        doomed.reset();
        clock.advance(10min);
        if (bought) {
            ASSERT_TRUE(bought->isReady());
            // The caller of a buy is not left hanging: its task is finished and throws Cancelled.
            // A sale hands out no task, so there is nothing of this kind to check for it.
            EXPECT_THROW(bought->operator co_await().await_resume(), Cancelled);
        }
        EXPECT_EQ(ordersSent(), each.plans.size());
        EXPECT_EQ(notifier.posted.size(), posted);
    }
}

TEST_F(LiveOrderExecutorTest, ARandomlyMisbehavingBrokerNeverGetsMoreThanWasAsked)
{
    // The seed is fixed, so the rounds are the same on each run, and a failing one can be played
    // again by the number in its trace.
    QRandomGenerator random(20251117);
    // The bound is included: upTo(2) gives 0, 1 or 2, and upTo(5) == 0 has a chance of one in six.
    const auto upTo = [&random](int most) { return random.bounded(most + 1); };
    const auto within = [&](int seconds) { return Duration(upTo(seconds * 1000)); };
    // Fills that reach the order later than its last reads can be told only from the holding. Where that cannot be
    // read, the order's word stands, so such fills meet only faults of the order's own requests.
    bool attachesLate = false;
    const auto randomPlan = [&] {
        // In about a third of the rounds the fills may take up to 30 s to be attached, long after
        // the order's last read. In the others it is 2 s at most, which those reads still catch.
        Plan plan{.attachDelay = within(attachesLate ? 30 : 2), .fillOnCancel = upTo(2), .cancelDelay = within(12)};
        for (Duration at = within(4); upTo(2) > 0; at += within(6))
            plan.fills.append({at, 1 + upTo(2)});
        if (upTo(5) == 0) {
            plan.endsAs = std::array{u"Rejected"_s, u"Expired"_s, u"Partially Removed"_s}[upTo(2)];
            plan.endsAfter = within(8);
        }
        return plan;
    };
    const auto randomFault = [&] {
        Fault fault{.method = std::array{"POST", "GET", "GET", "DELETE"}[upTo(3)],
                    .target = attachesLate ? orders : u"/accounts/"_s};
        // Reads can be hit after up to 6 good ones and for up to 13 requests in a row, a placement
        // just once.
        fault.skip = upTo(fault.method == "GET" ? 6 : 1);
        fault.times = fault.method == "POST" ? 1 : 1 + upTo(12);
        // 0 stands for a dropped connection. The body of the other replies speaks of an increment,
        // so a 500 or a garbled 200 looks like a refused price step, and a retry on it could
        // double the order.
        const int status = std::array{0, 200, 401, 422, 429, 500}[upTo(5)];
        fault.drop = status == 0;
        if (status != 0)
            fault.reply = Reply{status, "bad increment"};
        // A 4xx is the broker's word that it did nothing.
        fault.takesEffect = status / 100 != 4 && upTo(1) == 0;
        return fault;
    };
    executor.set(&Values::entryTimeoutSeconds, 5);
    executor.set(&Values::exitTimeoutSeconds, 5);

    constexpr int rounds = 120;
    constexpr qint64 held = 20;
    int unknowns = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        beginCase(held);
        attachesLate = upTo(2) == 0;
        broker.planNextOrder(randomPlan());
        broker.planNextOrder(randomPlan());
        for (int faults = upTo(2); faults > 0; --faults)
            broker.script(randomFault());

        // Between 1 and 5 contracts, far fewer than the 20 held, so a sale of too many would go
        // through at the broker and show in the count.
        const qint64 asked = 1 + upTo(4);
        const bool buys = round % 2 == 0;
        const qint64 booked = buys ? buy(asked, 1.23).quantity : sell(asked).quantity;
        // The sign makes both directions read as contracts traded: a sale that takes the account
        // from 20 to 17 gives 3.
        const qint64 traded = (holdingOnceAllHasFilled() - held) * (buys ? 1 : -1);
        // Holds whether the outcome is known or not: no more may have been traded than was asked
        // for.
        ASSERT_LE(traded, asked) << latestDetail();
        // A buy books only what it knows of, unknown or not.
        if (buys)
            ASSERT_LE(booked, traded) << latestDetail();
        if (alertedUnknown())
            ++unknowns;
        else if (latestDetail().startsWith(u"SELL FAILED"))
            ASSERT_TRUE(notifier.posted.last().critical);
        else
            ASSERT_EQ(booked, traded) << latestDetail();
    }
    // Guards the test itself. With too few unknown outcomes the faults would hardly bite, and with
    // too many the exact comparison above would rarely be reached. Allowed are more than 5 and
    // fewer than 60 of the 120 rounds.
    EXPECT_GT(unknowns, 5);
    EXPECT_LT(unknowns, rounds / 2);
}

// The alarm of a lost record ends with its day, in a desk that runs on past it as after a relaunch.
TEST_F(LostMarksTest, TheLostRecordAlarmLeavesTheLastErrorWhenItsDayEndsInARunningDesk)
{
    broker.setHolding(call, 10);
    loseTheRecordOfAnUnsettledBuy();
    LiveOrderExecutor next = relaunched();
    ASSERT_TRUE(next.lostRecordAlarm());
    ASSERT_EQ(next.lastError(), next.lostRecordAlarm());
    int changes = 0;
    // Counts the signals that views listen to. When asked after the 24 hours the executor already
    // gives no error, but a view has to be told to ask, and exactly one signal has to come in the
    // minute after waking.
    QObject::connect(&next, &LiveOrderExecutor::changed, [&changes] { ++changes; });
    clock.suspend(24h);
    EXPECT_EQ(next.lostRecordAlarm(), std::nullopt);
    EXPECT_EQ(next.lastError(), std::nullopt) << next.lastError().value_or(QString()).toStdString();
    // The views that show it learn of it within a minute of waking.
    clock.advance(1min);
    EXPECT_EQ(changes, 1);
    // A refresh of the accounts sets its own part of the last error anew, and this must not bring
    // the ended alarm back.
    await(next.refreshAccounts());
    EXPECT_EQ(next.lastError(), std::nullopt) << next.lastError().value_or(QString()).toStdString();
}

} // namespace
} // namespace corvantine
