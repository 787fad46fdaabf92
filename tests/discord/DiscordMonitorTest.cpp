/*
 * Posts messages to a test Discord and follows them through the monitor to the paper book and the
 * test broker. An entry becomes a detected signal, has its contract looked up, passes the risk
 * gate and is bought on paper, as a dry run or live, depending on the order mode; an exit sells
 * what the alerter's entries opened. The tests disturb that path with delays, pauses, lost
 * connections, refusals and relaunches. Time moves on the manual clock, so the order of posts,
 * settles and advances decides which event comes first.
 */
#include "discord/DiscordMonitor.h"

#include "core/PendingWork.h"
#include "core/Text.h"
#include "support/Scripts.h"
#include "support/TradingRig.h"

namespace corvantine {
namespace {

// Starts with a signed-in account, a connected monitor and auto-buy on. The constructor leaves the
// order mode as it is, so a test that wants a dry run or a live order sets it itself.
struct DiscordMonitorTest : testing::Test, TradingRig {
    using Values = DiscordMonitor::Values;
    using State = DiscordMonitor::State;
    using Result = DetectedSignal::Outcome;
    using Mode = LiveOrderExecutor::Mode;

    const QString channel = u"300000000000000001"_s;
    const QString call580 = u"SPY   251121C00580000"_s;
    const QString call585 = u"SPY   251121C00585000"_s;
    // Names contract, expiry and price, which makes it the strongest alert here: it is bought even
    // at a minimum confidence of 95, while "SPY 580c 11/21" then waits.
    const char* const fullAlert = "BTO $SPY 580c 11/21 @0.25";
    std::optional<DiscordMonitor> monitor;

    DiscordMonitorTest()
    {
        signIn();
        broker.setQuote(u"SPY"_s, 584);
        for (const QString& symbol : {call580, call585, u"SPY   251219C00585000"_s})
            broker.setOption(symbol, 0.24, 0.26);
        executor.set(&LiveOrderExecutor::Values::accountNumber, StandInBroker::account);
        launch();
        // The blanks around the token must be dropped, or the login would be refused.
        monitor->setUserToken(u' ' + StandInDiscord::userToken + u'\n');
        monitor->set(&Values::channelIds, u"../users/@me; "_s + channel);
        monitor->set(&Values::autoBuyEnabled, true);
        monitor->set(&Values::enabled, true);
        ManualClock::settle();
    }

    // Replaces the monitor by a new one on the same files, as a restart does. What has to outlast
    // a restart is read back from storage.
    void launch() { launch(book); }
    void launch(PaperPositions& positions) { launch(positions, storage); }
    /// On the files of `device`, as another device does.
    void launch(PaperPositions& positions, Storage& device)
    {
        monitor.emplace(MonitorServices{clock,
                                        device,
                                        keychain,
                                        http,
                                        gate,
                                        api,
                                        positions,
                                        account,
                                        executor,
                                        [] { return QStringList{u"spy"_s}; },
                                        discord.restUrl(),
                                        discord.gatewayUrl(),
                                        {.toolFolders = {home.filePath(u"bin"_s)}}});
        ManualClock::settle();
    }

    // Returns once the work that needs no passage of time is done; delayed replies and later fills
    // need clock.advance() after it.
    void post(const char* text, const StandInDiscord::Author& author = StandInDiscord::alerter)
    {
        discord.postMessage(channel, QString::fromUtf8(text), author);
        ManualClock::settle();
    }

