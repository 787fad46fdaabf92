/*
 * Checks the fees of a trade and the largest quantity that a cash amount can pay for, fees
 * included.
 */
#include "market/TastyFees.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvantine {
namespace {

TEST(TastyFees, CapsTheCommissionAtTenContracts)
{
    // Three contracts cost 3 × 1.12. At 25 the commission of 1.00 stops at ten contracts, but 0.12
    // is still charged for each: 10 + 3 = 13.
    EXPECT_DOUBLE_EQ(TastyFees::openingFees(3), 3.36);
    EXPECT_DOUBLE_EQ(TastyFees::openingFees(25), 13);
    EXPECT_DOUBLE_EQ(TastyFees::closingFees(25), 3);
    EXPECT_EQ(TastyFees::openingFees(-1), 0);
}

TEST(TastyFees, AffordsTheMostContractsWhoseCostAndFeesFit)
{
    // Above ten contracts the commission is a flat 10: at 0.05, (10000 − 10) / 5.12 = 1951.2, so
    // 1951 fit.
    const std::tuple<double, double, qint64> cases[] = {
        {1000, 2.00, 4}, {100, 1.00, 0}, {101.12, 1.00, 1}, {10000, 0.05, 1951}, {500, 0.50, 9},
        {0, 1, 0},       {-5, 1, 0},     {100, 0, 0},       {100, NAN, 0},       {100, INFINITY, 0},
    };
    for (const auto& [cash, premium, quantity] : cases)
        EXPECT_EQ(TastyFees::maxAffordableQuantity(cash, premium), quantity) << cash << " at " << premium;
    // The true quotient is far beyond a 64-bit integer, and the result must still be a large
    // positive count.
    EXPECT_GT(TastyFees::maxAffordableQuantity(1e300, 1e-300), 1'000'000'000);
    // Twelve at 0.07 with their fees cost exactly $95.44, which float arithmetic puts a hair above.
    EXPECT_EQ(TastyFees::maxAffordableQuantity(95.44, 0.07), 12);
}

} // namespace
} // namespace corvantine
