#include "analysis/SignalScoring.h"

#include "Samples.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

struct SignalScoringTest : testing::Test, Rig {
    using enum FactorStatus;
    using enum HardRejectReason;
    using Rejects = QList<HardRejectReason>;
    enum Factor { trend, gap, range, breakout, ivRank, realized, ivPercentile, alignment, regime, liquidity, earnings };

    EquityQuote quote = Samples::risingQuote();
    MarketMetrics metrics = Samples::cheapMetrics();
    SignalScoring::MarketContext context{0.004, 0.006};

    SignalScoring::Result score() const { return SignalScoring::score(quote, metrics, context, clock); }

    void expectFactor(Factor index, FactorStatus status, double earned) const
    {
        const ScoreFactor factor = score().factors.at(index);
        EXPECT_EQ(toText(factor.status), toText(status)) << factor.label << ": " << factor.value;
        EXPECT_NEAR(factor.earned, earned, 0.01) << factor.label << ": " << factor.value;
    }
};

TEST_F(SignalScoringTest, AStrongDayScoresHighAndSaysWhy)
{
    const auto result = score();
    EXPECT_EQ(result.direction, SignalDirection::call);
    // Everything in full but the range position (6 of 8) and the realized move (7.71 of 8).
    EXPECT_EQ(result.score, 98);
    EXPECT_EQ(result.reasons, (QStringList{u"+2.09% vs open"_s, u"gap +0.50% · intra +2.09%"_s, u"87% of day range"_s,
                                           u"1.62×TR from prev close"_s, u"IVR 20"_s, u"RV/IV 2.45×"_s, u"IVP 25"_s,
                                           u"ticker +2.09% · β·idx +0.60%"_s}));
    EXPECT_EQ(result.liquidityStatus, u"Excellent"_s);
    EXPECT_TRUE(result.warnings.isEmpty());
    EXPECT_TRUE(result.hardRejects.isEmpty());
}

TEST_F(SignalScoringTest, MissingDataIsLeftOutOfTheScore)
{
    const auto withoutMetrics = SignalScoring::score(quote, {}, context, clock);
    EXPECT_EQ(withoutMetrics.score, 96); // 48 of 50
    EXPECT_EQ(withoutMetrics.factors.at(ivRank), (ScoreFactor{.label = u"IV rank"_s, .weight = 12}));
    EXPECT_EQ(withoutMetrics.liquidityStatus, u"Unknown"_s);

    const auto withoutQuote = SignalScoring::score({}, metrics, context, clock);
    EXPECT_EQ(withoutQuote.score, 0);
    EXPECT_EQ(withoutQuote.hardRejects, Rejects{noLiveQuote});

    quote.last.reset();
    EXPECT_EQ(score().hardRejects, Rejects{noDirectionalSignal});
    EXPECT_EQ(score().score, 35);
    metrics.impliedVolatilityRank = 0.9;
    EXPECT_EQ(score().hardRejects, Rejects{ivRankTooHigh});
}

TEST_F(SignalScoringTest, AStaleHighCannotPushTheScorePast100)
{
    quote.last = 110;
    expectFactor(range, pass, 8);
    EXPECT_EQ(score().score, 100);
}

TEST_F(SignalScoringTest, AFadedGapEarnsNothingAndWarnsWhenItWasWide)
{
    quote.last = 99.9;
    expectFactor(gap, fail, 0);
    EXPECT_EQ(score().direction, SignalDirection::put);
    EXPECT_EQ(score().factors.at(trend).label, u"Trend strength — downtrend"_s);
    EXPECT_THAT(score().warnings, testing::Contains(HasText("Gap faded")));

    quote.dayOpen = 100.1;
    expectFactor(gap, neutral, 0);
    expectFactor(trend, neutral, 1);
    expectFactor(breakout, neutral, 0.44);
    EXPECT_THAT(score().warnings, testing::Not(testing::Contains(HasText("Gap faded"))));
}