    void setMode(Mode mode) { executor.set(&LiveOrderExecutor::Values::mode, mode); }
    /// The buy's read of the holding takes 1 s, and by its end the token is due: the order's own request renews it,
    /// which takes 5 s.
    void letTheTokenFallDueDuringTheHoldingRead()
    {
        await(api.ensureAccessToken(true));
        // The token is due 840 s after its renewal: at 839 s the buy still starts with it, and the
        // read's 1 s uses up the rest.
        clock.advance(839s);
        broker.script({.method = "GET", .target = u"/positions"_s, .delay = 1s});
        broker.script({.target = u"/oauth/token"_s, .delay = 5s});
    }
    /// Switches the fallback on, which reads any entry as the SPY 580c once the file "go" is in the home folder.
    void readFallbackOnGo()
    {
        const QByteArray folder = home.path().toUtf8();
        writeScript(home.filePath(u"bin/codex"_s), "exit 1");
        // The loop waits in real time, which the manual clock cannot move; the test ends it by
        // writing the file at the point it wants.
        writeScript(
            home.filePath(u"bin/claude"_s),
            "cat >/dev/null; while [ ! -f " + folder + "/go ]; do sleep 0.01; done\n"
                + R"(echo '{"entry":true,"ticker":"SPY","side":"CALL","strike":580,"expiration":"2025-11-21"}')");
        monitor->set(&Values::llmFallbackEnabled, true);
    }
    // The newest signal stands first. An empty list gives a default signal, so a check fails
    // instead of reading past the end.
    DetectedSignal newest() const { return monitor->detected().value(0); }
    QString detail() const { return newest().outcomeDetail.value_or(QString()); }
    QString error() const { return monitor->lastError().value_or(QString()); }
    // Counts only the first open position, the one bought last, and is 0 when none is open.
    qint64 held() const { return book.openPositions().value(0).quantity; }
};

TEST_F(DiscordMonitorTest, AnAlertBecomesAPaperPositionOnce)
{
    ASSERT_EQ(monitor->state(), State::ready);
    post(fullAlert);
    post(fullAlert);
    ASSERT_EQ(book.positions().size(), 1) << detail().toStdString();
    const PaperPosition position = book.positions().first();
    EXPECT_EQ(position.contractSymbol, call580);
    // 8 × 100 × $0.25 = $200, which is 2% of the $10,000 in the account.
    EXPECT_EQ(position.quantity, 8);
    EXPECT_DOUBLE_EQ(position.entryPrice, 0.25);
    EXPECT_EQ(position.strategy(), ManageStrategy::runner);
    EXPECT_FALSE(position.isAutoManaged());
    // The repeat is stopped before the risk gate: one entry, not two.
    EXPECT_EQ(monitor->gateLog().size(), 1);
    EXPECT_TRUE(broker.requests("POST", u"/orders"_s).isEmpty());

    launch();
    EXPECT_EQ(monitor->state(), State::ready);
    EXPECT_EQ(monitor->detected().size(), 1);
    EXPECT_EQ(newest().outcome, Result::bought);

    // Other words for the same contract, even across a restart.
    post("$SPY 580c @0.25");
    EXPECT_THAT(detail(), HasText("Duplicate"));
    EXPECT_EQ(book.positions().size(), 1);
}

TEST_F(DiscordMonitorTest, ADryRunIsCheckedButNeverPlaced)
{
    setMode(Mode::dryRun);
    post(fullAlert);
    // A dry run is sized as a live order is, 3 contracts, and not 8 as on plain paper.
    EXPECT_EQ(held(), 3);
    EXPECT_FALSE(book.positions().value(0).liveAccount);
    EXPECT_EQ(broker.requests("POST", u"/dry-run"_s).size(), 1);
    EXPECT_TRUE(broker.orders().isEmpty());
}

TEST_F(DiscordMonitorTest, ALiveAlertIsBoughtAtTheAskAndItsExitsSellAtTheBroker)
{
    setMode(Mode::live);
    post(fullAlert);
    clock.advance(6s);
    ASSERT_EQ(broker.orders().size(), 1);
    // The limit is the ask of 0.26, while the paper buy of the same alert is booked at 0.25.
    EXPECT_EQ(broker.orders().first().limit, 0.26);
    EXPECT_EQ(book.positions().value(0).liveAccount, StandInBroker::account);

    // A trim sells 1 of the 3; the later exit sells the other 2.
    post("trimming SPY");
    clock.advance(6s);
    EXPECT_EQ(broker.holding(call580), 2);
    post("all out of SPY calls");
    clock.advance(6s);
    EXPECT_EQ(broker.holding(call580), 0);
    EXPECT_EQ(held(), 0);
}

TEST_F(DiscordMonitorTest, ALiveBuyBooksOnlyWhatTheOrderShowsFilled)
{
    setMode(Mode::live);
    // Each order reads one fill at most, while the account gains two.
    broker.planNextOrder({.fills = {{2s, 1}}, .attachDelay = 5s, .fillOnCancel = 1});
    post(fullAlert);
    clock.advance(2min);
    // One fill shows on the order and is booked. The one that came with the cancel shows only in
    // the holding, so the detail sends the trader to the broker instead of guessing a second
    // contract.
    EXPECT_EQ(held(), 1);
    EXPECT_THAT(detail(), HasText("more may have filled: check the broker"));
    EXPECT_EQ(broker.holding(call580), 2);

    // Here no fill is ever attached to the order: 2 contracts are held, but nothing is booked, and
    // the signal fails with a text that leaves the outcome open.
    broker.planNextOrder({.attachDelay = StandInOrderBook::never, .fillOnCancel = 2});
    post("BTO $SPY 585c 11/21 @0.25");
    clock.advance(2min);
    EXPECT_EQ(newest().outcome, Result::failed);
    EXPECT_THAT(detail(), HasText("OUTCOME UNKNOWN"));
    EXPECT_EQ(book.positions().size(), 1);
    EXPECT_EQ(broker.holding(call585), 2);
    EXPECT_EQ(broker.orders().size(), 2);
}

TEST_F(DiscordMonitorTest, WhileABuyRunsFurtherBuysAndSkipsAreIgnoredAndAnExitCancelsTheRestAndSellsWhatFilled)
{
    setMode(Mode::live);
    // 1 contract fills at 1 s and the rest would at 10 s; the exit comes at 2 s, in between.
    broker.planNextOrder({.fills = {{1s, 1}, {10s}}});
    // Without a strike the alert is not bought by itself but stays pending, so the test starts the
    // buy by hand. With SPY at 584 the contract chosen is the 585c.
    post("$SPY calls");
    const QUuid id = newest().id;
    ASSERT_EQ(newest().outcome, Result::pending);

    // spawn() does not wait for the buy, so the second call meets the first one still running.
    spawn(monitor->paperBuy(id, true));
    spawn(monitor->paperBuy(id, true));
    monitor->skip(id);
    clock.advance(2s);
    EXPECT_TRUE(monitor->isBuying(id));
    EXPECT_EQ(broker.orders().size(), 1);

    post("stopped out of SPY");
    clock.advance(20s);
    // Asking again after the exit must add no third order: the two are the buy and the sale of
    // what filled.
    await(monitor->paperBuy(id, true));
    EXPECT_EQ(newest().contractSymbol, call585);
    EXPECT_EQ(broker.orders().size(), 2);
    EXPECT_EQ(broker.orders().first().filled(), 1);
    EXPECT_EQ(broker.holding(call585), 0);
    EXPECT_EQ(book.positions().value(0).closeReason.value_or(QString()).left(12), u"Discord exit"_s);
}

TEST_F(DiscordMonitorTest, WhatChangesWhileTheContractIsLookedUpStopsTheBuy)
{
    // The cases build on each other: the mode stays live from the second on, and auto-buy, which
    // is not switched back on, comes last.
    for (const auto& [change, reason] : std::initializer_list<std::pair<std::function<void()>, const char*>>{
             {[this] { post("sold SPY"); }, "alerter sold"},
             {[this] { setMode(Mode::live); }, "order mode"},
             {[this] { gate.setForcedPause(true); }, "view only"},
             {[this] { monitor->set(&Values::autoBuyEnabled, false); }, "switched off"}}) {
        gate.setForcedPause(false);
        // Holds the contract lookup for 2 s, so that the change falls between the alert and the
        // buy.
        broker.script({.target = u"option-chains"_s, .delay = 2s});
        // The same alert can serve four times because a buy that stopped before its order is not
        // remembered as a duplicate.
        post(fullAlert);
        change();
        clock.advance(3s);
        EXPECT_THAT(detail(), HasText(reason));
    }
    EXPECT_TRUE(book.positions().isEmpty());
    EXPECT_TRUE(broker.orders().isEmpty());
}

TEST_F(DiscordMonitorTest, ARefusedBuyFailsWithItsReason)
{
    // At about $3 a share one contract costs $300, more than the $200 that 2% of the account
    // allows.
    broker.setOption(call585, 2.9, 3.1);
    // From 0.10 to the ask of 0.26 is 0.16, or 160% of the alerted price, far over the 20%
    // allowed.
    monitor->set(&Values::riskLimits, {.maxSlippagePct = 20});
    for (const auto& [alert, reason] : {std::pair{"SPY 581c 11/21", "SPY 581 CALL is not listed"},
                                        {"SPY 580c 11/20", "no options expiring 2025-11-20"},
                                        {"SPY 585c 11/21", "over 2% of the paper account"},
                                        {"SPY 580c 11/21 @0.10", "Risk gate: Ask 0.26 has run 160%"}}) {
        post(alert);
        EXPECT_EQ(newest().outcome, Result::failed);
        EXPECT_THAT(detail(), HasText(reason));
    }
    // The default entry is an allowed one, so an empty log fails the check as well.
    EXPECT_FALSE(monitor->gateLog().value(0, {.allowed = true}).allowed);
    EXPECT_TRUE(book.positions().isEmpty());
}

TEST_F(DiscordMonitorTest, AnOrderThatIsOutCountsAgainstTheLimitsAndIsNotRepeatedAfterItFails)
{
    setMode(Mode::live);
    monitor->set(&Values::riskLimits, {.maxOpenPositions = 1});
    // An order without fills rests. It counts as an open position at once, so the limit of 1 stops
    // the next alert.
    broker.planNextOrder({});
    post(fullAlert);
    post("SPY 585c 11/21");
    EXPECT_THAT(detail(), HasText("1 positions are open"));

    clock.advance(90s);
    // After 90 s nothing has filled, but since the order had reached the broker the contract stays
    // claimed.
    post(fullAlert);
    EXPECT_THAT(detail(), HasText("Duplicate"));
    EXPECT_EQ(broker.orders().size(), 1);
}

TEST_F(DiscordMonitorTest, AnOrderThatTheBrokerRefusedIsTriedAgainWhenTheAlertComesAgain)
{
    setMode(Mode::live);
    broker.refuseNextOrder(u"Insufficient buying power"_s);
    post(fullAlert);
    clock.advance(6s);
    EXPECT_EQ(newest().outcome, Result::failed);
    EXPECT_THAT(detail(), HasText("Insufficient buying power"));

    // A refusal leaves nothing at the broker, so the contract is free again and the alert leads to
    // a second request.
    post(fullAlert);
    clock.advance(6s);
    EXPECT_EQ(newest().outcome, Result::bought) << detail().toStdString();
    EXPECT_EQ(broker.requests("POST", u"/orders"_s).size(), 2);
    EXPECT_EQ(broker.holding(call580), 3);
}

TEST_F(DiscordMonitorTest, AReAlertThatLiftsTheTierTopsUpByTheDifference)
{
    broker.setOption(call580, 0.23, 0.25);
    // Without a price in its text the alert is a tier lower and gets 7 contracts. The full one
    // makes it 8 by buying 1, and its repeat adds nothing.
    post("SPY 580c 11/21");
    EXPECT_EQ(held(), 7);
    post(fullAlert);
    post(fullAlert);
    EXPECT_EQ(held(), 8) << detail().toStdString();
    EXPECT_EQ(book.positions().size(), 1);
    EXPECT_EQ(monitor->detected().size(), 1);

    // A size-up is on paper only, and the order mode may change while its price is asked for.
    broker.setOption(call585, 0.23, 0.25);
    post("SPY 585c 11/21");
    // The price takes 2 s and the mode changes after 1 s, so the size-up has to check the mode
    // again when the price arrives.
    broker.script({.target = u"/market-data"_s, .delay = 2s});
    post("BTO $SPY 585c 11/21 @0.25");
    clock.advance(1s);
    setMode(Mode::live);
    clock.advance(2s);
    // held() reads the 585c here; the 580c still has its 8.
    EXPECT_EQ(held(), 7);
    EXPECT_THAT(detail(), HasText("Not sized up: The order mode was changed"));
}

TEST_F(DiscordMonitorTest, FiltersHoldForEntriesExitsAndCatchUpButNotForAPaste)
{
    buy(spyCall(2, 1.0));
    // The second field is the username, here written like an id, and only the third reads like the
    // alerter's name. Neither a filter by name nor one by id may be met by the wrong field.
    const StandInDiscord::Author impostor{u"200000000000000009"_s, u"200000000000000002"_s, u"alerter"_s};
    for (const QString& filter : {u"ALERT"_s, StandInDiscord::alerter.id}) {
        monitor->set(&Values::authorFilter, filter);
        post(fullAlert, impostor);
        post("sold SPY", impostor);
    }
    discord.postMessage(u"300000000000000002"_s, u"sold SPY"_s);
    post("gm");
    monitor->disconnect();
    // Posted while disconnected, so it comes in through the catch-up, which has to filter too.
    post("sold SPY", impostor);
    monitor->resumeAfterPause();
    clock.advance(1min);

    EXPECT_EQ(held(), 2);
    EXPECT_TRUE(monitor->detected().isEmpty());
    // Two filters with two posts each, one post in the other channel and "gm" make 6. The one read
    // by the catch-up is not counted.
    EXPECT_EQ(monitor->messagesReceivedTotal(), 6);
    EXPECT_EQ(monitor->messagesReceivedInChannel(), 5);
    EXPECT_EQ(monitor->lastUnparsedMessage(), u"gm"_s);

    // A paste skips the author filter, which still holds the alerter's id.
    monitor->ingestPasted(u" $SPY puts "_s);
    EXPECT_EQ(newest().authorName, u"pasted-alert"_s);
    EXPECT_EQ(monitor->messagesParsed(), 1);
    monitor->skip(newest().id);
    EXPECT_EQ(detail(), u"User skipped"_s);
}

TEST_F(DiscordMonitorTest, AnExitPostedWhileAwayIsCaughtUpOnceAndAnEntryNever)
{
    setMode(Mode::live);
    post(fullAlert);
    clock.advance(6s);
    monitor.reset();
    // Discord returns at most 100 messages per request, so the 120 before the exit make the
    // catch-up read more than one page.
    for (int filler = 0; filler < 120; ++filler)
        discord.postMessage(channel, u"chatter"_s);
    post("trimming SPY");
    post("$SPY 585c 11/21");

    // A live message during the failed attempts must not move the cursor past the gap.
    discord.script({.target = u"/messages"_s, .times = 2, .reply = {{.status = 500}}});
    launch();
    post("gm");
    EXPECT_EQ(held(), 3);
    clock.advance(40s);
    EXPECT_EQ(broker.holding(call580), 2);

    // The place reached in the channel was saved: read again, the trim would leave 1 contract.
    launch();
    clock.advance(1min);
    EXPECT_EQ(broker.holding(call580), 2);
    EXPECT_EQ(monitor->detected().size(), 1);
    for (const auto& request : discord.requests("GET", u"/messages"_s))
        EXPECT_EQ(request.headers.value("user-agent"), DiscordApi::userAgent);
}

TEST_F(DiscordMonitorTest, AnExitSeenWhileViewOnlyIsAppliedOnResumeButNotOneFromWhileSwitchedOff)
{
    post(fullAlert);
    clock.advance(6s);
    // Switched off by the trader, not paused: what is posted meanwhile is skipped for good.
    monitor->set(&Values::enabled, false);
    post("sold SPY");
    monitor->set(&Values::enabled, true);
    clock.advance(1min);
    EXPECT_EQ(held(), 8);

    // A closed gate is different: the exit is kept and applied on resume, while a buy by hand is
    // refused with the view-only text.
    gate.setForcedPause(true);
    post("sold SPY");
    await(monitor->paperBuy(newest().id, true));
    EXPECT_EQ(error(), TradingGate::viewOnlyText);
    gate.setForcedPause(false);
    monitor->resumeAfterPause();
    ManualClock::settle();
    EXPECT_THAT(book.positions().value(0).closeReason.value_or(QString()), HasText("Missed Discord exit"));
}

TEST_F(DiscordMonitorTest, AnExitMissedWhileTheOrderIsOutCancelsTheRestAndIsAppliedToTheFill)
{
    setMode(Mode::live);
    broker.planNextOrder({.fills = {{1s, 1}, {20s}}});
    post(fullAlert);
    clock.advance(2s);
    monitor->disconnect();
    post("stopped out of SPY");
    // The exit is seen only by the catch-up, with 1 contract filled and the rest due at 20 s. The
    // second order is the sale of that 1.
    monitor->resumeAfterPause();
    clock.advance(1min);
    EXPECT_EQ(broker.orders().size(), 2);
    EXPECT_EQ(broker.orders().first().filled(), 1);
    EXPECT_EQ(broker.holding(call580), 0);
}

TEST_F(DiscordMonitorTest, AMissedExitSellsWhatTheAlerterHeldThenThoughTheDeskBoughtItLater)
{
    // The entry is read by the fallback, which ends only after the exit was posted while the connection was down.
    readFallbackOnGo();
    struct Case {
        const char* name;
        Mode mode;
        /// Of the live order, which fills at once by default.
        std::optional<StandInBroker::OrderPlan> plan;
    };
    const Case cases[] = {
        {"paper", Mode::off, {}},
        {"live, filled before the catch-up", Mode::live, {}},
        {"live, resting at the catch-up", Mode::live, StandInBroker::OrderPlan{.fills = {{1s, 1}, {5min}}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        setMode(each.mode);
        if (each.plan)
            broker.planNextOrder(*each.plan);
        const qsizetype ordersBefore = broker.orders().size();
        {
            const PendingWork parked(PendingWork::Kind::parked);
            post("scooping the SPY 580 strike upside for friday");
            clock.advance(1s);
            discord.gateway().dropConnections();
            // The drop has to be noticed before the exit is posted, or the exit would come in
            // live.
            ManualClock::settle();
            post("sold SPY");
            ASSERT_NE(monitor->state(), State::ready);
            clock.advance(1s);
            // Only now can the reading end: the entry is bought after the exit was posted.
            ASSERT_TRUE(PrivateFiles::write(home.filePath(u"go"_s), "go"));
        }
        ManualClock::settle();
        clock.advance(2s);
        // A filled buy counts as an open position, a resting one as a buy that is running; either
        // way there is exactly one.
        ASSERT_EQ(book.openPositions().size() + (monitor->isBuying(newest().id) ? 1 : 0), 1);
        ASSERT_NE(monitor->state(), State::ready);

        clock.advance(1min);
        EXPECT_EQ(newest().outcome, Result::bought);
        EXPECT_TRUE(book.openPositions().isEmpty());
        EXPECT_THAT(book.positions().value(0).closeReason.value_or(QString()), HasText("Discord exit"));
        EXPECT_EQ(broker.holding(call580), 0);
        // The buy, and the sale of what it filled.
        const QList<StandInBroker::Order> placed = broker.orders().mid(ordersBefore);
        EXPECT_EQ(placed.size(), each.mode == Mode::live ? 2 : 0);
        // value(0) is the buy, or on paper a default order with no fills: 1 when it rested, 3 when
        // it filled at once.
        EXPECT_EQ(placed.value(0).filled(), each.plan ? 1 : each.mode == Mode::live ? 3 : 0);
        ASSERT_TRUE(QFile::remove(home.filePath(u"go"_s)));
        // An hour and a minute later the same entry is no longer a duplicate for the next case.
        clock.advance(61min);
    }

    // A live buy that fills after the exit. Another entry of the alerter's waits for a higher confidence, which he
    // posts again after the exit, and which is bought before the catch-up: that exit was not meant for it.
    setMode(Mode::live);
    // The full alert passes 95 and is bought; the one without a price waits.
    monitor->set(&Values::autoBuyMinConfidence, 95);
    broker.planNextOrder({.fills = {{5s}}});
    post(fullAlert);
    post("SPY 585c 11/21");
    ASSERT_EQ(newest().outcome, Result::pending);
    const QUuid waiting = newest().id;
    clock.advance(1s);
    monitor->disconnect();
    post("sold SPY");
    clock.advance(10s);
    ASSERT_EQ(broker.holding(call580), 3);
    // The failed first read leaves the monitor connected but the exit still unread, which is the
    // gap in which the 585c gets bought.
    discord.script({.target = u"/messages"_s, .times = 1, .reply = {{.status = 500}}});
    monitor->resumeAfterPause();
    clock.advance(1s);
    ASSERT_EQ(monitor->state(), State::ready);
    post("BTO $SPY 585c 11/21 @0.25");
    clock.advance(6s);
    ASSERT_EQ(newest().id, waiting);
    ASSERT_EQ(broker.holding(call585), 3);
    ASSERT_EQ(book.openPositions().size(), 2);
    // The next read brings the exit. It sells the 580c, whose alert was acted on before it, and
    // leaves the 585c.
    clock.advance(1min);
    EXPECT_EQ(broker.holding(call580), 0);
    EXPECT_EQ(broker.holding(call585), 3);
    ASSERT_EQ(book.openPositions().size(), 1);
    EXPECT_EQ(book.openPositions().first().contractSymbol, call585);
}

TEST_F(DiscordMonitorTest, AMissedExitLeavesWhatTheTraderBoughtByHandAfterItWasPosted)
{
    // The alert waits for the trader, who buys it by hand while the connection is down and the alerter's exit has been
    // posted unseen: had the exit come in live, his buy would have gone ahead and been kept, and so it is.
    setMode(Mode::live);
    // Keeps the monitor from buying the alert itself, so that the buy is the trader's.
    monitor->set(&Values::autoBuyMinConfidence, 95);
    post("SPY 580c 11/21");
    ASSERT_EQ(newest().outcome, Result::pending);
    const QUuid id = newest().id;
    clock.advance(1s);
    monitor->disconnect();
    post("sold SPY");
    clock.advance(10s);
    // By hand and after the exit was posted: an automatic buy of an earlier alert would at this
    // point be sold by the catch-up.
    await(monitor->paperBuy(id, true));
    ASSERT_EQ(newest().outcome, Result::bought);
    ASSERT_EQ(broker.holding(call580), 3);

    monitor->resumeAfterPause();
    clock.advance(1min);
    EXPECT_EQ(broker.holding(call580), 3);
    EXPECT_EQ(book.openPositions().size(), 1);
}

// Follows an exit that could not be applied when it came because its buy was still out. After
// relaunch() or tradeOnAnotherDevice() the book in use is relaunched, while book and held() still
// mean the stopped one, so checks from then on read relaunched or the broker.
struct HeldExitTest : DiscordMonitorTest {
    /// After a quit: the old book no longer polls or writes.
    std::optional<PaperPositions> relaunched;

    /// A live buy of 3 fills `filled` while trading is paused, after the alerter's exit: the exit is held for it.
    void holdAnExit(const char* exit = "stopped out of SPY", qint64 filled = 1)
    {
        setMode(Mode::live);
        broker.planNextOrder({.fills = {{1s, filled}, {20s}}});
        post(fullAlert);
        clock.advance(2s);
        post(exit);
        // The pause comes after the exit and before the clock moves, so the order ends with
        // trading closed and the exit has to be kept.
        gate.setForcedPause(true);
        monitor->disconnect();
        clock.advance(30s);
        ASSERT_EQ(broker.holding(call580), filled);
        ASSERT_THAT(detail(), HasText("waits for trading to resume"));
    }

    /// Trading goes on, but the book has not priced the new contract when the order fills, and its next looks at it
    /// fail, as many as asked.
    void overtakeABuy(int failedLooks = 0)
    {
        setMode(Mode::live);
        broker.planNextOrder({.fills = {{1s, 1}, {20s}}});
        post(fullAlert);
        clock.advance(2s);
        // The price rises after the fill, so a sale booked at the real 0.41 can be told from one
        // booked at the entry price.
        broker.setOption(call580, 0.40, 0.42);
        if (failedLooks > 0)
            broker.script({.target = u"equity-option="_s, .times = failedLooks, .reply = StandInServer::Reply{500}});
        post("stopped out of SPY");
    }

    /// A new monitor and book on the same home. The book's prices come 20 s late, also those that resume() asks for.
    void relaunch()
    {
        // The monitor goes first: after an earlier relaunch it works on the book that emplace() is
        // about to destroy.
        monitor.reset();
        book.stopLivePolling();
        broker.script({.target = u"equity-option="_s, .times = 2, .delay = 20s});
        relaunched.emplace(clock, storage, gate, api, session);
        relaunched->link({&account, &notifications, &webhook, &bot, &executor});
        launch(*relaunched);
    }

    /// Another device, which trades from now on: it has this one's book, as a download gives it, and none of its files.
    void tradeOnAnotherDevice(Storage& other, const QByteArray& positions)
    {
        monitor.reset();
        book.stopLivePolling();
        relaunched.emplace(clock, other, gate, api, session);
        relaunched->link({&account, &notifications, &webhook, &bot, &executor});
        // The book is filled before the monitor starts, so the monitor finds the held exits with
        // their positions.
        ASSERT_TRUE(relaunched->applySyncedPositions(positions));
        // Only the files differ: account, executor and broker are the same, so holdings and orders
        // carry on.
        launch(*relaunched, other);
    }

    /// As the desk does when trading may go on.
    void resume()
    {
        // The gate opens first, and the monitor resumes before the book polls, so a held exit
        // meets a book that has no price yet.
        gate.setForcedPause(false);
        monitor->resumeAfterPause();
        relaunched->startLivePolling();
        ManualClock::settle();
    }
};

TEST_F(HeldExitTest, AnExitThatWaitedForAFillWhileTradingPausedIsAppliedOnResume)
{
    holdAnExit();
    // resume() cannot be used here, for relaunched is empty until a relaunch.
    gate.setForcedPause(false);
    monitor->resumeAfterPause();
    clock.advance(1min);
    EXPECT_EQ(broker.holding(call580), 0);
    EXPECT_EQ(held(), 0);
}

TEST_F(HeldExitTest, AHeldExitOutlastsARelaunchAndSellsOnceTheBookHasALivePrice)
{
    holdAnExit();
    broker.setOption(call580, 0.40, 0.42);
    relaunch();
    resume();
    // Without a price the book would close the record at its entry price.
    EXPECT_EQ(relaunched->openPositions().size(), 1);
    EXPECT_EQ(broker.orders().size(), 1);

    clock.advance(2min);
    EXPECT_EQ(broker.holding(call580), 0);
    ASSERT_TRUE(relaunched->openPositions().isEmpty());
    // 0.41 is the middle of 0.40 and 0.42; the order itself asks for the bid.
    EXPECT_DOUBLE_EQ(relaunched->positions().first().exitPrice.value_or(0), 0.41);
    EXPECT_EQ(broker.orders().last().limit, 0.40);
    EXPECT_EQ(readFile(AlertBuyer::heldExitsFileName), "[]");

    // It was applied once, and is not again after a further relaunch.
    relaunch();
    resume();
    clock.advance(1min);
    EXPECT_EQ(broker.orders().size(), 2);
}

TEST_F(HeldExitTest, AnExitThatOvertookABuySellsWhatFilledOnceTheBookHasPricedIt)
{
    overtakeABuy();
    clock.advance(1min);
    EXPECT_EQ(broker.holding(call580), 0);
    ASSERT_TRUE(book.openPositions().isEmpty());
    EXPECT_DOUBLE_EQ(book.positions().first().exitPrice.value_or(0), 0.41);
    EXPECT_EQ(broker.orders().last().limit, 0.40);
    EXPECT_EQ(readFile(AlertBuyer::heldExitsFileName), "[]");
}

TEST_F(HeldExitTest, AnExitThatOvertookABuyWaitsForARealPriceWhenTheFirstLookFails)
{
    overtakeABuy(2);
    // Waits for the failed look itself and not for a fixed time, so the next check runs at the
    // moment when a sale without a price would show.
    ASSERT_TRUE(clock.advanceUntil([this] { return book.priceError().has_value(); }, 30s));
    // Without a price the book would close the record at its entry price.
    EXPECT_EQ(book.openPositions().size(), 1);

    clock.advance(1min);
    EXPECT_EQ(broker.holding(call580), 0);
    ASSERT_TRUE(book.openPositions().isEmpty());
    EXPECT_DOUBLE_EQ(book.positions().first().exitPrice.value_or(0), 0.41);
}

TEST_F(HeldExitTest, AHeldExitTravelsWithItsPositionToTheDeviceThatTradesIt)
{
    holdAnExit();
    // The exit is saved within the position too, and so it goes wherever the book goes.
    ASSERT_EQ(savedPositions().first().heldDiscordExits.value_or(QList<HeldDiscordExit>()).size(), 1);
    broker.setOption(call580, 0.40, 0.42);
    QTemporaryDir otherHome;
    Storage other{otherHome.path()};
    tradeOnAnotherDevice(other, readFile(PaperPositions::fileName));
    resume();
    clock.advance(1min);
    EXPECT_EQ(broker.holding(call580), 0);
    ASSERT_TRUE(relaunched->openPositions().isEmpty());
    const PaperPosition sold = relaunched->positions().first();
    EXPECT_DOUBLE_EQ(sold.exitPrice.value_or(0), 0.41);
    EXPECT_THAT(sold.closeReason.value_or(QString()), HasText("Missed Discord exit"));
    // It ended with its position.
    EXPECT_FALSE(sold.heldDiscordExits);
    EXPECT_EQ(other.read(AlertBuyer::heldExitsFileName).value_or("[]"), "[]");
}

TEST_F(HeldExitTest, AHeldExitOfTheEarlierVersionWhichOnlyItsFileKeptStillSells)
{
    holdAnExit();
    QList<PaperPosition> positions = savedPositions();
    // Takes the exits out of the saved positions, which leaves the separate file as the one
    // source.
    for (PaperPosition& position : positions)
        position.heldDiscordExits.reset();
    writeFile(PaperPositions::fileName, Json::encode(positions));
    broker.setOption(call580, 0.40, 0.42);
    relaunch();
    resume();
    clock.advance(2min);
    EXPECT_EQ(broker.holding(call580), 0);
    EXPECT_DOUBLE_EQ(relaunched->positions().first().exitPrice.value_or(0), 0.41);
    EXPECT_EQ(readFile(AlertBuyer::heldExitsFileName), "[]");
}

TEST_F(HeldExitTest, AHeldExitIsTheAlertersForTheDayOfTheFillAndEndsUnappliedAfterIt)
{
    holdAnExit();
    // Read before the first round, which ends the exit in this device's file.
    const QByteArray held = readFile(PaperPositions::fileName);
    QTemporaryDir otherHome;
    Storage other{otherHome.path()};
    // Trading resumes the next morning, here and then on another device that has the book as it was.
    for (const bool here : {true, false}) {
        SCOPED_TRACE(here ? "here" : "on another device");
        if (here)
            relaunch();
        else
            tradeOnAnotherDevice(other, held);
        relaunched->stopLivePolling();
        // The buy filled on 17 November, so by now the exit has lapsed and the contract is kept.
        clock.setNow(newYorkTime("2025-11-18 09:45"));
        resume();
        clock.advance(1min);
        EXPECT_EQ(broker.holding(call580), 1);
        ASSERT_EQ(relaunched->openPositions().size(), 1);
        EXPECT_FALSE(relaunched->openPositions().first().heldDiscordExits);
        EXPECT_THAT(error(), HasText("The alerter's STOP of SPY waited for trading to resume until its day was over"));
        // Where it stands until the trader clears it, on every device, whatever the monitor says next.
        ASSERT_FALSE(relaunched->autoLog().isEmpty());
        EXPECT_EQ(relaunched->autoLog().first().action, u"DISCORD STOP"_s);
        EXPECT_EQ(relaunched->autoLog().first().price, std::nullopt);
        EXPECT_THAT(relaunched->autoLog().first().reason,
                    HasText("waited for trading to resume until its day was over"));
    }
    EXPECT_EQ(readFile(AlertBuyer::heldExitsFileName), "[]");
}

// A trim held here and applied by the device that traded next is not said to be unapplied when this device
// trades again on a later day.
TEST_F(HeldExitTest, ATrimThatTheDeviceThatTradedAppliedIsNotReportedUnappliedWhereItWasHeld)
{
    // A trim of 2 leaves 1, so the position outlives its exit and could still be reported on.
    holdAnExit("trimming SPY", 2);
    // The other device does not touch this file, so the exit is still noted here when this device
    // trades again.
    ASSERT_NE(readFile(AlertBuyer::heldExitsFileName), "[]");

    broker.setOption(call580, 0.40, 0.42);
    QTemporaryDir otherHome;
    Storage other{otherHome.path()};
    tradeOnAnotherDevice(other, readFile(PaperPositions::fileName));
    resume();
    clock.advance(1min);
    ASSERT_EQ(broker.holding(call580), 1);
    ASSERT_EQ(relaunched->openPositions().size(), 1);
    ASSERT_FALSE(relaunched->openPositions().first().heldDiscordExits);
    // In this copy the position has no held exit any more, which tells this device that the trim
    // was dealt with.
    const QByteArray traded = other.read(PaperPositions::fileName).value_or(QByteArray());

    // This device trades again the next morning, with the book that the other one uploaded.
    monitor.reset();
    relaunched->stopLivePolling();
    gate.setForcedPause(true);
    relaunched.emplace(clock, storage, gate, api, session);
    relaunched->link({&account, &notifications, &webhook, &bot, &executor});
    ASSERT_TRUE(relaunched->applySyncedPositions(traded));
    launch(*relaunched);
    relaunched->stopLivePolling();
    clock.setNow(newYorkTime("2025-11-18 09:45"));
    resume();
    clock.advance(1min);
    EXPECT_EQ(broker.holding(call580), 1);
    EXPECT_THAT(error().toStdString(), testing::Not(testing::HasSubstr("was not applied")));
    for (const auto& line : relaunched->autoLog())
        EXPECT_THAT(line.reason.toStdString(), testing::Not(testing::HasSubstr("was not applied")));
    // Nor is it kept here any longer.
    EXPECT_EQ(readFile(AlertBuyer::heldExitsFileName), "[]");
}

TEST_F(HeldExitTest, AHeldExitEndsWithItsPositionAndAFileThatCannotBeReadIsNamed)
{
    holdAnExit();
    relaunch();
    resume();
    // The prices are 20 s late, so the exit is still waiting.
    ASSERT_NE(readFile(AlertBuyer::heldExitsFileName), "[]");
    // The trader sells it himself before the book has a price.
    ASSERT_TRUE(
        relaunched->fakeSell(relaunched->openPositions().first().id, 0.25, {}, PaperPositions::manualSellReason));
    EXPECT_EQ(readFile(AlertBuyer::heldExitsFileName), "[]");
    clock.advance(1min);
    EXPECT_EQ(broker.orders().size(), 2);
    EXPECT_EQ(broker.holding(call580), 0);

    const QByteArray cut = R"([{"exit":{"ticker":"SPY")";
    writeFile(AlertBuyer::heldExitsFileName, cut);
    relaunch();
    EXPECT_THAT(error(),
                testing::AllOf(HasText("Exits of the alerter that waited for trading to resume could not be "
                                       "read"),
                               HasText((storage.path(AlertBuyer::heldExitsFileName) + u".unreadable-1"_s).toUtf8())));
    // The content is kept under another name, so nothing is lost, and the next start reports no
    // error.
    EXPECT_EQ(readFile(AlertBuyer::heldExitsFileName + u".unreadable-1"_s), cut);
    relaunch();
    EXPECT_EQ(error(), QString());
}

// Runs each change in each wait, 16 rounds. A buy that was allowed when it began has to be checked
// again when the wait ends, and then no position may be booked.
TEST_F(DiscordMonitorTest, WhatAllowedABuyIsAskedAgainAfterEachWaitOfItsOrderAndNothingIsBooked)
{
    struct Wait {
        const char* name;
        Mode mode;
        /// Sets up a wait of 5 s, or in the last case a buy whose order rests.
        std::function<void()> arrange;
        bool resting = false;
    };
    struct Change {
        const char* name;
        /// Made 2 s into the wait.
        std::function<void()> make;
        const char* says;
        std::function<void()> undo = [] {};
        /// The words differ once the order is out.
        bool saysWhen = false;
    };
    // The first wait has to stay first: it sets the holding from which the stop sells, and the
    // later waits expect the 7 that it leaves.
    const Wait waits[] = {
        {"behind a stop's sale", Mode::live,
         [this] {
             broker.setHolding(call580, 10);
             broker.planNextOrder({.fills = {{5s}}});
             executor.sell(StandInBroker::account, call580, 3, 0.24, 0.25, u"Stop"_s);
         }},
        {"for a dry run's reply", Mode::dryRun, [this] { broker.script({.target = u"/dry-run"_s, .delay = 5s}); }},
        {"for the token's renewal before the order is sent", Mode::live,
         [this] { letTheTokenFallDueDuringTheHoldingRead(); }},
        {"while the order rests", Mode::live, [this] { broker.planNextOrder({}); }, true},
    };
    const Change changes[] = {
        {"auto-buy switched off", [this] { monitor->set(&Values::autoBuyEnabled, false); }, "Auto-buy was switched off",
         [this] { monitor->set(&Values::autoBuyEnabled, true); }, true},
        {"the alerter sold", [this] { post("sold SPY"); }, "The alerter sold", [] {}, true},
        {"the daily loss reached",
         [this] {
             // 2 × 100 × $0.95 = $190 is lost, over the limit of $100. The loss stays in the day's
             // figures, so the undo lifts the limit.
             monitor->set(&Values::riskLimits, {.maxDailyLossDollars = 100});
             ASSERT_TRUE(book.fakeSell(buy(spyCall(2, 1.0)).id, 0.05, {}, u"Stop"_s));
         },
         "Risk gate: Down $", [this] { monitor->set(&Values::riskLimits, {}); }},
        {"view only", [this] { gate.setForcedPause(true); }, "This device is view only",
         [this] { gate.setForcedPause(false); }},
    };
    for (const Wait& wait : waits) {
        for (const Change& change : changes) {
            SCOPED_TRACE(qformat("{}, {}", wait.name, change.name).toStdString());
            setMode(wait.mode);
            wait.arrange();
            const qsizetype ordersBefore = broker.orders().size();
            post(fullAlert);
            clock.advance(2s);
            change.make();
            clock.advance(30s);
            change.undo();

            EXPECT_EQ(newest().outcome, Result::failed);
            EXPECT_THAT(detail(), HasText(change.says));
            if (change.saysWhen)
                EXPECT_THAT(detail(), HasText(wait.resting ? "while the order rested" : "before the order was sent"));
            EXPECT_TRUE(std::ranges::none_of(book.positions(), [this](const PaperPosition& position) {
                return position.contractSymbol == call580;
            }));
            const QList<StandInBroker::Order> placed = broker.orders().mid(ordersBefore);
            const qsizetype bought = std::ranges::count(placed, true, &StandInBroker::Order::isBuy);
            // A resting order had gone out before the change; in the other waits none may be sent.
            EXPECT_EQ(bought, wait.resting ? 1 : 0);
            // The stop sold 3 of 10, and nothing was bought.
            EXPECT_EQ(broker.holding(call580), 7);
            // Replies and plans that this round did not use would otherwise change the next one.
            broker.clearScript();
            broker.clearOrderPlans();
            // A buy whose order went out keeps its claim on the contract.
            if (wait.resting)
                clock.advance(11min);
        }
    }
}

TEST_F(DiscordMonitorTest, AnExitThatWaitedForAFillSellsOnlyWhatThatBuyOpened)
{
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "trading paused when it fills" : "live");
        setMode(Mode::live);
        // The 580c's cancel takes 6 s to be confirmed, while the 585c fills at once.
        broker.planNextOrder({.fills = {{1s, 1}}, .cancelDelay = 6s});
        // Plans are taken in order: the first is for the 580c, this one for the 585c.
        broker.planNextOrder({.fills = {{}}});
        post(fullAlert);
        clock.advance(2s);
        post("sold SPY");
        post("BTO $SPY 585c 11/21 @0.25");
        clock.advance(2s);
        // 4 s in, the cancel is not confirmed, so the 580c's 1 contract is not in the book yet.
        ASSERT_EQ(book.openPositions().size(), 1);
        ASSERT_EQ(held(), 3);
        if (paused) {
            gate.setForcedPause(true);
            monitor->disconnect();
        }
        clock.advance(30s);
        // Live, the exit sells the 1 contract after the cancel; paused, it waits for the resume.
        ASSERT_EQ(broker.holding(call580), paused ? 1 : 0);
        gate.setForcedPause(false);
        monitor->resumeAfterPause();
        clock.advance(30s);

        EXPECT_EQ(broker.holding(call580), 0);
        EXPECT_EQ(broker.holding(call585), 3);
        const QList<PaperPosition> open = book.openPositions();
        ASSERT_EQ(open.size(), 1);
        EXPECT_EQ(open.first().contractSymbol, call585);
        // Clean slate: the 585c is sold by hand, and both alerts are too old to be repeated.
        ASSERT_TRUE(book.fakeSell(open.first().id, 0.24, {}, PaperPositions::manualSellReason));
        clock.advance(61min);
    }
}

TEST_F(DiscordMonitorTest, AnExitThatTheCatchUpBringsCallsOffTheReadingOfAnEarlierEntry)
{
    readFallbackOnGo();
    {
        // The reading runs on while the connection drops and the exit is caught up.
        const PendingWork parked(PendingWork::Kind::parked);
        post("scooping the SPY 580 strike upside for friday");
        discord.gateway().dropConnections();
        ManualClock::settle();
        post("sold SPY");
        // Enough for the reconnect and the catch-up, while the script still waits.
        clock.advance(10s);
        ASSERT_EQ(monitor->state(), State::ready);
        ASSERT_GE(discord.requests("GET", u"/messages"_s).size(), 1);
        ASSERT_TRUE(PrivateFiles::write(home.filePath(u"go"_s), "go"));
    }
    // Moves the clock until no work is pending, the script's answer included; checked too early,
    // the empty lists would prove nothing.
    clock.advanceUntil([] { return !PendingWork::any(); }, 1min);
    ManualClock::settle();
    EXPECT_TRUE(monitor->detected().isEmpty());
    EXPECT_TRUE(book.positions().isEmpty());
}

TEST_F(DiscordMonitorTest, AnAlertMayStandInAnEmbedButNotInTheLinkPreviewOfOne)
{
    const auto postEmbed = [this](const QString& content, const char* embed) {
        discord.postMessage(channel, content, StandInDiscord::alerter, {Json::decode<QJsonObject>(embed)});
        ManualClock::settle();
    };
    postEmbed({}, R"({"type":"rich","title":"New trade alert","fields":[{"name":"Ticker","value":"$SPY"},
        {"name":"Type","value":"Call"},{"name":"Strike","value":"580"},{"name":"Expiry","value":"11/21"},
        {"name":"Entry","value":"0.25"},{"name":"Stop","value":"0.10"}]})");
    EXPECT_EQ(newest().contractSymbol, call580);
    // The stop of 0.10 in the next field must not be taken for the premium.
    EXPECT_EQ(newest().alertPremium, 0.25);

