#include "analysis/TrendAnalyzer.h"

#include "support/Rig.h"

#include <cmath>

namespace corvantine::TrendAnalyzer {
namespace {

/// Bars that swing about a line of the given slope; a `swing` of the other sign mirrors them.
Result trendOf(int bars, double slope, double swing = 3)
{
    QList<double> highs;
    QList<double> lows;
    QList<double> closes;
    for (int day = 0; day < bars; ++day) {
        closes.append(100 + slope * day + swing * std::sin(day * 0.7));
        highs.append(closes.last() + 1 + 0.5 * (day % 3));
        lows.append(closes.last() - 1 - 0.25 * (day % 4));
    }
    return analyze(highs, lows, closes).value();
}

// The figures were worked out separately from Wilder's and Appel's definitions.
TEST(TrendAnalyzerTest, ARisingStockIsBullishOnEveryIndicator)
{
    const Result result = trendOf(60, 0.4);
    EXPECT_NEAR(result.indicators.rsi14.value(), 60.691407, 1e-6);
    EXPECT_NEAR(result.indicators.macd.value(), 2.939233, 1e-6);
    EXPECT_NEAR(result.indicators.adx14.value(), 34.212839, 1e-6);
    EXPECT_EQ(result.reasons, (QStringList{u"SMA20 119.77 > SMA50 113.94"_s, u"Close 122.27 > SMA20 119.77"_s,
                                           u"RSI14 60.7 (bullish)"_s, u"MACD hist +0.054 (bullish)"_s,
                                           u"ADX 34.2 · +DI 28.8 > -DI 18.9"_s}));
    EXPECT_EQ(result.direction, TrendDirection::bullish);
    EXPECT_EQ(result.score, 93);
    EXPECT_EQ(result.invalidationLevel, result.indicators.sma20);
    EXPECT_EQ(result.invalidationLabel, u"Close below SMA20"_s);
}

TEST(TrendAnalyzerTest, ItsMirrorImageIsBearish)
{
    const Result result = trendOf(60, -0.4, -3);
    EXPECT_EQ(result.direction, TrendDirection::bearish);
    EXPECT_THAT(result.reasons, testing::Contains(u"RSI14 39.3 (bearish)"_s));
    EXPECT_EQ(result.invalidationLabel, u"Close above SMA20"_s);
}

TEST(TrendAnalyzerTest, OneDissenterIsOutvotedButTwoAreNot)
{
    const Result dip = trendOf(61, 0.6);
    EXPECT_EQ(dip.reasons.filter(u"bearish"_s).size(), 1);
    EXPECT_EQ(dip.direction, TrendDirection::bullish);

    const Result deeperDip = trendOf(61, 0.25);
    EXPECT_EQ(deeperDip.direction, TrendDirection::neutral);
    EXPECT_GE(deeperDip.score, 60);
    EXPECT_FALSE(deeperDip.invalidationLevel);
}

TEST(TrendAnalyzerTest, ShortFlatOrUnevenHistoryGivesNoVerdict)
{
    EXPECT_FALSE(analyze({}, {}, {}));
    for (int bars = 1; bars < 50; ++bars)
        EXPECT_THAT(trendOf(bars, 0.4).reasons, testing::ElementsAre(HasText("Insufficient history"))) << bars;
    EXPECT_GT(trendOf(50, 0.4).score, 0);

    const QList<double> flat(60, 64);
    EXPECT_EQ(analyze(flat, flat, flat)->direction, TrendDirection::neutral);
    EXPECT_EQ(analyze(flat, flat, flat)->indicators.adx14, 0);
    EXPECT_EQ(analyze(flat.first(59), flat, flat)->score, 0);
}

} // namespace
} // namespace corvantine::TrendAnalyzer
