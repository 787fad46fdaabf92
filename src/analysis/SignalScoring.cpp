/*
 * Grades one underlying on weighted factors and turns them into a score and a call or put
 * direction. score() first reduces the quote, metrics and index changes to optional features, then
 * hands one Scorecard to the add functions in turn. Each appends a factor, leaves it missing if
 * its inputs are absent, and otherwise sets its points; along the way they collect reasons,
 * warnings, hard rejects and a signed vote. conclude() comes last, because it needs the full vote
 * and the final list of hard rejects. Points and vote are separate: points measure quality, the
 * vote's sign alone picks the side.
 */
#include "analysis/SignalScoring.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Text.h"

#include <algorithm>
#include <cmath>

namespace corvantine::SignalScoring {
namespace {

using enum FactorStatus;

constexpr int factorCount = 11;
constexpr int hardRejectCap = 35;
/// √(1/365): turns an annual volatility into the move that it implies for one day.
constexpr double oneDayOfVolatility = 0.05234239225902137;

/// What the factors read. Changes and ranks are fractions.
struct Features {
    std::optional<double> intradayChange;
    std::optional<double> gapChange;
    std::optional<double> rangePosition;
    std::optional<double> moveVsRange;
    /// The sign of the change against the previous close; it counts only together with `moveVsRange`.
    double closeDirection = 0;
    std::optional<double> ivRank;
    std::optional<double> ivPercentile;
    std::optional<double> realizedVsImplied;
    double beta = 1;
    std::optional<double> indexChange;
};

// Comparing an empty optional with 0.0 gives false, so one test covers both a missing and a zero
// divisor. With previous close 100, open 101, last 103.02, high 104 and low 100, the gap is 0.01,
// the intraday change 0.02 and the range position 0.755.
Features featuresOf(const EquityQuote& quote, const MarketMetrics& metrics, const MarketContext& context)
{
    Features features{.beta = metrics.beta.value_or(1)};
    if (quote.last && quote.dayOpen > 0.0)
        features.intradayChange = (*quote.last - *quote.dayOpen) / *quote.dayOpen;
    if (quote.dayOpen && quote.prevClose > 0.0)
        features.gapChange = (*quote.dayOpen - *quote.prevClose) / *quote.prevClose;

    // A missing high or low counts as a range of 0, which leaves range position, move against
    // range and realized against implied all empty.
    const double range = quote.dayHigh && quote.dayLow ? *quote.dayHigh - *quote.dayLow : 0;
    const double rangeFraction = quote.prevClose > 0.0 ? range / *quote.prevClose : 0;
    if (quote.last && range > 0)
        features.rangePosition = (*quote.last - *quote.dayLow) / range;
    if (const auto change = quote.dayChange(); change && rangeFraction > 0) {
        // Measures the move against half the day's range: a 3% change on a 4% range gives 0.03 /
        // 0.02 = 1.5. The cap of 2 bounds the multiple that is shown; addBreakout() caps the
        // points at 1 itself.
        features.moveVsRange = std::min(std::abs(*change) / (rangeFraction * 0.5), 2.0);
        features.closeDirection = *change > 0 ? 1 : *change < 0 ? -1 : 0;
    }

    if (metrics.impliedVolatilityRank)
        features.ivRank = rankFraction(*metrics.impliedVolatilityRank);
    if (metrics.impliedVolatilityPercentile)
        features.ivPercentile = rankFraction(*metrics.impliedVolatilityPercentile);
    // An index of 0.40 implies a day's move of about 0.021, so a day range of 4% gives a ratio of
    // about 1.91.
    if (metrics.impliedVolatilityIndex > 0.0 && rangeFraction > 0)
        features.realizedVsImplied = rangeFraction / (*metrics.impliedVolatilityIndex * oneDayOfVolatility);
    if (context.spyChange && context.qqqChange)
        features.indexChange = (*context.spyChange + *context.qqqChange) * 0.5;
    return features;
}

/// A result in the making. Each factor is added as missing, and graded if it has its inputs.
struct Scorecard : Result {
    /// Above zero for a call, below for a put.
    double vote = 0;