    // The embed's address is the link in the message, so it is a preview of that page, and so is
    // an article; their text is not the alerter's.
    postEmbed(u"https://x.example/1"_s, R"({"type":"rich","url":"https://x.example/1","description":"sold SPY"})");
    postEmbed({}, R"({"type":"article","title":"sold SPY"})");
    EXPECT_EQ(held(), 8);
    // Neither address nor type: this embed counts as the sender's own words, and its title and
    // description are read together.
    postEmbed({}, R"({"title":"SELL","description":"SPY 580c @ 0.30"})");
    EXPECT_EQ(held(), 0);
}

TEST_F(DiscordMonitorTest, AMessageThatIsDeliveredTwiceIsHandledOnce)
{
    const QJsonObject exit{
        {u"id"_s, u"7"_s}, {u"channel_id"_s, channel}, {u"guild_id"_s, u"1"_s}, {u"content"_s, u"sold SPY"_s}};
    // The first delivery sells the position, 0 left. The second has the same id, so the new
    // position stays: 1 × 2 = 2.
    for (const qint64 left : {0, 2}) {
        buy(spyCall(2, 1.0));
        discord.gateway().deliver(exit);
        ManualClock::settle();
        EXPECT_EQ(book.openPositions().size() * 2, left);
    }
    EXPECT_EQ(monitor->messagesParsed(), 1);
}

TEST_F(DiscordMonitorTest, ACatchUpThatKeepsFailingSaysSo)
{
    discord.clearRequests();
    discord.script({.target = u"/messages"_s, .times = StandInServer::always, .reply = {{.status = 403}}});
    monitor->resumeAfterPause();
    clock.advance(5min);
    // The first attempt and three more, and no further one within the 5 minutes.
    EXPECT_EQ(discord.requests("GET").size(), 4);
    EXPECT_THAT(error(), HasText("HTTP 403"));
}

TEST_F(DiscordMonitorTest, AHaltSwitchesItOffAndLastsUntilItIsSwitchedOn)
{
    monitor->setUserToken(u"wrong"_s);
    ManualClock::settle();
    EXPECT_EQ(monitor->state(), State::error);
    // The right token alone does not lift the halt.
    monitor->setUserToken(StandInDiscord::userToken);
    // The second round starts a new monitor, which must find the halt in storage.
    for (const bool relaunched : {false, true}) {
        if (relaunched)
            launch();
        EXPECT_TRUE(monitor->halted());
        EXPECT_FALSE(monitor->enabled());
        EXPECT_THAT(error(), HasText("refused the token"));
    }
    monitor->set(&Values::enabled, true);
    ManualClock::settle();
    EXPECT_EQ(monitor->state(), State::ready);
    EXPECT_FALSE(monitor->halted());
    EXPECT_FALSE(monitor->lastError());
}

TEST_F(DiscordMonitorTest, TheSupervisorRevivesTheGatewayAndThePollAndStopsBuyingAtTheLossLimit)
{
    post(fullAlert);
    monitor->set(&Values::autonomousMode, true);
    EXPECT_EQ(monitor->lastSupervisorTickAt(), clock.now());
    monitor->disconnect();
    book.stopLivePolling();
    clock.advance(30s);
    EXPECT_EQ(monitor->state(), State::ready);
    EXPECT_TRUE(book.isLivePolling());
    EXPECT_TRUE(monitor->autoBuyEnabled());

    monitor->set(&Values::riskLimits, {.maxDailyLossDollars = 100});
    // 8 × 100 × ($0.25 − $0.05) = $160, over the limit of $100.
    ASSERT_TRUE(book.fakeSell(book.positions().first().id, 0.05, {}, u"test"_s));
    clock.advance(30s);
    EXPECT_FALSE(monitor->autoBuyEnabled());
    EXPECT_THAT(error(), HasText("loss of $160"));
}

TEST_F(DiscordMonitorTest, TheFallbackAsksCodexThenClaudeAndItsAnswerPassesTheSameGate)
{
    const QByteArray folder = home.path().toUtf8();
    writeScript(home.filePath(u"bin/codex"_s), "echo \"$@\" >" + folder + "/codex; exit 1");
    // Each argument is written in brackets, so that an empty one can be seen, and then the text
    // from the input.
    writeScript(home.filePath(u"bin/claude"_s),
                "(printf '[%s]' \"$@\"; cat) >" + folder + "/claude\n"
                    + R"(echo '{"entry":true,"ticker":"SPY","side":"CALL","strike":580,"expiration":"2025-11-21"}')");
    const char* const odd = "scooping the SPY 580 strike upside for friday";
    post(odd);
    EXPECT_FALSE(QFile::exists(home.filePath(u"codex"_s)));

    monitor->set(&Values::llmFallbackEnabled, true);
    post(odd);
    EXPECT_EQ(newest().contractSymbol, call580);
    EXPECT_EQ(monitor->gateLog().size(), 1);
    const auto seenBy = [this](const QString& tool) {
        return QString::fromUtf8(PrivateFiles::read(home.filePath(tool)).value_or(QByteArray()));
    };
    EXPECT_THAT(seenBy(u"codex"_s), HasText("--sandbox read-only"));
    EXPECT_THAT(seenBy(u"claude"_s), testing::AllOf(HasText("[--tools][]"), HasText(odd)));

    // With codex failing too, the last tool's error is the one shown.
    writeScript(home.filePath(u"bin/claude"_s), "exit 2");
    post(odd);
    EXPECT_THAT(error(), HasText("`claude` exited with status 2"));
}

TEST_F(DiscordMonitorTest, AFallbackThatHangsIsEndedAtItsTimeOut)
{
    // exec puts sleep in the shell's place, so ending the process leaves no child behind.
    writeScript(home.filePath(u"bin/codex"_s), "exec sleep 600");
    monitor->set(&Values::llmFallbackEnabled, true);
    const char* const odd = "scooping the SPY 580 strike upside";
    {
        const PendingWork parked(PendingWork::Kind::parked);
        post(odd);
        clock.advance(LlmAlertParser::timeout - 1s);
        EXPECT_EQ(error(), QString());
        clock.advance(1s);
    }
    EXPECT_THAT(error(), HasText("did not finish in time"));
    EXPECT_TRUE(monitor->detected().isEmpty());
}

/// What tells the trader's latest choice of auto-buy from a synced copy that another device changed before it.
TEST_F(DiscordMonitorTest, AutoBuyKeepsWhenItWasLastSwitchedHereOrOnAnotherDevice)
{
    const auto switchedAt = [this] { return monitor->values().autoBuyChangedAt; };
    const QDateTime on = clock.now();
    EXPECT_EQ(switchedAt(), on);
    clock.advance(1min);
    // Setting the same value again, or another setting, does not count as a switch.
    monitor->set(&Values::autoBuyEnabled, true);
    monitor->set(&Values::autoBuyMinConfidence, 60);
    EXPECT_EQ(switchedAt(), on);
    monitor->set(&Values::autoBuyEnabled, false);
    EXPECT_EQ(switchedAt(), clock.now());
    launch();
    EXPECT_EQ(switchedAt(), clock.now());

    EXPECT_TRUE(monitor->applySyncedPrefs(
        R"({"enabled":true,"autoBuyEnabled":true,"autoBuyChangedAt":"2025-11-17T15:30:00Z"})"));
    EXPECT_EQ(switchedAt(), Dates::parseIso(u"2025-11-17T15:30:00Z"));
    // A copy without a time clears the one held here; the old time would not belong to the new
    // choice.
    EXPECT_TRUE(monitor->applySyncedPrefs(R"({"enabled":true,"autoBuyEnabled":true})"));
    EXPECT_EQ(switchedAt(), std::nullopt);

    // So is the monitor itself, without which nothing is bought.
    clock.advance(1min);
    monitor->set(&Values::enabled, false);
    EXPECT_EQ(monitor->values().enabledChangedAt, clock.now());
    clock.advance(1min);
    monitor->set(&Values::channelIds, u"42"_s);
    // Still the time of the switch a minute ago, not that of the channels.
    EXPECT_EQ(monitor->values().enabledChangedAt, clock.now().addSecs(-60));
}

TEST_F(DiscordMonitorTest, SyncedFilesAndTheVaultTakeEffect)
{
    post("$SPY calls");
    const QByteArray detected = readFile(DiscordMonitor::detectedFileName);
    monitor->clearDetected();
    EXPECT_FALSE(monitor->applySyncedDetected("[1]"));
    EXPECT_TRUE(monitor->applySyncedDetected(detected));
    EXPECT_EQ(monitor->detected().size(), 1);
    // clearDetected() wrote this; applying a synced list changes the memory and not the file.
    EXPECT_EQ(readFile(DiscordMonitor::detectedFileName), "[]");

    // The entry counts by its own time: the alert is a duplicate now and no longer a minute later.
    EXPECT_TRUE(monitor->applySyncedDedupe(R"({"SPY|CALL|580|2025-11-21":"2025-11-17T14:51:00Z"})"));
    post(fullAlert);
    EXPECT_THAT(detail(), HasText("Duplicate"));
    clock.advance(1min);
    post(fullAlert);
    EXPECT_EQ(newest().outcome, Result::bought);

    ASSERT_TRUE(keychain.set(Keychain::discordChannelsKey, u"42, 17"_s));
    monitor->reloadCredentials();
    EXPECT_EQ(monitor->channelIdSet(), (QStringList{u"17"_s, u"42"_s}));

    // An empty object is refused, not read as defaults.
    EXPECT_FALSE(monitor->applySyncedPrefs("{}"));
    EXPECT_TRUE(monitor->applySyncedPrefs(R"({"enabled":false,"autonomousMode":true})"));
    EXPECT_EQ(monitor->state(), State::disconnected);
    EXPECT_TRUE(monitor->lastSupervisorTickAt());
}

} // namespace
} // namespace corvantine
