/*
 * Judges an option trade by fixed rules and words the outcome for the trader. pickExpiration()
 * settles which expiry to look at, and makeContractChecks() rates a contract point by point.
 * decideVerdict() takes those checks together with the signal's score: reasons to stay out come
 * first, and the score decides only when none applies. positionSizingNote() stands apart and needs
 * just the contract's mid price. The functions keep no state between calls.
 */
#include "analysis/AnalysisRules.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvantine::AnalysisRules {
namespace {

using enum FactorStatus;
using OptionsSelector::Constraints;

constexpr int strongBuyScore = 80;
constexpr int buyScore = 65;
constexpr int weakScore = 50;
constexpr std::array sampleAccounts{5'000, 10'000, 25'000};
constexpr double riskPerTrade = 0.01;

/// Cuts to a whole number, but not for float noise: 1.15 × 100 is a hair below 115.
qint64 wholePart(double value)
{
    // Rounding to six decimals lifts 114.99999999999999 to 115, while 114.9 still becomes 114.
    return saturatingInteger(std::round(value * 1e6) / 1e6);
}

FactorStatus statusOf(bool passes, bool tolerable)
{
    // A pass is tested first, so the tolerable range may include the passing one.
    return passes ? pass : tolerable ? warn : fail;
}

ContractCheck withFailureNote(ContractCheck check, const QString& note)
{
    if (check.status == fail)
        check.note = note;
    return check;
}

ContractCheck spreadCheck(std::optional<double> spread, double limit)
{
    const QString label = u"Bid/ask spread"_s;
    // Without a spread, the status and the actual value keep the defaults of ContractCheck.
    if (!spread)
        return {.label = label, .target = qformat("≤ {}%", wholePart(limit * 100))};
    // The pass mark is fixed and only the end of the warning range follows the limit. With a limit
    // of 0.10, a spread of 0.04 passes, 0.08 warns and 0.12 fails.
    return withFailureNote({label, statusOf(*spread <= 0.05, *spread <= limit),
                            qformat("{:.1f}% of mid", *spread * 100), qformat("≤ {:.0f}%", limit * 100)},
                           u"Slippage will eat the trade"_s);
}

ContractCheck minimumCheck(const QString& label, std::optional<qint64> count, qint64 minimum)
{
    ContractCheck check{.label = label, .target = qformat("≥ {}", minimum)};
    if (count) {
        // Half the minimum still earns a warning: for 500, a count of 250 warns and 249 fails.
        check.status = statusOf(*count >= minimum, *count >= minimum / 2);
        check.actual = qformat("{}", *count);
    }
    return check;
}

ContractCheck deltaCheck(std::optional<double> delta)
{
    if (!delta)
        return {u"Delta"_s, missing, u"data unavailable"_s, u"0.30–0.40"_s};
    // Puts have negative deltas, so the size is judged while the text shows the sign.
    const double size = std::abs(*delta);
    // The note is used only on a failure, which means below 0.20 or above 0.45. So whatever isn't
    // below 0.20 is too deep: -0.47 fails with the second note.
    return withFailureNote(
        {u"Delta (directional exposure)"_s, statusOf(size >= 0.30 && size <= 0.40, size >= 0.20 && size <= 0.45),
         qformat("{:.2f}", *delta), u"0.30–0.40 (pref.)"_s},
        size < 0.20 ? u"Far OTM — lottery ticket; usually loses"_s : u"Deep ITM — heavy capital, less leverage"_s);
}

ContractCheck expiryCheck(int dte, const Constraints& limits)
{
    ContractCheck check{u"Days to expiration"_s, statusOf(limits.admitsDTE(dte), dte >= 1 && dte <= 30),
                        qformat("{} DTE", dte), qformat("{}–{} DTE", limits.minDTE, limits.maxDTE)};
    // The note depends on the days alone, so it also appears when the limits admit so short an
    // expiry.
    if (dte < 3)
        check.note = u"0-2 DTE: gamma blow-up risk"_s;
    return check;
}

ContractCheck strikeCheck(const OptionContract& contract, double spot)
{
    // Spot is the divisor, so it must be above zero; makeContractChecks() sees to that. Either
    // side counts alike: with spot at 100, strikes of 92 and 108 are both 8% away and fail.
    const double distance = std::abs(contract.strike - spot) / spot;
    return withFailureNote({u"Strike vs spot"_s, statusOf(distance <= 0.03, distance <= 0.07),
                            qformat("{:.1f}% {}", distance * 100, OptionsSelector::moneyness(contract, spot)),
                            u"≤ 5% from spot"_s},
                           u"Strike too far from spot for short DTE"_s);
}

ContractCheck volatilityCheck(double volatility)
{
    // A neutral check is for information: decideVerdict() counts only failures and warnings.
    ContractCheck check{u"Contract IV"_s, neutral, qformat("{:.0f}%", volatility * 100), u"context-dependent"_s};
    if (volatility * 100 > 100)
        check.note = u"Very high IV — expensive premium"_s;
    return check;
}

/// The verdict when nothing has ruled the trade out.
Decision verdictByScore(int score, bool buyable, qsizetype warnings)
{
    using enum AnalysisVerdict;
    // The order matters, since each case takes what the ones above left over. A buyable 85 with
    // two warnings drops to buy.
    if (buyable && warnings <= 1 && score >= strongBuyScore) {
        return {strongBuy, qformat("Score {}/100, hard filters clean, contract checks healthy.", score),
                u"Multi-factor confluence with cheap-to-fair premium and clean liquidity."_s};
    }
    if (buyable && score >= buyScore) {
        return {buy, qformat("Score {}/100; some warnings — size conservatively.", score),
                u"Directional edge exists; contract is acceptable but not ideal."_s};
    }
    // This holds whether or not the contract is buyable. What remains is 50 to 64, and any higher
    // score that can't be bought, such as 85 with a failed check; both wait.
    if (score < weakScore) {
        return {avoid, qformat("Score {}/100 — setup too weak.", score),
                u"Don't force a trade where the data doesn't support it."_s};
    }
    return {wait, qformat("Score {}/100; not enough confluence for a confident entry.", score),
            u"Wait for stronger trend, better IV regime, or tighter spread."_s};
}

} // namespace

std::optional<RawChain::Expiration> pickExpiration(const ContractRequest& request, const RawChain& chain,
                                                   const Constraints& limits)
{
    if (chain.expirations.isEmpty())
        return std::nullopt;
    // The first expiry within the limits wins; if none is within them, the first one listed is
    // used.
    if (!request.expiration)
        return OptionsSelector::expirationsWithin(chain, limits.minDTE, limits.maxDTE).value(0, chain.expirations[0]);

    const auto wanted = Dates::parseDay(*request.expiration);
    // The nearest day wins, before or after: for the 10th, the 12th beats the 7th. On a tie the
    // first one listed wins. A listed date that can't be parsed ranks last, and if the wanted date
    // can't be parsed all tie, so the first is taken.
    return *std::ranges::min_element(chain.expirations, {}, [&wanted](const RawChain::Expiration& expiration) {
        const auto listed = Dates::parseDay(expiration.date);
        return wanted && listed ? std::abs(wanted->daysTo(*listed)) : std::numeric_limits<qint64>::max();
    });
}

QList<ContractCheck> makeContractChecks(const OptionContract& contract, const SignalScoring::Result& scoring,
                                        std::optional<double> spot, const Constraints& limits)
{
    QList<ContractCheck> checks{
        spreadCheck(contract.spreadFraction(), limits.maxSpreadPct),
        withFailureNote(minimumCheck(u"Open interest"_s, contract.openInterest, limits.minOpenInterest),
                        u"Low OI = wide spreads + exit slippage"_s),
        minimumCheck(u"Daily volume"_s, contract.volume, limits.minVolume),
        deltaCheck(contract.delta),
        expiryCheck(contract.daysToExpiration, limits),
    };
    // An empty optional compares as false here, so without a spot price the strike check is left
    // out.
    if (spot > 0.0)
        checks.append(strikeCheck(contract, *spot));
    if (contract.impliedVolatility)
        checks.append(volatilityCheck(*contract.impliedVolatility));
    // This row tells the trader why; decideVerdict() stops at a hard reject before it looks at the
    // checks.
    if (scoring.hardRejects.contains(HardRejectReason::earningsWithinWeek)) {
        checks.append({u"Earnings risk"_s, fail, u"≤ 7 days"_s, u"> 7 days"_s,
                       u"Hard reject — IV crush will overwhelm direction"_s});
    }
    return checks;
}

Decision decideVerdict(const SignalScoring::Result& scoring, const ContractChoice& choice,
                       const QList<ContractCheck>& checks)
{
    using enum AnalysisVerdict;
    // Hard rejects outrank everything else, and only the first is quoted.
    if (!scoring.hardRejects.isEmpty()) {
        return {avoid, toText(scoring.hardRejects.first()),
                u"Hard filter failed — methodology blocks long-premium plays in this regime."_s};
    }
    if (choice.chainError) {
        return {avoid, u"Options data unavailable: "_s + *choice.chainError,
                u"Without live option pricing, no responsible verdict can be issued."_s};
    }
    // A request names its own side, so it is judged even when the signal has no direction.
    if (scoring.direction == SignalDirection::none && !choice.request) {
        return {wait, u"No clear directional bias from price action."_s,
                u"Wait for a confirmed move before committing premium."_s};
    }
    // A failed check rules out a requested contract at once. For one that wasn't requested it only
    // bars the buy verdicts, and the score then chooses between wait and avoid.
    const bool anyFailed = std::ranges::count(checks, fail, &ContractCheck::status) > 0;
    if (choice.request && anyFailed) {
        return {avoid, u"Requested contract fails a critical liquidity/structure check."_s,
                u"Even if the underlying setup is OK, the contract itself is a bad vehicle."_s};
    }
    // The score speaks for the scored direction: it is no reason to buy the other side, or a contract nobody found.
    const bool opposed =
        choice.request && scoring.direction != SignalDirection::none && choice.request->side != scoring.direction;
    // A contract that wasn't found may come with no checks at all, and an empty list has no
    // failures, so this needs its own test.
    const bool notFound = choice.request && !choice.contract;
    return verdictByScore(scoring.score, !anyFailed && !opposed && !notFound,
                          std::ranges::count(checks, warn, &ContractCheck::status));
}

QString positionSizingNote(const std::optional<OptionContract>& contract)
{
    // A missing contract, a missing mid and a mid of zero all end in the same note, which also
    // keeps the division below from a zero cost.
    const double mid = contract ? contract->mid.value_or(0) : 0;
    if (mid <= 0)
        return u"Position sizing unavailable (no live mid)."_s;

    const double cost = mid * sharesPerContract;
    QStringList sizes;
    for (const int account : sampleAccounts) {
        const double risk = account * riskPerTrade;
        // Cutting down keeps the cost within the risk, and zero is a proper answer. At a cost of
        // $120, a $10,000 account risks $100 and gets 0 contracts; a $25,000 account risks $250
        // and gets 2.
        const qint64 count = wholePart(risk / cost);
        sizes.append(qformat("${} acct → {} contract{} (1% risk = ${})", account, count, count == 1 ? "" : "s",
                             wholePart(risk)));
    }
    return qformat("Mid premium ${:.2f} · cost ${}/contract\n", mid, wholePart(cost)) + sizes.join(u" · "_s);
}

} // namespace corvantine::AnalysisRules
