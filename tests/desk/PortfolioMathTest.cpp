/*
 * Checks the profit of one held put after a move of the underlying, both when an implied
 * volatility can be found and when it cannot.
 */
#include "desk/PortfolioMath.h"

#include "support/Rig.h"

namespace corvantine {
namespace {

struct PortfolioMathTest : testing::Test {
    const QDateTime now = newYorkTime("2025-11-17 10:00");
    const PaperPosition put{.contractSymbol = u"P"_s,
                            .expiration = u"2025-11-28"_s,
                            .strike = 100,
                            .optionType = SignalDirection::put,
                            .quantity = 2,
                            .entryPrice = 1.50,
                            .entryFees = 2.24};

    // The greeks are passed on as an optional, so a snapshot that yields none reaches the
    // calculation as empty instead of failing here.
    double pnl(double move, const LivePriceSnapshot& snapshot) const
    {
        return PortfolioMath::pnl(move, put, snapshot.contractMid, PortfolioMath::greeks(put, snapshot, now));
    }
};

TEST_F(PortfolioMathTest, AMoveRepricesAtTheImpliedVolatility)
{
    const LivePriceSnapshot snapshot{.underlyingLast = 100, .contractMid = 2.00};
    EXPECT_NEAR(PortfolioMath::greeks(put, snapshot, now).value().delta, -0.48, 0.02);
    EXPECT_NEAR(pnl(0, snapshot), 100, 0.5);
    // A move of -1 takes the underlying to zero, where the put is worth its whole strike of 100.
    EXPECT_DOUBLE_EQ(pnl(-1, snapshot), (100 - 1.50) * 200);
}

TEST_F(PortfolioMathTest, WhatCannotBeRepricedCountsWithItsPresentResult)
{
    // Without a price of the underlying the present result stands: 0.50 on 200 shares is 100, less
    // the 2.24 of entry fees and another 0.24.
    EXPECT_NEAR(pnl(0.1, {.contractMid = 2.00}), 97.52, 1e-9);
    // At 50 the put is worth at least 50 if exercised, so no volatility explains a mid of 2.00.
    EXPECT_NEAR(pnl(0.1, {.underlyingLast = 50, .contractMid = 2.00}), 97.52, 1e-9) << "below intrinsic value";
    EXPECT_EQ(pnl(0.1, {}), 0);
}

} // namespace
} // namespace corvantine
