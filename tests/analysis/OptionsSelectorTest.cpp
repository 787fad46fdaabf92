/*
 * Runs the contract selector over small chains built from sample contracts at a spot price of 100,
 * and checks the winner with its score and explanation, or the reason why nothing was picked.
 * Limits come from real scanner settings, so their defaults shape the results: 3 to 14 days and a
 * delta of 0.20 to 0.45. The delta band and the range of strikes around spot are tested directly.
 */
#include "analysis/OptionsSelector.h"

#include "Samples.h"
#include "analysis/ScannerSettings.h"
#include "market/Lookup.h"
#include "support/Rig.h"

namespace corvantine::OptionsSelector {
namespace {

using Samples::liquidOption;

// Starts a new expiration whenever the date differs from the previous contract's, so contracts of
// one date must be adjacent. Call symbols alone are filled in, which leaves a search for puts
// without strikes.
RawChain chainOf(const QList<OptionContract>& contracts)
{
    RawChain chain;
    for (const OptionContract& contract : contracts) {
        if (chain.expirations.isEmpty() || chain.expirations.last().date != contract.expiration)
            chain.expirations.append({contract.expiration, contract.daysToExpiration});
        chain.expirations.last().strikes.append({.strike = contract.strike, .callSymbol = contract.symbol});
    }
    return chain;
}

struct OptionsSelectorTest : testing::Test, Rig {
    ScannerSettings settings{storage, clock};