    // The reference points into the factor list, so it must not be used after another factor is
    // added, which may move the list's storage.
    ScoreFactor& add(const QString& label, double weight)
    {
        return factors.emplace_back(ScoreFactor{.label = label, .weight = weight});
    }

    /// Sets the value of a factor that is also given as a reason.
    void report(ScoreFactor& factor, const QString& value, const QString& reasonPrefix = {})
    {
        factor.value = value;
        reasons.append(reasonPrefix + value);
    }
};

// Replaces the note as well: grading again without one clears the earlier note.
void grade(ScoreFactor& factor, FactorStatus status, double earned, std::optional<QString> note = {})
{
    factor.status = status;
    factor.earned = earned;
    factor.note = std::move(note);
}

/// Earns the share `strength` of the factor's weight.
void gradeByStrength(ScoreFactor& factor, double strength, double warnFrom, double passFrom)
{
    // A `warnFrom` of 0 rules neutral out, since strengths are never negative here.
    grade(factor, strength >= passFrom ? pass : strength >= warnFrom ? warn : neutral, factor.weight * strength);
}

// A move of 2% or more from the open earns the full 10 points. A move of 1% has strength 0.5 and
// earns 5 with a warn; 1.5% earns 7.5 and passes.
void addTrendStrength(Scorecard& card, const Features& features)
{
    ScoreFactor& factor = card.add(u"Trend strength"_s, 10);
    if (!features.intradayChange)
        return;
    const double change = *features.intradayChange;
    factor.label = change < 0 ? u"Trend strength — downtrend"_s : u"Trend strength — uptrend"_s;
    gradeByStrength(factor, std::min(std::abs(change) / 0.02, 1.0), 0, 0.6);
    // Below 0.3% the status drops to neutral but the points stay: a 0.2% move still earns 1.
    if (std::abs(change) < 0.003)
        grade(factor, neutral, factor.earned, u"Choppy intraday — no clear direction"_s);
    card.report(factor, qformat("{:+.2f}% vs open", change * 100));
    card.vote += 100 * change;
}

// The product is positive only if the gap and the move since the open point the same way. A gap of
// +1% followed by +1% gives 0.02 / 0.025 = 0.8, so 8 points and a pass.
void addGapContinuation(Scorecard& card, const Features& features)
{
    ScoreFactor& factor = card.add(u"Gap continuation"_s, 10);
    if (!features.intradayChange || !features.gapChange)
        return;
    const double gap = *features.gapChange;
    const double change = *features.intradayChange;
    if (gap * change > 0) {
        gradeByStrength(factor, std::min((std::abs(change) + std::abs(gap)) / 0.025, 1.0), 0.3, 0.6);
        if (factor.status == pass)
            factor.note = u"Gap and go — momentum continuing"_s;
    } else {
        // A zero gap or a zero move lands here too. Gaps of up to 0.3% are too small to fail, so
        // they stay neutral and add no warning.
        grade(factor, std::abs(gap) <= 0.003 ? neutral : fail, 0, u"Gap fade — opening direction reversed (avoid)"_s);
        if (factor.status == fail)
            card.warnings.append(u"Gap faded — opening direction reversed"_s);
    }
    card.report(factor, qformat("gap {:+.2f}% · intra {:+.2f}%", gap * 100, change * 100));
    // The signed sum lets a fade weaken the vote: +1% and then -0.4% adds 60 * 0.006 = 0.36.
    card.vote += 60 * (gap + change);
}

// Scores the distance from the middle of the day's range, whichever side it is on. At 90% the
// strength is 0.8, which earns 6.4 points and votes +8; at 10% the points are the same and the
// vote is -8.
void addRangePosition(Scorecard& card, const Features& features)
{
    ScoreFactor& factor = card.add(u"Range-position bias"_s, 8);
    if (!features.rangePosition)
        return;
    const double offCenter = *features.rangePosition - 0.5;
    // The day's high and low can lag the last price, which then lies outside them.
    gradeByStrength(factor, std::min(2 * std::abs(offCenter), 1.0), 0.4, 0.7);
    card.report(factor, qformat("{:.0f}% of day range", *features.rangePosition * 100));
    card.vote += 20 * offCenter;
}

void addBreakout(Scorecard& card, const Features& features)
{
    ScoreFactor& factor = card.add(u"Breakout vs prior range"_s, 7);
    if (!features.moveVsRange)
        return;
    gradeByStrength(factor, std::min(*features.moveVsRange, 1.0), 0.35, 0.7);
    card.report(factor, qformat("{:.2f}×TR from prev close", *features.moveVsRange));
    // The vote is a flat 30 either way, whatever the size of the move. Range position adds at most
    // 10 while the last price lies within the day's range, so this usually decides the side.
    card.vote += 30 * features.closeDirection;
}

// Points go by bands, not in proportion. Each bound belongs to the band above it: a rank of
// exactly 0.3 earns 9, not 12. The top band adds a hard reject, which conclude() turns into a
// capped score, while the one below it only warns.
void addIvRank(Scorecard& card, const Features& features)
{
    ScoreFactor& factor = card.add(u"IV rank"_s, 12);
    if (!features.ivRank)
        return;
    const double rank = *features.ivRank;
    factor.label = u"IV rank (premium-buy regime)"_s;
    if (rank < 0.3) {
        grade(factor, pass, 12, u"Cheap premium — favourable for long calls/puts"_s);
    } else if (rank < 0.5) {
        grade(factor, pass, 9, u"Reasonable premium cost"_s);
    } else if (rank < 0.7) {
        grade(factor, warn, 4, u"Premium getting expensive; reduce conviction"_s);
    } else if (rank < 0.8) {
        grade(factor, fail, 0, u"IV crush risk material — avoid long premium"_s);
        card.warnings.append(u"High IV rank — premium overpriced"_s);
    } else {
        grade(factor, fail, 0, u"Extreme IV rank — auto-reject"_s);
        card.hardRejects.append(HardRejectReason::ivRankTooHigh);
    }
    card.report(factor, qformat("{:.0f}", rank * 100), u"IVR "_s);
}

// Points and status are worked out separately. Points start above a ratio of 1 and reach the full
// 8 at 2.5: a ratio of 1.9 has an excess of 0.9 and earns 8 * 0.9 / 1.5 = 4.8, with a pass.
void addRealizedVsImplied(Scorecard& card, const Features& features)
{
    ScoreFactor& factor = card.add(u"Realized vs implied move"_s, 8);
    if (!features.realizedVsImplied)
        return;
    const double excess = *features.realizedVsImplied - 1;
    const double earned = factor.weight * std::clamp(excess, 0.0, 1.5) / 1.5;
    if (excess <= -0.3)
        grade(factor, fail, earned, u"Implied vol dominating realized — premium overpriced"_s);
    else if (excess < 0.2)
        grade(factor, neutral, earned);
    else if (excess < 0.6)
        grade(factor, warn, earned, u"Realized exceeding implied — slight edge to long premium"_s);
    else
        grade(factor, pass, earned, u"Realized vol blew through implied — premium underpriced"_s);
    card.report(factor, qformat("RV/IV {:.2f}×", *features.realizedVsImplied));
}

void addIvPercentile(Scorecard& card, const Features& features)
{
    ScoreFactor& factor = card.add(u"IV percentile"_s, 5);
    if (!features.ivPercentile)
        return;
    const double percentile = *features.ivPercentile;
    if (percentile < 0.6) {
        // Both halves of this band pass; only the points differ, 5 below 0.3 and 3 from there on.
        grade(factor, pass, percentile < 0.3 ? 5 : 3);
    } else if (percentile < 0.8) {
        grade(factor, warn, 1);
    } else {
        grade(factor, fail, 0);
        card.warnings.append(u"High IV percentile — premium expensive on 1-year context"_s);
    }
    card.report(factor, qformat("{:.0f}", percentile * 100), u"IVP "_s);
}

void addIndexAlignment(Scorecard& card, const Features& features)
{
    ScoreFactor& factor = card.add(u"Beta-adjusted index alignment"_s, 10);
    if (!features.indexChange || !features.intradayChange)
        return;
    const double change = *features.intradayChange;
    const double expected = features.beta * *features.indexChange;
    card.report(factor, qformat("ticker {:+.2f}% · β·idx {:+.2f}%", change * 100, expected * 100));
    if (expected * change > 0) {
        // The floor of 0.1% keeps a nearly flat index from making a tiny move look strong: 0.05%
        // against an expected 0.01% earns half the weight.
        gradeByStrength(factor, std::min(std::abs(change) / std::max(std::abs(expected), 0.001), 1.0), 0, 1);
        if (factor.status == pass)
            factor.note = u"Relative-strength leader — outpacing β-expected index drift"_s;
        return;
    }

    // Reached when the two disagree, or when either is exactly zero. From here the plain index
    // change counts, without beta.
    const double tape = std::abs(*features.indexChange);
    if (tape >= 0.005)
        grade(factor, fail, 0, u"Counter-trend on a strong-tape day — long premium underperforms"_s);
    else
        grade(factor, warn, 0);
    // A hard reject needs both a tape of 0.8% and a ticker move of 0.5%. With the tape at 0.9% and
    // the ticker at -0.2%, the factor fails but only a warning is added.
    if (tape >= 0.008 && std::abs(change) >= 0.005)
        card.hardRejects.append(HardRejectReason::strongCounterTrend);
    else if (tape >= 0.003)
        card.warnings.append(u"Counter-trend vs SPY/QQQ"_s);
}

void addIndexRegime(Scorecard& card, const Features& features, const MarketContext& context)
{
    ScoreFactor& factor = card.add(u"Index regime"_s, 5);
    if (!context.spyChange || !context.qqqChange)
        return;
    factor.value = qformat("SPY {:+.2f}% · QQQ {:+.2f}%", *context.spyChange * 100, *context.qqqChange * 100);
    // Takes the larger of the two moves, not their mean, in which opposite moves would cancel out.
    // SPY at +0.05% and QQQ at -0.20% still count as participating.
    if (std::max(std::abs(*context.spyChange), std::abs(*context.qqqChange)) >= 0.0015) {
        grade(factor, pass, 5, u"Index tape participating"_s);
        return;
    }

    grade(factor, fail, 0, u"Both indexes flat — chop regime"_s);
    // The reject needs a known ticker move below 0.4%; an unknown move gives just the warning.
    if (features.intradayChange && std::abs(*features.intradayChange) < 0.004)
        card.hardRejects.append(HardRejectReason::indexChopRegime);
    else
        card.warnings.append(u"Index chop — relying on idiosyncratic move"_s);
}

void addLiquidity(Scorecard& card, std::optional<qint64> rating)
{
    ScoreFactor& factor = card.add(u"Underlying liquidity"_s, 10);
    if (!rating)
        return;
    // A rating of 4 earns 10 points, 3 earns 7.5, 2 earns 5 and 1 earns 2.5.
    const double earned = factor.weight * std::min(static_cast<double>(*rating) / 4, 1.0);
    if (rating == 4 || rating == 3) {
        grade(factor, pass, earned);
        factor.value = rating == 4 ? u"Excellent"_s : u"Good"_s;
    } else if (rating == 2) {
        grade(factor, warn, earned);
        factor.value = u"Fair"_s;
    } else {
        grade(factor, fail, earned, u"Thin underlying = wide option spreads"_s);
        factor.value = u"Thin"_s;
        card.warnings.append(u"Thin underlying liquidity"_s);
    }
    card.liquidityStatus = factor.value;
}

// Both bounds are inclusive: 0 to 7 days is a hard reject, 8 to 14 days earns 8 points with a
// warning, and a later or past date earns the full 15.
void addEarningsBuffer(Scorecard& card, const MarketMetrics& metrics, const Clock& clock)
{
    ScoreFactor& factor = card.add(u"Earnings buffer"_s, 15);
    const auto days = daysToEarnings(metrics, clock);
    if (!days)
        return;
    // A day count exists only if the date was read, so the date can be dereferenced here.
    const QString& date = *metrics.nextEarningsDate;
    if (*days < 0 || *days > 14) {
        grade(factor, pass, 15);
        factor.value = *days < 0 ? qformat("Earnings passed ({})", date) : qformat("Earnings in {}d", *days);
        return;
    }

    factor.value = qformat("Earnings in {}d ({})", *days, date);
    if (*days <= 7) {
        grade(factor, fail, 0, u"Hard reject — IV crush will overwhelm directional thesis"_s);
        card.hardRejects.append(HardRejectReason::earningsWithinWeek);
    } else {
        grade(factor, warn, 8, u"Earnings within trade window — caution"_s);
        card.warnings.append(u"Earnings in trade window"_s);
    }
}

// The eleven weights add up to 100, but a missing factor leaves both sums. Earning 30 of the 60
// points that had data gives 50, not 30. Neutral factors still count in the weight and so pull the
// score down.
int percentEarned(const QList<ScoreFactor>& factors)
{
    double earned = 0;
    double weight = 0;
    for (const ScoreFactor& factor : factors) {
        if (factor.status == missing)
            continue;
        earned += factor.earned;
        weight += factor.weight;
    }
    return weight > 0 ? saturatingInt(std::round(100 * earned / weight)) : 0;
}

// The direction is settled first because a vote of exactly 0 can itself add a hard reject, which
// then caps the score: 72 becomes 35, while 20 stays 20. That reject is added only if there is no
// other.
Result conclude(Scorecard card)
{
    if (card.vote > 0)
        card.direction = SignalDirection::call;
    else if (card.vote < 0)
        card.direction = SignalDirection::put;
    else if (card.hardRejects.isEmpty())
        card.hardRejects.append(HardRejectReason::noDirectionalSignal);

    card.score = percentEarned(card.factors);
    if (!card.hardRejects.isEmpty())
        card.score = std::min(card.score, hardRejectCap);
    // Returning the card as a Result drops the vote, which has done its work by now.
    return card;
}

} // namespace

QStringList contextSymbols()
{
    return {u"SPY"_s, u"QQQ"_s};
}

MarketContext marketContext(const QHash<QString, EquityQuote>& quotesBySymbol)
{
    // A symbol that is not in the hash is read as a default quote.
    return {quotesBySymbol.value(u"SPY"_s).dayChange(), quotesBySymbol.value(u"QQQ"_s).dayChange()};
}

// At 18:00 on the 9th, a date of the 17th is 7 whole days away, which addEarningsBuffer() still
// rejects.
std::optional<int> daysToEarnings(const MarketMetrics& metrics, const Clock& clock)
{
    const auto day = Dates::parseDay(metrics.nextEarningsDate.value_or(QString()));
    if (!day)
        return std::nullopt;
    const QTimeZone zone = clock.localZone();
    return Dates::wholeDaysBetween(clock.now(), Dates::startOfDay(*day, zone), zone);
}

double rankFraction(double rank)
{
    // The bound lies above 1 so that a fraction slightly over it, such as 1.02, is not divided; 45
    // becomes 0.45.
    return rank > 1.5 ? rank / 100 : rank;
}

Result score(const std::optional<EquityQuote>& quote, const std::optional<MarketMetrics>& metrics,
             const MarketContext& context, const Clock& clock)
{
    if (!quote)
        return {.reasons = {u"No live quote"_s}, .hardRejects = {HardRejectReason::noLiveQuote}};

    // Without metrics, the defaults stand in, beta counts as 1, and the factors that need a metric
    // stay missing.
    const MarketMetrics known = metrics.value_or(MarketMetrics());
    const Features features = featuresOf(*quote, known, context);
    Scorecard card;
    card.factors.reserve(factorCount);
    // The order of these calls is the order of the factors, reasons, warnings and hard rejects in
    // the result.
    addTrendStrength(card, features);
    addGapContinuation(card, features);
    addRangePosition(card, features);
    addBreakout(card, features);
    addIvRank(card, features);
    addRealizedVsImplied(card, features);
    addIvPercentile(card, features);
    addIndexAlignment(card, features);
    addIndexRegime(card, features, context);
    addLiquidity(card, known.liquidityRating);
    addEarningsBuffer(card, known, clock);
    return conclude(std::move(card));
}

} // namespace corvantine::SignalScoring
