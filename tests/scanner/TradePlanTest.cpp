/*
 * Checks the texts that TradePlan writes, without a store or a broker. A candidate goes in, full
 * or empty, and sentences come out with their figures already rounded, so the tests pin the
 * arithmetic and the wording together.
 */
#include "scanner/TradePlan.h"

#include "support/Rig.h"

namespace corvantine {
namespace {

TEST(TradePlan, APutIsPlannedDownwards)
{
    // The expected move is 100 × 0.5 × √(1/365) ≈ 2.62, and for a put the target lies below, at
    // 97.38. The day's range of 4 gives 0.3 × 4 = 1.20. On the mid of 2, half is the stop at 1.00,
    // and the spread of 0.2 is 10 %.
    const ScannerSignal plan = TradePlan::makeSignal(
        {
            .symbol = u"XYZ"_s,
            .direction = SignalDirection::put,
            .score = 85,
            .reasons = u"a b c d e f g"_s.split(u' '),
            .quote = EquityQuote{.last = 100, .dayHigh = 102, .dayLow = 98},
            .metrics = MarketMetrics{.impliedVolatilityIndex = 0.5, .impliedVolatilityRank = 65},
            .chosenContract = OptionContract{.daysToExpiration = 1, .bid = 1.9, .ask = 2.1, .mid = 2},
            .liquidityStatus = u"Thin"_s,
        },
        {});
    // Seven reasons go in and the list ends at f, so the seventh is left out.
    EXPECT_TRUE(plan.thesis.endsWith(u"• f\n• Expected move to expiry: ±$2.62 (≈ 2.62% of $100.00 spot)"))
        << plan.thesis;
    EXPECT_THAT(
        plan.entryLogic,
        HasText(
            "100.00 — abandon the trade if price reclaims this level intraday. Avoid chasing more than 0.3× today's range (1.20) below"));
    EXPECT_THAT(plan.stopLoss, HasText("(≈ 1.00) OR price closes back through 100.00"));
    EXPECT_THAT(
        plan.takeProfit,
        HasText(
            "(≈ 3.00) · T2: +100% (≈ 4.00). Trim ½ at T1, trail the runner. Reference: 1σ expiry target on the underlying ≈ 97.38."));
    for (const char* risk : {"is 10.0% of mid", "rating is thin", "IV rank is 65", "gamma is non-linear"})
        EXPECT_THAT(plan.failureRisk, HasText(risk));
}

TEST(TradePlan, WithoutDataOnlyTheWordingChanges)
{
    // An empty candidate must still give a plan, with a dash where a price would stand.
    const ScannerSignal plan = TradePlan::makeSignal({}, {});
    EXPECT_THAT(plan.entryLogic, HasText("Wait for clean confirmation"));
    EXPECT_THAT(plan.stopLoss, HasText("(—) OR price closes back through the day VWAP proxy"));
}

TEST(TradePlan, NoSignalNamesTheFirstTopCandidateAndTheCommonReasons)
{
    EXPECT_EQ(TradePlan::explainNoSignal({}, 80), u"No high-quality signal found right now."_s);
    // B and C tie above A, so the first of the highest scores is named, wherever it stands in the
    // list. Reasons are ordered by how often they occur.
    const QList<TickerCandidate> candidates{{.symbol = u"A"_s, .score = 72, .rejectionReason = u"Rare"_s},
                                            {.symbol = u"B"_s, .score = 75, .rejectionReason = u"Often"_s},
                                            {.symbol = u"C"_s, .score = 75, .rejectionReason = u"Often"_s}};
    EXPECT_EQ(
        TradePlan::explainNoSignal(candidates, 80),
        u"No high-quality signal found right now. Top candidate B scored 75/100 (threshold 80). Why: Often. Common reasons: Often (2), Rare (1)."_s);
}

} // namespace
} // namespace corvantine
