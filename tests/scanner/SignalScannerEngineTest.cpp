/*
 * Checks the scanner engine from the scan to the automatic paper buy, and the sizing rules under
 * that buy. A test first sets up settings, failures or the gate, then runs a scan over the
 * simulated market and reads the engine's result, status and error and the book. Automatic buys
 * are off until allowAutoBuys() turns them on. After a scan, live prices come from a poll of their
 * own every 5 s.
 */
#include "scanner/ScannerRig.h"
#include "trading/ConfidenceSizing.h"

namespace corvantine {
namespace {

struct ScannerTest : testing::Test, ScannerRig {
    using Settings = ScannerSettings::Values;
    using Account = PaperAccount::Values;

    void allowAutoBuys()
    {
        // The caps on a buy grow with the balance. At 1 % and 8 % of a million they are $10,000
        // per trade and $80,000 in all, so the limit of five contracts is what binds.
        account.set(&Account::startingBalance, 1'000'000);
        account.set(&Account::autoPaperBuyEnabled, true);
    }
};

TEST_F(ScannerTest, AScanFindsTheBestSignalAndSurvivesARestart)
{
    runToEnd(engine);
    const ScanResult result = engine.lastResult().value();
    ASSERT_EQ(result.candidates.size(), 54);
    EXPECT_TRUE(std::ranges::is_sorted(result.candidates, std::greater(), &TickerCandidate::score));
    EXPECT_GE(result.bestSignal.value().candidate.score, 80);
    EXPECT_THAT(engine.status(), HasText("Scan complete · 54 scored · "));
    // There is a best signal, yet nothing is bought while automatic buying is off.
    EXPECT_TRUE(book.positions().isEmpty());

    // A chain is asked for only when a candidate scores 65 or more, and once for each.
    const auto pulled =
        std::ranges::count_if(result.candidates, [](const auto& candidate) { return candidate.score >= 65; });
    EXPECT_EQ(broker.requests("GET", u"option-chains"_s).size(), pulled);

    // This engine has run no scan, so its result can only come from storage.
    const SignalScannerEngine restarted(clock, storage, gate, session, settings);
    EXPECT_EQ(restarted.lastResult(), result);
    EXPECT_EQ(restarted.status(), u"Restored scan from 10:00:00 AM ET"_s);
}

TEST_F(ScannerTest, CandidatePricesFollowTheMarketAndOutliveAFailedPoll)
{
    runToEnd(engine);
    const OptionContract best = engine.lastResult()->bestSignal.value().candidate.chosenContract.value();
    // Bid and ask are equal, so the new mid is exactly 1.25 times the entry.
    broker.setOption(best.symbol, *best.mid * 1.25, *best.mid * 1.25);
    clock.advance(5s);
    EXPECT_NEAR(engine.livePrice().value().pnlPctVsEntry.value(), 0.25, 0.01);

    failNext(u"equity-option"_s);
    clock.advance(5s);
    EXPECT_EQ(engine.livePrice()->error, u"HTTP 500: oops"_s);
    // A failed poll puts its error beside the last price instead of clearing it, and the next good
    // poll takes the error away.
    EXPECT_TRUE(engine.livePrice()->contractMid);
    clock.advance(5s);
    EXPECT_FALSE(engine.livePrice()->error);
}

TEST_F(ScannerTest, ACycleUnderWayWhenTheNextScanBeginsStillShowsItsPrices)
{
    runToEnd(engine);
    const OptionContract best = engine.lastResult()->bestSignal.value().candidate.chosenContract.value();
    broker.setOption(best.symbol, *best.mid * 1.25, *best.mid * 1.25);
    // The poll that starts at 5 s is answered at 8 s. The scan begins in between and waits 10 s
    // for its quotes, so it is still running when the price arrives.
    broker.script({.target = u"equity-option"_s, .delay = 3s});
    clock.advance(5s);
    broker.script({.target = u"by-type?equity="_s, .delay = 10s});
    engine.run();
    clock.advance(3s);
    ASSERT_TRUE(engine.isRunning());
    EXPECT_NEAR(engine.livePrice().value().pnlPctVsEntry.value(), 0.25, 0.01);
    EXPECT_EQ(engine.liveCandidatePrices().value(best.symbol), engine.livePrice());
}

TEST_F(ScannerTest, ABrokerThatFailsMidwayLeavesAClearStatusAndAWorkingNextScan)
{
    // Without quotes there is nothing to score, so the scan ends with an error and leaves no
    // result.
    failNext(u"by-type?equity="_s);
    runToEnd(engine);
    EXPECT_EQ(engine.error(), u"Quote fetch failed: HTTP 500: oops"_s);
    EXPECT_EQ(engine.status(), u"Failed."_s);
    EXPECT_FALSE(engine.lastResult());

    // Missing chains do not end the scan. It completes, clears the earlier error and explains why
    // there is no signal.
    failNext(u"option-chains"_s, StandInServer::always);
    runToEnd(engine);
    EXPECT_FALSE(engine.error());
    EXPECT_THAT(engine.lastResult().value().noSignalExplanation.value(),
                HasText("Why: Options chain unavailable: HTTP 500: oops."));

    broker.clearScript();
    // Missing metrics do not stop this scan, although they do stop the generator's; the candidates
    // just go without them.
    failNext(u"market-metrics"_s);
    runToEnd(engine);
    EXPECT_FALSE(engine.lastResult()->candidates.first().metrics);
    runToEnd(engine);
    EXPECT_TRUE(engine.lastResult()->bestSignal);
}

TEST_F(ScannerTest, TheGateIsAskedBeforeTheSession)
{
    session.signOut();
    engine.run();
    EXPECT_EQ(engine.error(), u"Connect Tastytrade first."_s);
    // Both reasons to refuse now hold, and the gate's text is the one reported.
    gate.setForcedPause(true);
    engine.run();
    EXPECT_EQ(engine.error(), TradingGate::viewOnlyText);
    EXPECT_EQ(engine.status(), u"Idle."_s);
}

TEST_F(ScannerTest, AutoScanWaitsForTheOpenAndAnnouncesIt)
{
    notifications.set(&Notifications::Values::notifyMarketTransition, true);
    clock.setNow(newYorkTime("2025-11-18 09:29:30"));
    // An interval of -3 becomes 15 s: the turn at 09:29:45 finds the market shut, the one at
    // 09:30:00 scans, and the next is due at 09:30:15.
    engine.startAutoScan(-3);
    clock.advance(15s);
    EXPECT_EQ(engine.status(), u"Auto-scan paused · PRE-MARKET · resumes when market opens"_s);
    EXPECT_TRUE(notifier.posted.isEmpty());

    clock.advance(15s);
    EXPECT_TRUE(engine.lastResult());
    EXPECT_EQ(notifier.titles(), QStringList{u"Market session: MARKET OPEN"_s});
    EXPECT_EQ(notifier.posted.value(0).body, u"Auto-scan resuming — closes 6h 30m"_s);
    EXPECT_EQ(engine.nextScanAt(), newYorkTime("2025-11-18 09:30:15"));
}

TEST_F(ScannerTest, ASignalIsBoughtOnceAndNeverWhileHalted)
{
    allowAutoBuys();
    account.haltAutoBuy(u"three losses"_s);
    runToEnd(engine);
    EXPECT_EQ(engine.status(), u"Auto Paper Buy HALTED — three losses"_s);

    account.resumeAutoBuy();
    runToEnd(engine);
    EXPECT_THAT(engine.status(), HasText(" ×5 @ $"));
    // The signal is on the book already, so this scan completes without adding to the position.
    runToEnd(engine);
    EXPECT_THAT(engine.status(), HasText("Scan complete"));
    ASSERT_EQ(book.positions().size(), 1);
    EXPECT_EQ(book.positions().first().autoBought, true);
    EXPECT_EQ(book.positions().first().entryPrice, engine.lastResult()->bestSignal->candidate.chosenContract->mid);
}

TEST_F(ScannerTest, AGateThatClosesDuringTheScanStopsTheBuy)
{
    allowAutoBuys();
    engine.run();
    // The scan starts under an open gate and ends under a closed one, so asking the gate at the
    // start is not enough. The result is kept all the same.
    gate.setForcedPause(true);
    clock.settle();
    EXPECT_TRUE(engine.lastResult().value().bestSignal);
    EXPECT_TRUE(book.positions().isEmpty());
}

TEST_F(ScannerTest, OfASymbolThatAReplyRepeatsTheLastRowCounts)
{
    settings.set(&Settings::watchlist, QStringList{u"F"_s});
    broker.script(
        {.target = u"by-type?equity="_s,
         .reply = {{.body = R"({"data":{"items":[{"symbol":"F","last":"10"},{"symbol":"F","last":"11"}]}})"}}});
    runToEnd(engine);
    EXPECT_EQ(engine.lastResult().value().candidates.value(0).quote.value().last, 11);
}

TEST(AutoBuySize, IsTheLeastOfEveryCap)
{
    using Size = std::variant<qint64, QString>;
    // The outcome is either a number of contracts or the text that says why there are none. The
    // caps follow the starting balance, 1 % of it per trade and 8 % for everything open, which
    // makes $100 and $800 by default.
    const PaperAccount::Values minimum{.allowSingleContractMinimum = true};
    EXPECT_EQ(
        ScanRules::autoBuyQuantity(2.35, {}, 0),
        Size(
            u"per-trade cap ($100 max risk, 1 contract costs $235) · enable 'Allow ≥1 contract' OR raise risk-per-trade in Dashboard"_s));
    // Allowing a single contract lifts the per-trade cap, as $235 is over $100. It does not lift
    // the portfolio cap, which the next case breaks with $700 + $150 = $850.
    EXPECT_EQ(ScanRules::autoBuyQuantity(2.35, minimum, 0), Size(1));
    EXPECT_EQ(
        ScanRules::autoBuyQuantity(1.50, minimum, 700),
        Size(
            u"portfolio cap ($700 open + $150 buy > $800 cap) · close positions or raise portfolio cap in Dashboard"_s));
    // At $25 each, $100 would buy four, but only $60 is left under $800, and that buys two.
    EXPECT_EQ(ScanRules::autoBuyQuantity(0.25, {}, 740), Size(2));
    // The quotient is far too large for a 64-bit integer, and the limit of five still has to hold.
    EXPECT_EQ(ScanRules::autoBuyQuantity(1e-300, {}, 0), Size(5));
    // Moonshot gets ten at $20, $200 in all, where $100 would buy five.
    EXPECT_EQ(ScanRules::autoBuyQuantity(0.20, {.defaultManageStrategy = ManageStrategy::moonshot}, 0), Size(10));
    // $70 buys five contracts at 0.14, although 0.14 × 100 is a hair above 14.
    EXPECT_EQ(ScanRules::autoBuyQuantity(0.14, {.startingBalance = 7000}, 0), Size(5));
    // Ten contracts at $7 come to $70, or 1.25 % of 5600. Here too 0.07 × 100 is a hair above 7 in
    // floating point.
    EXPECT_EQ(ConfidenceSizing::contracts(75, 5600, 0.07), 10);
    // 330 open and 70 to buy fill a cap of 400 exactly, though float arithmetic puts them a hair above.
    const PaperAccount::Values smallAccount{.startingBalance = 5000, .allowSingleContractMinimum = true};
    // $70 is over this account's $50 per trade, so the one contract comes from the single-contract
    // allowance.
    EXPECT_EQ(ScanRules::autoBuyQuantity(0.70, smallAccount, 1.10 * sharesPerContract * 3), Size(1));
}

} // namespace
} // namespace corvantine
