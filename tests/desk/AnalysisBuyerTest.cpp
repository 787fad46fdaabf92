/*
 * Checks how a paper buy is sized, which expiration it falls back to, why it is refused and how
 * the live tiles are worded. The sizing and wording tests call functions directly on plain values.
 * The refusal test works through the stores and a scripted broker, changing the input step by step
 * so that each attempt gets past the earlier obstacle and meets the next.
 */
#include "desk/AnalysisBuyer.h"

#include "desk/AnalyzeText.h"
#include "rig/DeskRig.h"

namespace corvantine {
namespace {

TEST(AnalysisSizing, TheScoreEarnsASizeWithinTheCapAndNeverNone)
{
    struct Case {
        int score;
        double equity, risk, mid;
        qint64 quantity;
        const char* tier;
    };
    // At the same mid and risk, scores of 90, 89, 70 and 69 give 5, 4, 3 and 2 contracts. Five
    // times the risk still stops at 5 for a score of 60. A contract at 3.00 costs $300 against a
    // risk of $100 and still gets one; negative equity gets one too, and drops a score of 95 to
    // BASE.
    for (const Case& each : {Case{92, 10'000, 0.01, 1.25, 1, "HIGH"},
                             {90, 10'000, 0.01, 0.40, 5, "HIGH"},
                             {89, 10'000, 0.01, 0.40, 4, "ELEVATED"},
                             {80, 10'000, 0.001, 0.40, 2, "ELEVATED"},
                             {70, 10'000, 0.01, 0.40, 3, "STANDARD"},
                             {69, 10'000, 0.01, 0.40, 2, "BASE"},
                             {60, 10'000, 0.05, 0.40, 5, "BASE"},
                             {95, 10'000, 0.01, 3.00, 1, "HIGH"},
                             {95, -50, 0.01, 0.40, 1, "BASE"}}) {
        const auto size = AnalysisBuyer::size(each.score, each.equity, each.risk, each.mid);
        EXPECT_EQ(size.quantity, each.quantity) << each.score;
        EXPECT_EQ(size.tier.toStdString(), each.tier) << each.score;
    }
}

TEST(AnalysisSizing, TheFallbackExpiresNearestAWeekOut)
{
    const auto chosen = [](std::initializer_list<int> days) {
        RawChain chain;
        for (const int dte : days)
            chain.expirations.append({.dte = dte});
        return AnalysisBuyer::fallbackExpiration(chain).value().dte;
    };
    // Days 3 and 11 are both four away from seven, and the earlier one wins. Day 0 loses even to
    // 30 or 45, though it lies nearer to seven.
    EXPECT_EQ(chosen({0, 3, 11}), 3);
    EXPECT_EQ(chosen({0, 30}), 30);
    EXPECT_EQ(chosen({45, 0}), 45);
}

struct AnalysisBuyerTest : testing::Test, DeskRig {
    TickerAnalysis analysis{.symbol = u"TSLA"_s, .direction = SignalDirection::put, .quote = EquityQuote{.last = 251}};

    QString refusal() { return failureOf(stores().analysisBuyer.paperBuy(analysis)); }
};

TEST_F(AnalysisBuyerTest, EachRefusalSaysWhyAndLeavesTheBookAlone)
{
    signIn();
    const QString put = u"TSLA  251121P00250000"_s;
    const auto withStrikes = [&](const QList<RawChain::Strike>& strikes) {
        world.broker.setChain({u"TSLA"_s, {{u"2025-11-21"_s, 4, strikes}}});
        return refusal();
    };
    world.broker.setChain({u"TSLA"_s, {}});
    EXPECT_EQ(refusal(), u"Paper Buy fallback failed: No expirations in chain."_s);
    EXPECT_THAT(withStrikes({}), HasText("No strikes on 2025-11-21."));
    // Strikes 250 and 252 are equally far from the spot of 251; 250 is taken, and the put at 252
    // does not stand in for the one it lacks.
    EXPECT_THAT(withStrikes({{.strike = 250, .callSymbol = put}, {.strike = 252, .putSymbol = put}}),
                HasText("No PUT at strike $250.0 on 2025-11-21."));
    // A mid without a bid does not pass as live.
    world.broker.setOption({.symbol = put, .ask = 1, .mid = 1});
    EXPECT_THAT(withStrikes({{.strike = 250, .putSymbol = put}}), HasText("Broker returned no live mid for TSLA"));
    EXPECT_FALSE(stores().analysisBuyer.isBuying());

    analysis.quote.reset();
    EXPECT_THAT(refusal(), HasText("No live spot price"));
    // Now that a contract is given, the missing spot no longer matters, and the infinite mid is
    // what stops the buy.
    analysis.contract = {.expiration = u"2025-11-21"_s, .strike = 250, .bid = 1, .ask = 1, .mid = qInf()};
    EXPECT_FALSE(AnalysisBuyer::canPaperBuy(analysis));
    EXPECT_THAT(refusal(), HasText("Contract missing mid at commit time"));
    EXPECT_TRUE(stores().positions.positions().isEmpty());
}

TEST(AnalyzeLiveFigures, WhatThePollLacksFallsBackToTheAnalysis)
{
    using Tile = AnalyzeText::LiveFigures::Tile;
    const OptionContract contract{.expiration = u"2025-12-19"_s, .strike = 250, .ask = 1.3, .mid = 1.25};
    const auto before = AnalyzeText::liveFigures(contract, {}, {});
    EXPECT_EQ(before.optionMid, (Tile{u"1.25"_s, {u"Dec 19 $250.00C"_s, Tone::muted}}));
    EXPECT_EQ(before.profit, (Tile{u"—"_s, {u"vs entry mid"_s, Tone::muted}}));
    EXPECT_EQ(before.entry, u"Entry mid 1.25 · spot 0.00"_s);
    EXPECT_TRUE(before.poll.text.isEmpty());

    const auto after = AnalyzeText::liveFigures(contract, 251,
                                                LivePriceSnapshot{.underlyingChangePct = -0.0123,
                                                                  .contractBid = 1.2,
                                                                  .pnlPctVsEntry = 0,
                                                                  .pnlDollarsPerContract = 0,
                                                                  .refreshedAt = newYorkTime("2025-11-17 14:00:05")});
    EXPECT_EQ(after.underlying, (Tile{u"251.00"_s, {u"-1.23%"_s, Tone::negative}}));
    // The bid comes from the poll and the ask, which the poll lacks, from the contract.
    EXPECT_EQ(after.optionMid.sub.text, u"1.20 × 1.30"_s);
    EXPECT_EQ(after.profit, (Tile{u"+0.0%"_s, {u"+0 $/contract"_s, Tone::positive}}));
    EXPECT_EQ(after.poll.text, u"refresh · 14:00:05 ET · every 5s"_s);
}

} // namespace
} // namespace corvantine
