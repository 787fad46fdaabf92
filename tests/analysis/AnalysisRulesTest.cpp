/*
 * Checks the rules that turn a score and an option contract into rows of checks, a verdict and a
 * sizing note. The fixture starts from a contract that passes everything with a score of 84; tests
 * change its fields and compare the rendered text. Wording, rounding and row order are therefore
 * part of what is pinned here.
 */
#include "analysis/AnalysisRules.h"

#include "Samples.h"
#include "core/Text.h"
#include "support/Rig.h"

namespace corvantine::AnalysisRules {
namespace {

struct AnalysisRulesTest : testing::Test {
    OptionsSelector::Constraints limits{3, 14, 500, 100, 0.10};
    SignalScoring::Result scoring{.direction = SignalDirection::call, .score = 84};
    OptionContract contract = Samples::liquidOption(102, 0.35);
    // Takes its own copy of the contract, which must be declared above it. Later changes to the
    // fixture's contract show in checks() but not in verdict().
    ContractChoice choice{.contract = contract};

    // Renders each row as status, actual value and target, with the note appended when there is
    // one. The spot price is fixed at 100, so a strike's distance from it reads directly as a
    // percentage.
    QStringList checks() const
    {
        QStringList rows;
        for (const ContractCheck& check : makeContractChecks(contract, scoring, 100, limits)) {
            rows.append(qformat("{} {} | {}{}", toText(check.status), check.actual, check.target,
                                check.note ? u" | "_s + *check.note : QString()));
        }
        return rows;
    }