    Pick pick(const QList<OptionContract>& contracts, SignalDirection direction = SignalDirection::call) const
    {
        return pickWithDiagnostic(direction, 100, chainOf(contracts), keyedBySymbol(contracts),
                                  standardConstraints(settings));
    }
    // If a reason came back instead of a candidate, std::get throws and the test fails.
    Candidate winner(const QList<OptionContract>& contracts) const { return std::get<Candidate>(pick(contracts)); }
};

TEST_F(OptionsSelectorTest, TheBestContractWinsAndIsExplained)
{
    const Candidate best = winner({liquidOption(100, 0.45), liquidOption(104, 0.38), liquidOption(107, 0.22)});
    EXPECT_EQ(best.contract.strike, 104);
    // Delta, spread, liquidity, centring, sigma distance, delta to theta.
    EXPECT_NEAR(best.score, 30 + 12 + 10.714 + 5.818 + 10.072 + 6, 0.01);
    EXPECT_EQ(best.reasons.join(u"; "_s),
              u"Δ 0.38; spread 4.0%; OI 1000 · vol 100; 7 DTE; 0.96σ from spot (1σ = $4.15); Δ/|θ| 4.0"_s);
    EXPECT_EQ(best.rationale.expirationReason, u"7 DTE — near center of 3–14 day window"_s);
    // The band named here belongs to the contract's own 7 days and is not the hard filter, which
    // follows the end of the window.
    EXPECT_EQ(best.rationale.strikeReason,
              u"Δ 0.38 — adaptive target 0.38, band 0.30–0.45 (4-8 DTE) · 0.96σ from spot (1σ = $4.15)"_s);
    EXPECT_EQ(best.rationale.liquidityReason, u"spread 4.0% (≤ 10%) · OI 1000 (≥ 500) · vol 100 (≥ 100) · Δ/|θ| 4.0"_s);
}

TEST_F(OptionsSelectorTest, ATieGoesToTheFirstInTheChain)
{
    EXPECT_EQ(winner({liquidOption(101, 0.38), liquidOption(102, 0.38)}).contract.strike, 101);
}

TEST_F(OptionsSelectorTest, AContractWithPricesAloneIsJudgedByItsDistanceFromSpot)
{
    OptionContract bare = liquidOption(99, 0.5, 14);
    bare.delta = bare.impliedVolatility = std::nullopt;
    bare.openInterest = bare.volume = std::nullopt;
    const Candidate only = winner({bare});
    // Strike distance gives 24 and spread 12. Missing figures add nothing, nor does the expiration
    // at the very end of the window. They do not disqualify the contract either.
    EXPECT_NEAR(only.score, 24 + 12, 1e-9);
    EXPECT_EQ(only.rationale,
              (SelectionRationale{u"14 DTE — inside of 3–14 day window"_s, u"Strike 99.00, 1.0% ITM (no Δ from feed)"_s,
                                  u"spread 4.0% (≤ 10%)"_s}));
}

TEST_F(OptionsSelectorTest, EachHardFilterIsEnoughToDropAContract)
{
    // Each copy gets one defect. They share a symbol, so they are tried one at a time and not as
    // one chain.
    QList<OptionContract> spoiled(7, liquidOption(100, 0.38));
    spoiled[0].bid = 0;
    spoiled[1].ask = 1.4;
    spoiled[2].ask = 4.225; // within 10 % of the mid, but wider than 2 % of the strike
    spoiled[2].mid = 40;
    spoiled[3].openInterest = 499;
    spoiled[4].volume = 99;
    spoiled[5].delta = 0.19;
    spoiled[6].delta = 0.46;
    for (const OptionContract& contract : spoiled)
        EXPECT_EQ(std::get<NoContractReason>(pick({contract})), NoContractReason::allFailedHardFilters);

    // Exactly 10 % of the mid and exactly 2 % of the strike, which float arithmetic makes a hair wider.
    QList<OptionContract> onTheEdge(2, liquidOption(99, 0.38));
    onTheEdge[0].bid = 0.95;
    onTheEdge[0].ask = 1.05;
    onTheEdge[0].mid = 1.00;
    // The spread of 1.98 is 2 % of strike 99; the mid of 20 keeps the other limit, at 9.9 %, out
    // of play.
    onTheEdge[1].bid = 1.20;
    onTheEdge[1].ask = 3.18;
    onTheEdge[1].mid = 20;
    for (const OptionContract& contract : onTheEdge)
        EXPECT_TRUE(std::holds_alternative<Candidate>(pick({contract}))) << *contract.ask;
}

TEST_F(OptionsSelectorTest, SaysWhyThereWasNothingToChooseFrom)
{
    using enum NoContractReason;
    const QList good{liquidOption(100, 0.38, 3)};
    EXPECT_EQ(winner(good).contract, good[0]);
    EXPECT_EQ(std::get<NoContractReason>(pick(good, SignalDirection::put)), noStrikesForExpiration);
    EXPECT_EQ(std::get<NoContractReason>(pick(good, SignalDirection::none)), allFailedHardFilters);
    // Both expirations miss the 3 to 14 day window by a single day.
    EXPECT_EQ(std::get<NoContractReason>(pick({liquidOption(100, 0.38, 2), liquidOption(100, 0.38, 15)})),
              noExpirationInWindow);
}

TEST_F(OptionsSelectorTest, TheDeltaBandFollowsTheEndOfTheWindow)
{
    // The rows straddle the steps: up to 3 days, 4 to 8 days, and 9 or more.
    for (const auto& [days, low, high] : {std::tuple{3, 0.3, 0.6}, {4, 0.2, 0.5}, {8, 0.2, 0.5}, {9, 0.2, 0.45}}) {
        settings.set(&ScannerSettings::Values::maxExpirationDays, days);
        EXPECT_EQ(standardConstraints(settings).minDelta, low) << days;
        EXPECT_EQ(standardConstraints(settings).maxDelta, high) << days;
    }
    // The weekly switch overrides the 9 days left by the loop. The maximum of 4 relies on the
    // rig's clock standing on a Monday.
    settings.set(&ScannerSettings::Values::currentWeekDTEOnly, true);
    EXPECT_EQ(standardConstraints(settings).minDTE, 0);
    EXPECT_EQ(standardConstraints(settings).maxDTE, 4);
}

TEST_F(OptionsSelectorTest, StrikesNearSpotReachAtLeastADollar)
{
    // The reach is 7.5 % of spot but at least a dollar: 10 would give 0.75 and gets 1, 20 gives
    // 1.5. Strikes exactly at the reach are kept, those half a dollar beyond are not.
    for (const auto& [spot, reach] : {std::pair{10.0, 1.0}, {20.0, 1.5}, {400.0, 30.0}}) {
        const QList contracts{liquidOption(spot - reach - 0.5, 0.6), liquidOption(spot - reach, 0.6),
                              liquidOption(spot + reach, 0.3), liquidOption(spot + reach + 0.5, 0.3)};
        EXPECT_EQ(symbolsNearSpot(chainOf(contracts).expirations, SignalDirection::call, spot),
                  (QStringList{contracts[1].symbol, contracts[2].symbol}));
    }
}

} // namespace
} // namespace corvantine::OptionsSelector