TEST_F(SignalScoringTest, DearerPremiumEarnsLess)
{
    for (const auto& [rank, status, earned] : {std::tuple{0.29, pass, 12},
                                               {45.0, pass, 9},
                                               {0.5, warn, 4},
                                               {0.7999, fail, 0},
                                               {0.8, fail, 0},
                                               {1.2, fail, 0}}) {
        metrics.impliedVolatilityRank = rank;
        expectFactor(ivRank, status, earned);
        EXPECT_EQ(score().hardRejects.contains(ivRankTooHigh), rank == 0.8 || rank == 1.2) << rank;
        EXPECT_EQ(score().warnings.size(), rank == 0.7999 ? 1 : 0) << rank;
    }
    for (const auto& [percentile, status, earned] : {std::tuple{0.3, pass, 3}, {60.0, warn, 1}, {0.8, fail, 0}}) {
        metrics.impliedVolatilityPercentile = percentile;
        expectFactor(ivPercentile, status, earned);
    }
    for (const auto& [index, status, earned] :
         {std::tuple{0.1, pass, 8.0}, {0.45, warn, 1.91}, {0.7, neutral, 0.0}, {0.9, fail, 0.0}}) {
        metrics.impliedVolatilityIndex = index;
        expectFactor(realized, status, earned);
    }
}

TEST_F(SignalScoringTest, FightingTheIndexesWarnsAndThenRejects)
{
    context = {0.009, 0.009};
    quote.dayOpen = 100;
    quote.last = 99.6;
    expectFactor(alignment, fail, 0);
    EXPECT_EQ(score().warnings, QStringList{u"Counter-trend vs SPY/QQQ"_s});
    EXPECT_EQ(score().hardRejects, Rejects{});

    quote.last = 99.4;
    EXPECT_EQ(score().warnings, QStringList{});
    EXPECT_EQ(score().hardRejects, Rejects{strongCounterTrend});

    quote.last = 100.54;
    expectFactor(alignment, warn, 5);
}

TEST_F(SignalScoringTest, FlatIndexesRejectOnlyATickerThatIsFlatToo)
{
    context = {0.001, -0.0005};
    expectFactor(regime, fail, 0);
    EXPECT_EQ(score().warnings, QStringList{u"Index chop — relying on idiosyncratic move"_s});
    EXPECT_EQ(score().hardRejects, Rejects{});
    quote.last = 100.8;
    EXPECT_EQ(score().hardRejects, Rejects{indexChopRegime});
}

TEST_F(SignalScoringTest, LiquidityIsPutInAWord)
{
    for (const auto& [rating, word, status] :
         {std::tuple{3, u"Good"_s, pass}, {2, u"Fair"_s, warn}, {1, u"Thin"_s, fail}}) {
        metrics.liquidityRating = rating;
        expectFactor(liquidity, status, 2.5 * rating);
        EXPECT_EQ(score().liquidityStatus, word);
    }
}

TEST_F(SignalScoringTest, EarningsAreCountedInWholeDaysFromNow)
{
    for (const auto& [date, status, earned, value] : {
             std::tuple{u"2025-11-16"_s, pass, 15, u"Earnings passed (2025-11-16)"_s},
             {u"2025-11-17"_s, fail, 0, u"Earnings in 0d (2025-11-17)"_s},
             {u"2025-11-25"_s, fail, 0, u"Earnings in 7d (2025-11-25)"_s},
             {u"2025-11-26"_s, warn, 8, u"Earnings in 8d (2025-11-26)"_s},
             {u"2025-12-02"_s, warn, 8, u"Earnings in 14d (2025-12-02)"_s},
             {u"2025-12-03"_s, pass, 15, u"Earnings in 15d"_s},
             {u"soon"_s, missing, 0, u"—"_s},
         }) {
        metrics.nextEarningsDate = date;
        expectFactor(earnings, status, earned);
        EXPECT_EQ(score().factors.at(earnings).value, value);
        EXPECT_EQ(score().score == 35, status == fail) << date;
    }
}

} // namespace
} // namespace corvantine
