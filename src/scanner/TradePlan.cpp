/*
 * Puts a candidate into words: the plan of a signal, or the reason why there is none. makeSignal()
 * first works out the shared figures with levelsOf() and hands them to the sentence builders, so
 * that prices agree across the plan. Figures that cannot be worked out stay empty, and the
 * sentences then fall back to a general wording or drop the part. explainNoSignal() needs no
 * figures and draws on the scores and rejection reasons.
 */
#include "scanner/TradePlan.h"

#include "analysis/SignalScoring.h"
#include "core/Dates.h"
#include "core/Text.h"

#include <cmath>

namespace corvantine::TradePlan {
namespace {

constexpr qsizetype thesisReasons = 6;
constexpr qsizetype commonReasons = 3;
// entryLogic() also spells this out as "0.3×" in its text, so the two have to change together.
constexpr double chaseShare = 0.3;
// A fraction, compared with what rankFraction() returns.
constexpr double richIvRank = 0.6;

/// The figures that the sentences of a plan share.
struct Levels {
    // False for any direction other than a call, so the wording is then that of a put.
    bool isCall = false;
    std::optional<double> last;
    /// One standard deviation until expiry, in dollars. Implies `last`.
    std::optional<double> expectedMove;
    // Set only when the high is above the low.
    std::optional<double> dayRange;
    /// Stands in for the day's VWAP.
    std::optional<double> pivot;
    /// Above zero.
    std::optional<double> mid;
};

Levels levelsOf(const TickerCandidate& candidate)
{
    const EquityQuote quote = candidate.quote.value_or(EquityQuote());
    // The day's open is the first choice for the pivot and gives way to the average below once
    // high, low and last are all known.
    Levels levels{.isCall = candidate.direction == SignalDirection::call, .last = quote.last, .pivot = quote.dayOpen};
    if (quote.dayHigh && quote.dayLow) {
        if (*quote.dayLow < *quote.dayHigh)
            levels.dayRange = *quote.dayHigh - *quote.dayLow;
        // The mean of the three: 102, 98 and 101 give 100.33.
        if (quote.last)
            levels.pivot = (*quote.dayHigh + *quote.dayLow + *quote.last) / 3;
    }
    if (const auto& contract = candidate.chosenContract) {
        // An empty optional compares as less than any number, so this also turns down a missing
        // mid. The comparisons with 0.0 further down work the same way.
        if (contract->mid > 0.0)
            levels.mid = contract->mid;
        // The contract's own volatility comes first, with the underlying's index in its place when
        // it is missing. A contract value of 0 is not replaced and leaves the move empty.
        auto sigma = contract->impliedVolatility;
        if (!sigma && candidate.metrics)
            sigma = candidate.metrics->impliedVolatilityIndex;
        // A price of 100 at a volatility of 0.30 with 30 days left gives 100 × 0.30 × √(30/365) ≈
        // 8.60. On the day of expiration there is no expected move.
        if (quote.last > 0.0 && contract->daysToExpiration >= 1 && sigma > 0.0)
            levels.expectedMove = *quote.last * *sigma * std::sqrt(contract->daysToExpiration / 365.0);
    }
    return levels;
}

QString thesis(const TickerCandidate& candidate, const Levels& levels)
{
    QStringList lines{qformat("{} shows {} bias with confluence score {}/100.", candidate.symbol,
                              levels.isCall ? "bullish" : "bearish", candidate.score)};
    // Reasons from scoring come first, as applyPick() appends the contract's, so the latter are
    // the first to be cut.
    for (const QString& reason : candidate.reasons.mid(0, thesisReasons))
        lines.append(u"• "_s + reason);
    // An expected move implies a last price above zero, so the division holds.
    if (const auto move = levels.expectedMove)
        lines.append(qformat("• Expected move to expiry: ±${:.2f} (≈ {:.2f}% of ${:.2f} spot)", *move,
                             *move / *levels.last * 100, *levels.last));
    return lines.join(u'\n');
}

QString entryLogic(const Levels& levels)
{
    // The trigger is built on the last price, so without one there is just general advice.
    if (!levels.last)
        return u"Wait for clean confirmation in the underlying before entering the option."_s;

    QStringList sentences{
        levels.isCall
            ? qformat("Trigger: hold above {:.2f} and reclaim the day's high on rising option bids.", *levels.last)
            : qformat("Trigger: break below {:.2f} and lose the day's low on rising option bids.", *levels.last),
        qformat("Invalidation reference (VWAP proxy): {:.2f}{}", levels.pivot.value_or(*levels.last),
                levels.isCall ? " — abandon the trade if price closes back below this level intraday."
                              : " — abandon the trade if price reclaims this level intraday."),
    };
    // A range of 4.00 gives a limit of 1.20.
    if (levels.dayRange) {
        sentences.append(
            qformat("Avoid chasing more than 0.3× today's range ({:.2f}) {}", chaseShare * *levels.dayRange,
                    levels.isCall ? "above the trigger — chase risk is highest near the high." : "below the trigger."));
    }
    return sentences.join(u' ');
}

QString stopLoss(const Levels& levels)
{
    // Each figure falls back on its own: a mid of 2.40 gives a stop near 1.20, a missing one a
    // dash, and a missing pivot is named in words.
    return qformat("Hard stop: -50% on the option premium ({}) OR price closes back through {} (thesis invalidated).",
                   levels.mid ? qformat("≈ {:.2f}", *levels.mid * 0.5) : u"—"_s,
                   levels.pivot ? qformat("{:.2f}", *levels.pivot) : u"the day VWAP proxy"_s);
}

QString takeProfit(const Levels& levels)
{
    if (!levels.mid)
        return u"T1: +50% on premium (trim ½) · T2: +100% on premium (trail runner with the option's mid as a 0.5×TR trailing stop)."_s;
    // A mid of 2.40 gives targets of 3.60 and 4.80.
    QString text = qformat("T1: +50% (≈ {:.2f}) · T2: +100% (≈ {:.2f}). Trim ½ at T1, trail the runner.",
                           *levels.mid * 1.5, *levels.mid * 2);
    // The move is added for a call and subtracted for a put: 100 with a move of 8.60 gives 108.60
    // or 91.40.
    if (const auto move = levels.expectedMove)
        text += qformat(" Reference: 1σ expiry target on the underlying ≈ {:.2f}.",
                        *levels.last + (levels.isCall ? *move : -*move));
    return text;
}

QString timeStop(const std::optional<OptionContract>& contract)
{
    if (!contract)
        return u"Exit if momentum stalls intraday, or no later than 1 trading day before expiration."_s;
    // The checks run from the shortest time up, so the next one gets 2 and 3 days and the last
    // return 4 or more.
    if (contract->daysToExpiration <= 1)
        return u"0-1 DTE: hard exit by 3:30 PM ET; gamma whip is highest into the close."_s;
    if (contract->daysToExpiration <= 3)
        return u"Short-dated: exit if no thesis progress within 90 min of entry; flat by 3:45 PM ET on expiration day."_s;
    return u"Exit by 1 trading day before expiration. Reassess if intraday momentum stalls for >2 hours."_s;
}

QString failureRisk(const TickerCandidate& candidate)
{
    const auto& contract = candidate.chosenContract;
    QStringList risks;
    // The bid need only be present and may be 0, but the mid is a divisor and must be above zero.
    // A bid of 2.30 and an ask of 2.50 around 2.40 make 8.3%.
    if (contract && contract->bid && contract->ask > 0.0 && contract->mid > 0.0)
        risks.append(qformat("Bid/ask spread is {:.1f}% of mid — slippage risk if filled at the ask.",
                             (*contract->ask - *contract->bid) / *contract->mid * 100));
    if (candidate.liquidityStatus == u"Thin" || candidate.liquidityStatus == u"Fair")
        risks.append(qformat("Underlying liquidity rating is {} — fills may move against you.",
                             candidate.liquidityStatus.toLower()));
    risks.append(u"Single-leg long premium decays daily — theta is unavoidable; size accordingly."_s);
    if (candidate.metrics && candidate.metrics->impliedVolatilityRank) {
        // Brought to a fraction before the comparison and multiplied by 100 again for the text. A
        // rank of exactly 0.6 does not count as rich.
        const double rank = SignalScoring::rankFraction(*candidate.metrics->impliedVolatilityRank);
        if (rank > richIvRank)
            risks.append(
                qformat("IV rank is {:.0f} — premium is rich; IV crush risk on direction-only thesis.", rank * 100));
    }
    if (contract && contract->daysToExpiration <= 1)
        risks.append(
            u"0-1 DTE: gamma is non-linear; small underlying moves swing P&L violently. Cap risk at ¼ of your normal swing-trade size."_s);
    return risks.join(u' ');
}

/// The most frequent first, each with its count.
QStringList frequentRejections(const QList<TickerCandidate>& candidates)
{
    QStringList reasons;
    QHash<QString, int> counts;
    for (const TickerCandidate& candidate : candidates) {
        // Lists a reason when its count reaches 1, so it appears once, in the order first seen.
        // Reasons are compared as whole texts: two skipped chains with different scores count as
        // two reasons.
        if (candidate.rejectionReason && ++counts[*candidate.rejectionReason] == 1)
            reasons.append(*candidate.rejectionReason);
    }
    // Stable, so equally frequent reasons keep the order of the candidates.
    std::stable_sort(reasons.begin(), reasons.end(),
                     [&counts](const QString& a, const QString& b) { return counts.value(a) > counts.value(b); });
    reasons = reasons.mid(0, commonReasons);
    for (QString& reason : reasons)
        reason = qformat("{} ({})", reason, counts.value(reason));
    return reasons;
}

} // namespace

ScannerSignal makeSignal(const TickerCandidate& candidate, const QDateTime& now)
{
    const Levels levels = levelsOf(candidate);
    return {
        .timestamp = now,
        .candidate = candidate,
        .thesis = thesis(candidate, levels),
        .entryLogic = entryLogic(levels),
        .stopLoss = stopLoss(levels),
        .takeProfit = takeProfit(levels),
        .timeStop = timeStop(candidate.chosenContract),
        .failureRisk = failureRisk(candidate),
        .setupType = qformat("Directional {} confluence (v2)", toText(candidate.direction)),
    };
}

QString explainNoSignal(const QList<TickerCandidate>& candidates, int minScore)
{
    QStringList sentences{u"No high-quality signal found right now."_s};
    // The first of equal scores is taken. An empty list has no top and no reasons, which leaves
    // the opening sentence alone.
    if (const auto top = std::ranges::max_element(candidates, {}, &TickerCandidate::score); top != candidates.end()) {
        sentences.append(qformat("Top candidate {} scored {}/100 (threshold {}).", top->symbol, top->score, minScore));
        if (top->rejectionReason)
            sentences.append(qformat("Why: {}.", *top->rejectionReason));
    }
    if (const QStringList reasons = frequentRejections(candidates); !reasons.isEmpty())
        sentences.append(qformat("Common reasons: {}.", reasons.join(u", "_s)));
    return sentences.join(u' ');
}

QString timeStringEastern(const QDateTime& instant)
{
    return Dates::format(instant, Dates::newYork(), u"h:mm:ss AP");
}

} // namespace corvantine::TradePlan
