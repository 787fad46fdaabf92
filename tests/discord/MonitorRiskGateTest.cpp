/*
 * Checks when the gate refuses a buy and on which side of each limit the edge lies. The fixture
 * holds one moment, one entry and a small book, and expectEdge judges them under two settings of a
 * single limit, one that must pass and one that must refuse. Tests change that entry, book or time
 * in place, so later expectations in the same test see the earlier changes. The last test stands
 * apart and checks the limit price of a buy.
 */
#include "discord/MonitorRiskGate.h"

#include "support/TradingRig.h"
#include "trading/PriceSteps.h"

namespace corvantine {
namespace {

struct MonitorRiskGateTest : testing::Test {
    using Limits = MonitorRiskGate::Limits;

    QDateTime now = newYorkTime("2025-11-17 10:00");
    // The mid is 1.00, so the spread is 0.20 / 1.00 = 20%, and the ask is 10% above the alert. The
    // cost is two contracts at the ask: 2 × 1.10 × 100 = 220.
    MonitorRiskGate::Entry entry{.ticker = u"SPY"_s,
                                 .contract = {.expiration = u"2025-11-21"_s, .bid = 0.9, .ask = 1.1},
                                 .cost = 220,
                                 .alertPremium = 1.0,
                                 .confidence = 80};
    /// One trade of today: $100 are still open, and a part that was split off lost $50.
    QList<PaperPosition> book = [this] {
        const PaperPosition open = TradingRig::spyCall(1, 1.0).toPosition(now);
        PaperPosition part = open;
        part.status = PaperPosition::Status::closed;
        part.exitPrice = 0.5;
        part.exitedAt = now;
        return QList{open, part};
    }();

    // type_identity_t keeps the two values out of template deduction: T comes from the member
    // pointer alone, so an int 10 and a double 9.9 can be passed together.
    template <typename T>
    void expectEdge(T Limits::*limit, std::type_identity_t<T> passing, std::type_identity_t<T> refusing,
                    const char* reason)
    {
        Limits limits;
        limits.*limit = passing;
        EXPECT_EQ(MonitorRiskGate::refusal(limits, entry, book, now), std::nullopt) << reason;
        limits.*limit = refusing;
        // Matching the text proves that the intended limit refused, not another one.
        EXPECT_THAT(MonitorRiskGate::refusal(limits, entry, book, now).value_or(QString()), HasText(reason));
    }
};

TEST_F(MonitorRiskGateTest, EachOfTheFifteenLimitsRefusesJustPastItsEdge)
{
    expectEdge(&Limits::maxSlippagePct, 10, 9.9, "past the alert's");
    expectEdge(&Limits::minPremium, 1.1, 1.11, "minimum premium");
    expectEdge(&Limits::maxPremium, 1.1, 1.09, "maximum premium");
    expectEdge(&Limits::maxSpreadPct, 20, 19.9, "Spread");
    expectEdge(&Limits::minDTE, 4, 5, "4 DTE");
    expectEdge(&Limits::maxDTE, 4, 3, "4 DTE");
    // 10:00 is 30 minutes after the open and 360 before the close. The first window lets its last
    // minute pass, while the closing window already refuses at exactly 360.
    expectEdge(&Limits::noEntryFirstMinutes, 30, 31, "first");
    expectEdge(&Limits::noEntryLastMinutes, 359, 360, "last");
    expectEdge(&Limits::maxOpenPositions, 2, 1, "1 positions");
    expectEdge(&Limits::maxPositionsPerTicker, 2, 1, "1 SPY positions");
    // The split-off part is a copy of the open position, and the two count as one trade.
    expectEdge(&Limits::maxTradesPerDay, 2, 1, "1 trades");
    expectEdge(&Limits::maxDailyLossDollars, 51, 50, "Down $50");
    expectEdge(&Limits::maxOpenNotionalDollars, 320, 319, "$320");
    expectEdge(&Limits::minConfidence, 80, 81, "Confidence");
    entry.contract.bid.reset();
    expectEdge(&Limits::requireBid, false, true, "No bid");
    // After the close, 0 switches the closing rule off and any larger window refuses.
    now = newYorkTime("2025-11-17 17:00");
    expectEdge(&Limits::noEntryLastMinutes, 0, 1, "closed");
}

// The two rules treat equality in opposite ways: a loss equal to its limit refuses, an open
// notional equal to its limit passes.
TEST_F(MonitorRiskGateTest, AFigureExactlyOnItsLimitIsJudgedAsSuch)
{
    // Lost exactly $20 today: (0.40 − 0.60) × 100, which float arithmetic puts a hair short of it.
    book[1].entryPrice = 0.6;
    book[1].exitPrice = 0.4;
    expectEdge(&Limits::maxDailyLossDollars, 20.01, 20, "Down $20");
    // 330 open and 70 to buy fill $400 exactly, though float arithmetic puts them a hair above.
    book[0] = TradingRig::spyCall(3, 1.10).toPosition(now);
    entry.cost = 70;
    expectEdge(&Limits::maxOpenNotionalDollars, 400, 399.99, "$400");
}

TEST_F(MonitorRiskGateTest, AManualBuySkipsOnlyTheConfidenceLimit)
{
    entry.manual = true;
    EXPECT_FALSE(MonitorRiskGate::refusal({.minConfidence = 100}, entry, book, now));
    EXPECT_TRUE(MonitorRiskGate::refusal({.maxPremium = 1, .minConfidence = 100}, entry, book, now));
}

TEST_F(MonitorRiskGateTest, AToppedUpLoserCountsAsALossUntilNewYorksMidnight)
{
    // The add lifts the average entry to (1 + 3) / 2 = 2, so the exit loses (1.5 − 2) × 2 × 100 =
    // −100. Against the first entry price alone it would look like a gain.
    book[1].adds = QList{PositionAdd{.quantity = 1, .entryPrice = 3.0}};
    book[1].quantity = 2;
    book[1].exitPrice = 1.5;
    EXPECT_DOUBLE_EQ(MonitorRiskGate::realizedPnLToday(book, newYorkTime("2025-11-17 23:59")), -100);
    EXPECT_DOUBLE_EQ(MonitorRiskGate::realizedPnLToday(book, newYorkTime("2025-11-18 00:00")), 0);
}

TEST(AlertContractTest, TheLimitIsTheAskOnThePriceStep)
{
    // An ask between steps is rounded up, 3.01 to 3.05, and one already on a step must stay there
    // exactly.
    for (const auto& [ask, limit] : {std::pair{0.07, 0.07}, {1.1, 1.1}, {2.991, 3.0}, {3.01, 3.05}, {4.35, 4.35}})
        EXPECT_EQ(PriceSteps::buyLimit(ask), limit);
}

} // namespace
} // namespace corvantine