    QString verdict(std::initializer_list<FactorStatus> statuses = {}) const
    {
        QList<ContractCheck> given;
        for (const FactorStatus status : statuses)
            given.append({.status = status});
        return toText(decideVerdict(scoring, choice, given).verdict);
    }
};

TEST_F(AnalysisRulesTest, ATypedDateFindsTheNearestExpirationAndNoDateTheFirstInTheWindow)
{
    const RawChain chain{.expirations = {{u"2025-11-19"_s, 1}, {u"2025-11-21"_s, 3}, {u"2025-12-19"_s, 31}}};
    const auto dteFor = [&](std::optional<QString> date) {
        return pickExpiration({.expiration = std::move(date)}, chain, limits).value().dte;
    };
    // A typed date is not bound by the window: 19 December is nearest although 31 days exceed the
    // maximum of 14.
    EXPECT_EQ(dteFor(u"2025-12-20"_s), 31);
    // The 19th and the 21st are both one day away, and the earlier one wins.
    EXPECT_EQ(dteFor(u"2025-11-20"_s), 1);
    EXPECT_EQ(dteFor({}), 3);
    limits.minDTE = 4;
    // No expiration lies within 4 to 14 days, so the first in the chain is taken, not the 3-day
    // one closest to the window.
    EXPECT_EQ(dteFor({}), 1);
    EXPECT_FALSE(pickExpiration({}, {}, limits));
}

TEST_F(AnalysisRulesTest, EachCheckPassesWarnsOrFails)
{
    EXPECT_EQ(checks(), (QStringList{u"PASS 4.0% of mid | ≤ 10%"_s, u"PASS 1000 | ≥ 500"_s, u"PASS 100 | ≥ 100"_s,
                                     u"PASS 0.35 | 0.30–0.40 (pref.)"_s, u"PASS 7 DTE | 3–14 DTE"_s,
                                     u"PASS 2.0% OTM | ≤ 5% from spot"_s, u"— 30% | context-dependent"_s}));

    // Every value here sits in the warning zone. The spread is 0.10 / 1.25 = 8 %, while open
    // interest and volume are exactly half of their minimum; one less of either fails below. A
    // negative delta is judged by its size, and without an implied volatility that row disappears.
    contract = Samples::liquidOption(95, -0.45, 2);
    contract.ask = 1.325;
    contract.openInterest = 250;
    contract.volume = 50;
    contract.impliedVolatility.reset();
    EXPECT_EQ(checks(), (QStringList{u"WARN 8.0% of mid | ≤ 10%"_s, u"WARN 250 | ≥ 500"_s, u"WARN 50 | ≥ 100"_s,
                                     u"WARN -0.45 | 0.30–0.40 (pref.)"_s,
                                     u"WARN 2 DTE | 3–14 DTE | 0-2 DTE: gamma blow-up risk"_s,
                                     u"WARN 5.0% OTM | ≤ 5% from spot"_s}));

    contract = Samples::liquidOption(92, 0.8, 31);
    // The spread is now 0.15 / 1.25 = 12 %, beyond the limit of 10 %.
    contract.ask = 1.375;
    contract.openInterest = 249;
    contract.volume = 49;
    contract.impliedVolatility = 1.2;
    scoring.hardRejects = {HardRejectReason::earningsWithinWeek};
    EXPECT_EQ(checks(),
              (QStringList{u"FAIL 12.0% of mid | ≤ 10% | Slippage will eat the trade"_s,
                           u"FAIL 249 | ≥ 500 | Low OI = wide spreads + exit slippage"_s, u"FAIL 49 | ≥ 100"_s,
                           u"FAIL 0.80 | 0.30–0.40 (pref.) | Deep ITM — heavy capital, less leverage"_s,
                           u"FAIL 31 DTE | 3–14 DTE"_s,
                           u"FAIL 8.0% ITM | ≤ 5% from spot | Strike too far from spot for short DTE"_s,
                           u"— 120% | context-dependent | Very high IV — expensive premium"_s,
                           u"FAIL ≤ 7 days | > 7 days | Hard reject — IV crush will overwhelm direction"_s}));
}

TEST_F(AnalysisRulesTest, WhatTheFeedLeftOutIsMissing)
{
    contract = {};
    // In floating point 0.29 × 100 falls just short of 29, so a target cut to whole percent would
    // read 28.
    limits.maxSpreadPct = 0.29;
    EXPECT_EQ(checks().first(4),
              (QStringList{u"DATA MISSING — | ≤ 29%"_s, u"DATA MISSING — | ≥ 500"_s, u"DATA MISSING — | ≥ 100"_s,
                           u"DATA MISSING data unavailable | 0.30–0.40"_s}));
}

TEST_F(AnalysisRulesTest, TheVerdictFollowsTheScoreAndTheChecks)
{
    using enum FactorStatus;
    // One warning is tolerated, and missing or neutral checks do not count as further ones. A
    // second warning costs a step.
    EXPECT_EQ(verdict({warn, missing, neutral}), u"STRONG BUY"_s);
    EXPECT_EQ(verdict({warn, warn}), u"BUY"_s);
    EXPECT_EQ(verdict({fail}), u"WAIT"_s);
    for (const auto& [score, word] : {std::pair{80, u"STRONG BUY"_s},
                                      {79, u"BUY"_s},
                                      {65, u"BUY"_s},
                                      {64, u"WAIT"_s},
                                      {50, u"WAIT"_s},
                                      {49, u"AVOID"_s}}) {
        scoring.score = score;
        EXPECT_EQ(verdict(), word) << score;
    }

    choice.chainError = u"down"_s;
    EXPECT_EQ(decideVerdict(scoring, choice, {}).reason, u"Options data unavailable: down"_s);
    // The chain error is still set, so this shows that a hard reject takes precedence as the
    // reason.
    scoring.hardRejects = {HardRejectReason::noLiveQuote};
    EXPECT_EQ(decideVerdict(scoring, choice, {}).reason, u"No live quote available"_s);
}

TEST_F(AnalysisRulesTest, ATypedContractIsNoBuyWhenItFailsIsMissingOrOpposesTheScore)
{
    choice.request = {.strike = 102, .side = SignalDirection::call};
    EXPECT_EQ(verdict(), u"STRONG BUY"_s);
    // A failed check on a contract the user typed gives AVOID, where the same failure on a
    // selected one gives WAIT.
    EXPECT_EQ(verdict({FactorStatus::fail}), u"AVOID"_s);
    scoring.direction = SignalDirection::put;
    EXPECT_EQ(verdict(), u"WAIT"_s);
    scoring.direction = SignalDirection::call;
    choice.contract.reset();
    EXPECT_EQ(verdict(), u"WAIT"_s);
}

TEST_F(AnalysisRulesTest, TheSizingNoteLosesNoDollarToFloatNoise)
{
    // The product 1.15 × 100 comes to 114.99999999999999 in floating point and would be cut to
    // $114.
    contract.mid = 1.15;
    EXPECT_THAT(positionSizingNote(contract), HasText("cost $115/contract"));
    contract.mid = 1;
    // Contracts are rounded down: a $50 risk buys none at $100, and $250 buys two.
    EXPECT_EQ(positionSizingNote(contract),
              u"Mid premium $1.00 · cost $100/contract\n$5000 acct → 0 contracts (1% risk = $50) · "
              "$10000 acct → 1 contract (1% risk = $100) · $25000 acct → 2 contracts (1% risk = $250)"_s);
    contract.mid = 0;
    EXPECT_EQ(positionSizingNote(contract), u"Position sizing unavailable (no live mid)."_s);
}

} // namespace
} // namespace corvantine::AnalysisRules
