/*
 * Holds the option pricing to published figures, to put-call parity and to its own numerical
 * slopes, then runs the volatility solver backwards over prices it has just computed. Degenerate
 * inputs and the time left until expiry are covered as well. Arguments run spot, strike, years,
 * rate and volatility.
 */
#include "analysis/BlackScholes.h"

#include "support/Rig.h"

namespace corvantine::BlackScholes {
namespace {

// Haug, The Complete Guide to Option Pricing Formulas.
TEST(BlackScholesTest, MatchesThePublishedFigures)
{
    EXPECT_NEAR(compute(Kind::call, 60, 65, 0.25, 0.08, 0.30).price, 2.1334, 1e-4);
    const Greeks greeks = compute(Kind::call, 55, 60, 0.75, 0.10, 0.30);
    EXPECT_NEAR(greeks.gamma, 0.0278, 1e-4);
    EXPECT_NEAR(greeks.vega, 18.9358, 1e-4);
}

TEST(BlackScholesTest, APutKeepsParityWithItsCall)
{
    const double gap =
        compute(Kind::call, 60, 65, 0.25, 0.08, 0.3).price - compute(Kind::put, 60, 65, 0.25, 0.08, 0.3).price;
    // Parity says call minus put equals spot minus the discounted strike, here 60 - 63.713 =
    // -3.713, whatever the volatility.
    EXPECT_NEAR(gap, 60 - 65 * std::exp(-0.08 * 0.25), 1e-12);
}

TEST(BlackScholesTest, TheGreeksAreTheSlopesOfThePrice)
{
    constexpr double step = 1e-5;
    for (const Kind kind : {Kind::call, Kind::put}) {
        for (const double strike : {90.0, 100.0, 108.0}) {
            const auto at = [&](double dSpot, double dYears, double dSigma) {
                return compute(kind, 100 + dSpot, strike, 0.1 + dYears, 0.045, 0.35 + dSigma);
            };
            const Greeks greeks = at(0, 0, 0);
            EXPECT_NEAR(greeks.delta, (at(step, 0, 0).price - at(-step, 0, 0).price) / (2 * step), 1e-6);
            // Gamma is taken as the slope of delta. A second difference of the price would divide
            // rounding noise by the square of the step, 1e-10.
            EXPECT_NEAR(greeks.gamma, (at(step, 0, 0).delta - at(-step, 0, 0).delta) / (2 * step), 1e-6);
            // The two terms are swapped because theta is the change as time runs out; dividing by
            // 365 makes it a daily figure.
            EXPECT_NEAR(greeks.theta, (at(0, -step, 0).price - at(0, step, 0).price) / (2 * step) / 365, 1e-6);
            EXPECT_NEAR(greeks.vega, (at(0, 0, step).price - at(0, 0, -step).price) / (2 * step), 1e-6);
        }
    }
}

TEST(BlackScholesTest, WithoutTimeOrVolatilityOnlyTheIntrinsicValueIsLeft)
{
    EXPECT_EQ(compute(Kind::put, 90, 100, 0, 0.05, 0.3).price, 10);
    EXPECT_EQ(compute(Kind::put, 90, 100, 0, 0.05, 0.3).delta, 0);
    EXPECT_EQ(compute(Kind::call, 90, 100, 1, 0.05, 0).price, 0);
}

TEST(BlackScholesTest, TheImpliedVolatilitySurvivesARoundTrip)
{
    for (const Kind kind : {Kind::call, Kind::put}) {
        for (const double strike : {85.0, 98.0, 100.0, 104.0, 120.0}) {
            for (const auto& [years, sigma] : {std::pair{1.0, 0.12}, {0.1, 0.25}, {0.02, 0.9}, {0.003, 2.5}}) {
                const double mid = compute(kind, 100, strike, years, 0.045, sigma).price;
                // A missing result becomes 0 and so fails the comparison instead of throwing.
                EXPECT_NEAR(solveIV(kind, mid, 100, strike, years, 0.045).value_or(0), sigma, 1e-4) << strike;
            }
        }
    }
}

TEST(BlackScholesTest, APriceOutOfReachGivesNothingOrTheEndOfTheRange)
{
    // 10.1 is above the plain intrinsic value of 10 but below the discounted bound, 110 - 100 ×
    // exp(-0.0045) = 10.449, so no volatility can produce it.
    EXPECT_FALSE(solveIV(Kind::call, 10.1, 110, 100, 0.1, 0.045));
    EXPECT_FALSE(solveIV(Kind::call, 0, 90, 100, 0.1, 0.045));
    EXPECT_FALSE(solveIV(Kind::call, 1, 100, 100, 0, 0.045));
    // These exact values lie 4.999 / 2^20 inside 5 and 0.001, so they pin the search range and its
    // precision. Changing either moves them.
    EXPECT_DOUBLE_EQ(solveIV(Kind::call, 99, 100, 100, 0.01, 0).value(), 4.999995232582092);
    EXPECT_DOUBLE_EQ(solveIV(Kind::call, 0.001, 100, 100, 1, 0).value(), 0.0010047674179077149);
}

TEST(BlackScholesTest, TimeRunsOutAtTheNewYorkClose)
{
    EXPECT_EQ(yearsToExpiry(u"2025-11-17", newYorkTime("2025-11-17 10:00")), 21'600 / 31'536'000.0);
    // At the close the result is half a day, 1/730 of a year, and not zero.
    EXPECT_EQ(yearsToExpiry(u"2025-11-17", newYorkTime("2025-11-17 16:00")), 1 / 730.0);
    EXPECT_FALSE(yearsToExpiry(u"2025/11/17", newYorkTime("2025-11-17 10:00")));
}

} // namespace
} // namespace corvantine::BlackScholes
