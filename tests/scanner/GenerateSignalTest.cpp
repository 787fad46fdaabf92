/*
 * Runs the signal generator over the simulated market and checks its signals, its audit log, its
 * saved files and the rules behind them. Some tests let a scan finish through runToEnd() and then
 * read the store; those on GenerateRules and GenerateSignalConfig call the functions directly. The
 * audit log runs newest first, so first() is the latest entry and last() the oldest. Bars are
 * there only after offerFeed(); without it a scan scores quotes instead.
 */
#include "core/Text.h"
#include "scanner/GenerateSignalConfig.h"
#include "scanner/ScannerRig.h"

namespace corvantine {
namespace {

struct GenerateSignalTest : testing::Test, ScannerRig {
    using Kind = GenerateAuditEntry::Kind;

    // The base is built first, so the stores passed here exist and the broker is already signed
    // in.
    GenerateSignalStore generator{clock, storage, gate, session, book, account};

    qsizetype audited(Kind kind) const
    {
        return std::ranges::count(generator.auditLog(), kind, &GenerateAuditEntry::kind);
    }
    // Builds a second store on the same storage, so what it holds can only come from the files.
    GenerateSignalStore restarted() { return {clock, storage, gate, session, book, account}; }
};

TEST_F(GenerateSignalTest, EmitsThroughTheTrendPathAndAuditsEveryTicker)
{
    offerFeed();
    runToEnd(generator);
    ASSERT_FALSE(generator.signals().isEmpty());
    for (const GeneratedSignal& signal : generator.signals()) {
        EXPECT_TRUE(signal.trendReason.startsWith(u"[TrendAnalyzer")) << signal.trendReason;
        EXPECT_NEAR(std::abs(signal.delta), 0.40, 0.05);
        EXPECT_GE(signal.confidence, 70);
    }
    EXPECT_EQ(audited(Kind::signalEmitted), generator.signals().size());
    // The 72 tickers each leave one verdict, so a ticker dropped in silence or counted twice
    // breaks the sum.
    EXPECT_EQ(audited(Kind::signalEmitted) + audited(Kind::rejected), 72);
    EXPECT_EQ(audited(Kind::scanStart), 1) << "no note on missing bars";
    // The oldest entry is the start of the scan, and its payload records the settings the scan ran
    // with.
    EXPECT_EQ(generator.auditLog().last().payload, uR"({"enable0DTE":false,"earningsStrategy":false})"_s);
    EXPECT_EQ(restarted().signals().size(), generator.signals().size());
    EXPECT_EQ(restarted().auditLog().size(), generator.auditLog().size());

    clock.advance(5s);
    EXPECT_EQ(generator.watchlistQuotes().size(), 72);
    EXPECT_EQ(generator.liveSnapshots().size(), generator.signals().size());
}

TEST_F(GenerateSignalTest, WithoutBarsItFallsBackOnQuotesAndAFailedScanKeepsTheOldSignals)
{
    runToEnd(generator);
    const QList<GeneratedSignal> signals = generator.signals();
    EXPECT_TRUE(signals.value(0).trendReason.startsWith(u"[v2 quote scoring]"));
    EXPECT_THAT(generator.auditLog().crbegin()[1].reason, HasText("DXLink CANDLE unavailable"));

    // The metrics serve the whole scan, so one failed reply ends it, and the earlier signals stay.
    failNext(u"market-metrics"_s);
    runToEnd(generator);
    EXPECT_EQ(generator.status(), u"Failed."_s);
    EXPECT_EQ(generator.auditLog().first().reason, u"Scan failed · Quote / metrics fetch failed: HTTP 500: oops"_s);
    EXPECT_EQ(generator.signals(), signals);

    // Even when every chain fails, the scan itself completes. Its empty result is a real one and
    // replaces the saved signals, unlike the failed scan above.
    failNext(u"option-chains"_s, StandInServer::always);
    runToEnd(generator);
    EXPECT_EQ(generator.status(), u"Scan complete · no signals"_s);
    EXPECT_EQ(readFile(GenerateSignalStore::fileName), "[]");
}

TEST_F(GenerateSignalTest, ThePollAsksForTheContractsOnlyOnceTheQuotesAreIn)
{
    // The "=" matters: it keeps the pattern for shares from matching the request for options.
    const QString quotes = u"by-type?equity="_s;
    const QString contracts = u"by-type?equity-option="_s;
    runToEnd(generator);
    ASSERT_FALSE(generator.signals().isEmpty());
    // The scan has sent quote requests of its own, and only those of the poll may count below.
    broker.clearRequests();
    broker.script({.target = quotes, .delay = 3s});
    ASSERT_TRUE(clock.advanceUntil([&] { return !broker.requests("GET", quotes).isEmpty(); }, 10s));
    // The quotes arrive 3000 ms after they are asked for, so 2999 ms must bring no request for
    // contracts and the next millisecond must.
    clock.advance(2999ms);
    EXPECT_TRUE(broker.requests("GET", contracts).isEmpty());
    clock.advance(1ms);
    EXPECT_FALSE(broker.requests("GET", contracts).isEmpty());
    EXPECT_EQ(generator.liveSnapshots().size(), generator.signals().size());
}

TEST_F(GenerateSignalTest, APaperBuyTakesAtLeastOneContractAndNeedsTheGate)
{
    const GeneratedSignal signal{
        .ticker = u"F"_s, .contractSymbol = u"F     251219C00012000"_s, .expiration = u"2025-12-19"_s, .mid = 1.2};
    // The signal suggests no quantity, and the buy still takes one contract.
    EXPECT_EQ(generator.paperBuy(signal).position.value().quantity, 1);
    EXPECT_EQ(generator.paperBuy(signal, 3).position.value().autoManageEnabled, true);
    EXPECT_EQ(generator.auditLog().first().reason, u"Paper buy · 3 × F     251219C00012000 @ $1.20"_s);

    gate.setForcedPause(true);
    EXPECT_FALSE(generator.paperBuy(signal));
    EXPECT_EQ(generator.error(), TradingGate::viewOnlyText);
    // These are the two buys above; the refused one adds nothing.
    EXPECT_EQ(book.positions().size(), 2);
}

TEST_F(GenerateSignalTest, ABuyDuringAScanIsInTheAuditFileAtOnce)
{
    generator.run();
    ASSERT_TRUE(generator.paperBuy(
        {.ticker = u"F"_s, .contractSymbol = u"F     251219C00012000"_s, .expiration = u"2025-12-19"_s, .mid = 1.2}));
    ASSERT_TRUE(generator.isRunning());
    // The clock has not moved since run() and the scan is still going, so the entry cannot have
    // waited for the scan to end.
    EXPECT_TRUE(readFile(GenerateSignalStore::auditFileName).contains("paperBuy"));
}

TEST_F(GenerateSignalTest, EachEntryIsSavedAsItIsMadeAndTheFileKeepsTheNewestThousand)
{
    QList<GenerateAuditEntry> old;
    while (old.size() < GenerateSignalStore::maxAuditEntries)
        old.append({.timestamp = clock.now(), .reason = u"old"_s});
    writeFile(GenerateSignalStore::auditFileName, Json::encode(old));
    // The fixture's generator was built before this file was written, so a new store is needed to
    // load it.
    GenerateSignalStore store = restarted();
    const auto ids = [](const QList<GenerateAuditEntry>& log) {
        QList<QUuid> ids;
        for (const GenerateAuditEntry& entry : log)
            ids.append(entry.id);
        return ids;
    };
    const auto saved = [this] {
        return Json::decode<QList<GenerateAuditEntry>>(readFile(GenerateSignalStore::auditFileName));
    };

    // The scan waits at its fourth chain, after the verdicts on the tickers before it.
    offerFeed();
    broker.script({.target = u"option-chains"_s, .skip = 3, .delay = 10min});
    store.run();
    ASSERT_TRUE(clock.advanceUntil([this] { return broker.requests("GET", u"option-chains"_s).size() == 4; }, 5min));
    EXPECT_THAT(store.auditLog().first().kind, testing::AnyOf(Kind::rejected, Kind::signalEmitted));
    EXPECT_EQ(saved().first().reason, store.auditLog().first().reason);
    EXPECT_TRUE(ids(saved()) == ids(store.auditLog()));
    // The file was full to begin with, so each new entry has pushed out an old one.
    EXPECT_EQ(saved().size(), GenerateSignalStore::maxAuditEntries);

    clock.advance(10min);
    ASSERT_FALSE(store.isRunning());
    EXPECT_TRUE(ids(saved()) == ids(store.auditLog()));
    // One scan adds far fewer entries than the limit, so old ones still stand at the end.
    EXPECT_EQ(saved().last().reason, u"old"_s);
}

TEST_F(GenerateSignalTest, TheExpirationAndStrikeWindowsIncludeBothEnds)
{
    RawChain chain;
    // Each near put has its days to expiration as its symbol, so the joined result reads as the
    // list of expirations let through. The strike of 9.0 lies 12.5 % above the price of 8 and is
    // in; 9.5, at 18.75 %, is out, or "far" would show up.
    for (const int dte : {0, 2, 3, 45, 46})
        chain.expirations.append({.dte = dte, .strikes = {{9.0, u"call"_s, qformat("{}", dte)}, {9.5, {}, u"far"_s}}});
    const auto priced = [&chain](bool enable0DTE) {
        return GenerateRules::strikesToPrice(chain, SignalDirection::put, 8, enable0DTE).join(u' ');
    };
    // The window is 3 to 45 days, and 0 to 45 with same-day expirations allowed, so 2 is out only
    // here and 46 in both cases.
    EXPECT_EQ(priced(false), u"3 45"_s);
    EXPECT_EQ(priced(true), u"0 2 3 45"_s);
}

TEST_F(GenerateSignalTest, EachDeviceKeepsItsOwnAutoScan)
{
    // The text is accepted, but the auto-scan switch in it has no effect here, and nothing is
    // written to this device's file.
    EXPECT_TRUE(generator.applySyncedPrefs(R"({"autoScanEnabled":true,"autoScanIntervalSeconds":60})"));
    EXPECT_FALSE(generator.isAutoScanning());
    EXPECT_FALSE(storage.read(GenerateSignalStore::prefsFileName));
    // A number where a boolean belongs gets the text refused.
    EXPECT_FALSE(generator.applySyncedPrefs(R"({"enable0DTE":1})"));

    // Although an interval of 0 is asked for, the first scan ends at 30 s and not before.
    generator.startAutoScan(0);
    // The switch is saved on this device. The second store is gone at the end of the line, so it
    // does not scan beside the first.
    EXPECT_TRUE(restarted().isAutoScanning());
    clock.advance(29s);
    EXPECT_EQ(audited(Kind::scanEnd), 0);
    clock.advance(1s);
    EXPECT_EQ(audited(Kind::scanEnd), 1);
}

TEST_F(GenerateSignalTest, ScoresAndSizesFollowTheWorkedFigures)
{
    using namespace GenerateRules;
    // The spread is 0.05 on a mid of 1.025, about 4.9 %, and one contract costs $102.50.
    const Picked pick{.contract = {.bid = 1.00, .ask = 1.05, .mid = 1.025, .openInterest = 900, .volume = 100},
                      .greeks = {.delta = -0.40}};
    const TickerData data{.quote = EquityQuote{.last = 50},
                          .metrics = MarketMetrics{.nextEarningsDate = u"2025-11-20"_s}};
    const GeneratedSignal signal = makeSignal(data, {.score = 68, .adx14 = 27}, pick, 10'000, clock);
    EXPECT_EQ(signal.chainScore, 73);
    EXPECT_EQ(signal.confidence, 72);
    EXPECT_EQ(signal.suggestedContracts, 1);
    EXPECT_EQ(signal.earningsNote, u"Earnings in 2d (2025-11-20)"_s);
    // makeSignal() only notes the earnings two days ahead. Refusing the ticker for them is up to
    // checkEarnings(), which has to be called separately.
    EXPECT_THROW(checkEarnings(data, clock), Rejection);
    // Five points less of trend score take the confidence from 72 to 69.4, which is below 70.
    EXPECT_THROW(makeSignal(data, {.score = 63, .adx14 = 27}, pick, 10'000, clock), Rejection) << "69.4";
}

TEST_F(GenerateSignalTest, AContractMustBeLiquidToBePicked)
{
    const auto passes = [this](double bid, double ask, qint64 volume, double mid = 2.5, double strike = 103) {
        const OptionContract contract{.expiration = u"2025-12-19"_s,
                                      .strike = strike,
                                      .bid = bid,
                                      .ask = ask,
                                      .mid = mid,
                                      .openInterest = 60,
                                      .volume = volume};
        // Only a Rejection counts as a no; any other exception fails the test.
        try {
            GenerateRules::pickContract({contract}, SignalDirection::call, 100, clock.now());
            return true;
        } catch (const GenerateRules::Rejection&) {
            return false;
        }
    };
    // A spread of 0.25 on a mid of 2.5 is exactly 10 %, the widest that passes, while 0.26 makes
    // 10.4 %. Beside 60 open contracts a volume of 40 is just enough.
    EXPECT_TRUE(passes(2.375, 2.625, 40));
    EXPECT_FALSE(passes(2.375, 2.625, 39));
    EXPECT_FALSE(passes(2.37, 2.63, 40));
    // A spread of exactly 10 %, which float arithmetic makes a hair wider.
    EXPECT_TRUE(passes(0.95, 1.05, 40, 1.00, 101));
    EXPECT_FALSE(GenerateSignalConfig::validate());
}

TEST(GenerateSignalConfig, ABlocklistedTickerIsLeftOutWhateverItsCaseAndTheOthersKeepTheirLetters)
{
    const QSet<QString> blocked{u"SPY"_s, u"QQQ"_s};
    // The blocklist is in capitals and the tickers are not, so the comparison ignores case, yet
    // the others come back as written and in the order given.
    EXPECT_EQ(GenerateSignalConfig::withoutBlocked({u"spy"_s, u"Aapl"_s, u"QQQ"_s, u"msft"_s, u"Spy"_s}, blocked),
              (QStringList{u"Aapl"_s, u"msft"_s}));
    EXPECT_EQ(GenerateSignalConfig::universe(), GenerateSignalConfig::watchlist()) << "the lists do not overlap";
}

} // namespace
} // namespace corvantine
