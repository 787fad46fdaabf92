#include "analysis/TickerAnalyzer.h"

#include "Samples.h"
#include "analysis/ScannerSettings.h"
#include "support/BrokerRig.h"

namespace corvantine {
namespace {

struct TickerAnalyzerTest : testing::Test, BrokerRig {
    const OptionContract call = Samples::liquidOption(104, 0.38);
    const OptionContract farCall = Samples::liquidOption(108, 0.22);
    const OptionContract put = Samples::liquidOption(101, -0.38);
    ScannerSettings settings{storage, clock};
    TickerAnalyzer analyzer{api, session, settings, clock};

    void SetUp() override
    {
        broker.setQuote(Samples::risingQuote());
        broker.setQuote(u"SPY"_s, 502, 500);
        broker.setQuote(u"QQQ"_s, 503, 500);
        broker.setMetrics(Samples::cheapMetrics());
        for (const OptionContract& option : {call, farCall, put})
            broker.setOption(option);
        signIn();
    }

    TickerAnalysis analyze(const QString& contract = {})
    {
        analyzer.analyze(u"AAPL"_s, contract);
        ManualClock::settle();
        return analyzer.result().value();
    }

    void failNext(const QString& target)
    {
        broker.script({.target = target, .reply = StandInBroker::errorReply(503, u"down"_s, u"Try later"_s)});
    }
};

TEST_F(TickerAnalyzerTest, TakesATickerFromQuotesToAVerdict)
{
    analyzer.analyze(u" aapl\n"_s);
    EXPECT_TRUE(analyzer.isRunning());
    EXPECT_EQ(analyzer.status(), u"Analyzing AAPL…"_s);
    ManualClock::settle();

    EXPECT_FALSE(analyzer.isRunning());
    EXPECT_EQ(analyzer.status(), u"Done · 10:00:00 AM ET"_s);
    const TickerAnalysis analysis = analyzer.result().value();
    EXPECT_EQ(analysis.verdict, AnalysisVerdict::strongBuy);
    EXPECT_EQ(analysis.verdictReason, u"Score 98/100, hard filters clean, contract checks healthy."_s);
    EXPECT_EQ(analysis.factors.at(8).value, u"SPY +0.40% · QQQ +0.60%"_s);
    EXPECT_EQ(analysis.contract.value().symbol, call.symbol);
    EXPECT_FALSE(analysis.contractWasRequested);
    EXPECT_EQ(analysis.contractChecks.size(), 7);
    EXPECT_THAT(analysis.positionSizingNote, HasText("cost $125/contract"));
}

TEST_F(TickerAnalyzerTest, ATypedContractResolvesToTheNearestListedOne)
{
    EXPECT_EQ(analyze(u"11/26 107C"_s).contract.value().symbol, farCall.symbol);

    const TickerAnalysis opposed = analyze(u"100P"_s);
    EXPECT_EQ(opposed.contract.value().symbol, put.symbol);
    EXPECT_EQ(opposed.direction, SignalDirection::put);
    EXPECT_EQ(opposed.verdict, AnalysisVerdict::wait);

    broker.setChain({u"AAPL"_s, {{call.expiration, 7, {{.strike = 104, .putSymbol = put.symbol}}}}});
    const TickerAnalysis unlisted = analyze(u"104C"_s);
    EXPECT_FALSE(unlisted.contract);
    EXPECT_TRUE(unlisted.contractWasRequested);
    EXPECT_EQ(unlisted.verdict, AnalysisVerdict::wait);
    EXPECT_FALSE(analyzer.isLivePolling());
    EXPECT_FALSE(analyzer.livePrice());
}

TEST_F(TickerAnalyzerTest, ARefusalSendsNothingAndOnlyABadContractDropsTheResult)
{
    analyze();
    broker.clearRequests();
    analyzer.analyze(u" "_s);
    EXPECT_EQ(analyzer.error(), u"Enter a ticker symbol."_s);
    EXPECT_TRUE(analyzer.result() && analyzer.isLivePolling());

    analyzer.analyze(u"AAPL"_s, u"cheap {one}"_s);
    EXPECT_THAT(analyzer.error().value(), HasText("Could not parse contract \"cheap {one}\"."));
    EXPECT_FALSE(analyzer.result() || analyzer.isLivePolling() || analyzer.isRunning());

    session.signOut();
    analyzer.analyze(u"AAPL"_s);
    EXPECT_EQ(analyzer.error(), u"Connect Tastytrade first."_s);
    clock.advance(10s);
    EXPECT_TRUE(broker.requests().isEmpty());
}

TEST_F(TickerAnalyzerTest, OnlyTheQuotesAreIndispensable)
{
    failNext(u"equity="_s);
    analyzer.analyze(u"AAPL"_s);
    ManualClock::settle();
    EXPECT_THAT(analyzer.error().value(), HasText("Quote fetch failed: "));
    EXPECT_EQ(analyzer.status(), u"Failed."_s);
    EXPECT_FALSE(analyzer.result() || analyzer.isRunning());

    failNext(u"market-metrics"_s);
    const TickerAnalysis analysis = analyze();
    EXPECT_FALSE(analysis.metrics || analyzer.error());
    EXPECT_EQ(analysis.score, 96);
}

TEST_F(TickerAnalyzerTest, WithoutOptionDataTheVerdictIsAvoid)
{
    for (const auto& [target, typed, requested] : {std::tuple{u"option-chains"_s, u"104C"_s, false},
                                                   {u"equity-option"_s, u"104C"_s, true},
                                                   {u"equity-option"_s, QString(), false}}) {
        failNext(target);
        const TickerAnalysis analysis = analyze(typed);
        EXPECT_EQ(analysis.verdict, AnalysisVerdict::avoid);
        EXPECT_THAT(analysis.hardRejects, testing::ElementsAre(HasText("Chain unavailable: ")));
        EXPECT_EQ(analysis.contractWasRequested, requested);
    }
}

TEST_F(TickerAnalyzerTest, ThePollFollowsTheContractThroughAFailureUntilItIsStopped)
{
    analyze();
    EXPECT_EQ(analyzer.livePrice().value().pnlDollarsPerContract, 0);

    broker.setOption(call.symbol, 1.25, 1.75);
    failNext(u"equity-option"_s);
    clock.advance(5s);
    EXPECT_TRUE(analyzer.livePrice()->error);
    EXPECT_EQ(analyzer.livePrice()->contractMid, 1.25);
    EXPECT_EQ(analyzer.livePrice()->refreshedAt, clock.now());

    clock.advance(5s);
    EXPECT_FALSE(analyzer.livePrice()->error);
    EXPECT_EQ(analyzer.livePrice()->pnlDollarsPerContract, 25);

    broker.script({.target = u"equity="_s,
                   .reply = StandInServer::Reply{.body = R"({"data":{"items":[{"symbol":"AAPL.O","last":"99"}]}})"}});
    clock.advance(5s);
    EXPECT_EQ(analyzer.livePrice()->underlyingLast, 99);

    analyzer.stopLivePolling();
    broker.setOption(call.symbol, 2, 3);
    clock.advance(20s);
    EXPECT_EQ(analyzer.livePrice()->contractMid, 1.5);
}

TEST_F(TickerAnalyzerTest, AReplacedPollOrRunPublishesNothing)
{
    analyze();
    broker.script({.target = u"equity-option"_s, .delay = 2s});
    clock.advance(5s);
    broker.script({.target = u"option-chains"_s, .delay = 2s});
    analyzer.analyze(u"AAPL"_s, u"108C"_s);
    ManualClock::settle();

    broker.setOption(put.symbol, 3, 4);
    analyze(u"101P"_s);
    clock.advance(3s);
    EXPECT_EQ(analyzer.result()->contract->symbol, put.symbol);
    EXPECT_EQ(analyzer.livePrice()->contractMid, 3.5);
}

TEST_F(TickerAnalyzerTest, ADiscardedAnalyzerAsksForNothingMore)
{
    auto discarded = std::make_unique<TickerAnalyzer>(api, session, settings, clock);
    discarded->analyze(u"AAPL"_s);
    discarded.reset();
    clock.advance(20s);
    EXPECT_TRUE(broker.requests("GET", u"option-chains"_s).isEmpty());
}

} // namespace
} // namespace corvantine
