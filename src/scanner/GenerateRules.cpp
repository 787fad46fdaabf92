/*
 * Holds the rules that turn market data into one option signal or a Rejection that says why there
 * is none. The direction comes from the trend of the bars or, with too few bars, from the quote;
 * direction and spot price then narrow the chain to strikes and to one contract. The last step
 * weighs trend, chain quality and ADX into a confidence and fills in the signal. Each rule reads
 * only its arguments, so the caller carries the results from one to the next.
 */
#include "scanner/GenerateRules.h"

#include "analysis/OptionsSelector.h"
#include "analysis/TrendAnalyzer.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "trading/ConfidenceSizing.h"

#include <cmath>

namespace corvantine::GenerateRules {
namespace {

constexpr int shortestDTE = 3;
constexpr int longestDTE = 45;
constexpr double strikeReach = 0.10;
constexpr double minActivity = 100;
constexpr double maxSpread = 0.10;
/// Lets a spread of exactly 10 % pass, which float arithmetic makes a hair wider: (1.05 − 0.95) ÷ 1.00.
constexpr double spreadSlack = 1e-9;
// The band applies to the size of delta, so the same numbers serve calls and puts.
constexpr double minDelta = 0.35;
constexpr double targetDelta = 0.40;
constexpr double maxDelta = 0.45;
constexpr int confidenceFloor = 70;
// Stop and target are multiples of the mid: an entry at 2.00 gets a stop of 1.50 and a target of
// 2.80.
constexpr double stopShare = 0.75;
constexpr double lowestStop = 0.05;
constexpr double targetMultiple = 1.4;

TrendDecision trendDecision(const QList<Candle>& bars)
{
    QList<double> highs;
    QList<double> lows;
    QList<double> closes;
    // The three lists must stay parallel: one index means the same bar in each.
    for (const Candle& bar : bars) {
        highs.append(bar.high);
        lows.append(bar.low);
        closes.append(bar.close);
    }
    const auto trend = TrendAnalyzer::analyze(highs, lows, closes);
    if (!trend)
        throw Rejection(u"Trend analyzer rejected (insufficient indicators)"_s);
    // Neutral has to be turned away here, because the choice below knows only bullish and would
    // make a put of anything else.
    if (trend->direction == TrendAnalyzer::TrendDirection::neutral)
        throw Rejection(u"Trend neutral (indicators disagree) — no signal"_s);
    if (!trend->invalidationLevel || !trend->invalidationLabel)
        throw Rejection(u"Invalidation level unavailable from indicators"_s);
    return {
        .direction =
            trend->direction == TrendAnalyzer::TrendDirection::bullish ? SignalDirection::call : SignalDirection::put,
        .score = trend->score,
        .adx14 = trend->indicators.adx14,
        .invalidationLevel = *trend->invalidationLevel,
        .invalidationLabel = *trend->invalidationLabel,
        .reason = trend->reasons.join(u" · "_s),
        .source = u"TrendAnalyzer (SMA/RSI/MACD/ADX)"_s,
    };
}

TrendDecision fallbackV2Decision(const TickerData& data, const Clock& clock)
{
    // An empty quote stands in for a missing one, so that the price becomes 0 and is rejected
    // below.
    const EquityQuote quote = data.quote.value_or(EquityQuote());
    const double last = quote.last.value_or(0);
    const auto scoring = SignalScoring::score(data.quote, data.metrics, data.context, clock);
    if (last <= 0 || !scoring.hardRejects.isEmpty() || scoring.direction == SignalDirection::none)
        throw Rejection(u"Quote-based fallback: no clear direction or live quote missing"_s);

    // An empty optional compares less than any value, so a missing high fails the comparison. A
    // missing low would pass it and is therefore tested by itself.
    const bool hasRange = quote.dayLow && quote.dayHigh > quote.dayLow;
    return {
        .direction = scoring.direction,
        .score = scoring.score,
        .invalidationLevel = hasRange ? (last + *quote.dayHigh + *quote.dayLow) / 3 : quote.dayOpen.value_or(last),
        .invalidationLabel =
            scoring.direction == SignalDirection::call ? u"Lose day VWAP proxy"_s : u"Reclaim day VWAP proxy"_s,
        .reason = scoring.reasons.isEmpty() ? qformat("Quote-based confluence {}/100", scoring.score)
                                            : scoring.reasons.mid(0, 4).join(u" · "_s),
        .source = u"v2 quote scoring"_s,
    };
}

/// Nothing when no earnings lie ahead.
std::optional<int> daysToComingEarnings(const TickerData& data, const Clock& clock)
{
    const auto days = data.metrics ? SignalScoring::daysToEarnings(*data.metrics, clock) : std::nullopt;
    // Past earnings give a negative count and are dropped; today's, at 0, still count. An empty
    // count fails the comparison as well.
    return days >= 0 ? days : std::nullopt;
}

/// Open interest plus volume, in a double so that the sum cannot overflow.
double activityOf(const OptionContract& contract)
{
    return static_cast<double>(contract.openInterest.value_or(0)) + static_cast<double>(contract.volume.value_or(0));
}

std::optional<double> relativeSpread(const OptionContract& contract)
{
    // The comparisons also prove that ask and mid are set, and keep the division away from zero. A
    // bid of 0 is let through here and refused in qualify.
    if (contract.bid && contract.ask > 0.0 && contract.mid > 0.0)
        return (*contract.ask - *contract.bid) / *contract.mid;
    return std::nullopt;
}

double deltaDistance(const BlackScholes::Greeks& greeks)
{
    // A put's delta is negative, so sizes are compared: -0.37 and 0.43 are both 0.03 away.
    return std::abs(std::abs(greeks.delta) - targetDelta);
}

// Returns the contract with its own volatility and Greeks, or nothing at the first test it fails.
// A contract that passes has bid, ask, mid, volume and open interest set, which makeSignal relies
// on.
std::optional<Picked> qualify(const OptionContract& contract, BlackScholes::Kind kind, double spot,
                              const QDateTime& now)
{
    const auto spread = relativeSpread(contract);
    const bool isLiquid = spread && *spread <= maxSpread + spreadSlack && contract.bid > 0.0 && contract.openInterest
                          && contract.volume && activityOf(contract) >= minActivity;
    // An expiry that yields no time becomes 0 and is refused with those already past.
    const double years = BlackScholes::yearsToExpiry(contract.expiration, now).value_or(0);
    if (!isLiquid || contract.strike <= 0 || years <= 0)
        return std::nullopt;

    // The volatility is solved from the mid price, and delta follows from it; a price without a
    // solution rules the contract out.
    const auto iv =
        BlackScholes::solveIV(kind, *contract.mid, spot, contract.strike, years, BlackScholes::riskFreeRate);
    if (!iv)
        return std::nullopt;
    const auto greeks = BlackScholes::compute(kind, spot, contract.strike, years, BlackScholes::riskFreeRate, *iv);
    if (std::abs(greeks.delta) >= minDelta && std::abs(greeks.delta) <= maxDelta)
        return Picked{contract, greeks, *iv};
    return std::nullopt;
}

int adxPoints(std::optional<double> adx)
{
    if (!adx)
        return 10;
    // The first limit reached decides: 27 misses 40, reaches 25 and earns 16.
    return *adx >= 40 ? 20 : *adx >= 25 ? 16 : *adx >= 20 ? 10 : 5;
}

} // namespace

TrendDecision decideDirection(const TickerData& data, const Clock& clock)
{
    // The number of bars alone chooses the path. A rejection by the trend analysis is final and
    // does not lead to the quote.
    return data.bars.size() >= minTrendBars ? trendDecision(data.bars) : fallbackV2Decision(data, clock);
}

void checkEarnings(const TickerData& data, const Clock& clock)
{
    // The last blocked day is included, and earnings already past do not block.
    if (const auto days = daysToComingEarnings(data, clock); days && *days <= earningsBlockDays)
        throw Rejection(qformat("Earnings in {}d — blocked (enable Earnings Strategy to allow)", *days));
}

double spotOf(const TickerData& data)
{
    if (data.quote && data.quote->last > 0.0)
        return *data.quote->last;
    throw Rejection(u"No usable spot price"_s);
}

QStringList strikesToPrice(const RawChain& chain, SignalDirection direction, double spot, bool enable0DTE)
{
    // Same-day expiries come in only when asked for; otherwise the window starts at three days.
    const int minDTE = enable0DTE ? 0 : shortestDTE;
    const auto expirations = OptionsSelector::expirationsWithin(chain, minDTE, longestDTE);
    if (expirations.isEmpty())
        throw Rejection(qformat("No expirations in {}–{} DTE window{}", minDTE, longestDTE,
                                enable0DTE ? "" : " (enable 0DTE to include same-day)"));
    QStringList symbols = OptionsSelector::symbolsNearSpot(expirations, direction, spot, strikeReach);
    if (symbols.isEmpty())
        throw Rejection(u"No strikes near spot in window"_s);
    return symbols;
}

Picked pickContract(const QList<OptionContract>& contracts, SignalDirection direction, double spot,
                    const QDateTime& now)
{
    std::optional<Picked> best;
    for (const OptionContract& contract : contracts) {
        auto candidate = qualify(contract, BlackScholes::kindOf(direction), spot, now);
        // Strictly nearer, so of two equally good contracts the earlier in the list stays.
        if (candidate && (!best || deltaDistance(candidate->greeks) < deltaDistance(best->greeks)))
            best = std::move(candidate);
    }
    if (!best)
        throw Rejection(u"Chain-quality gate: no strike passed spread / OI+vol / Δ band"_s);
    return *best;
}

// Rates the contract from 0 to 100: up to 40 points for a narrow spread, 30 for activity and 30
// for delta. A spread of 0.05, an activity of 100 and a delta of 0.42 give 20 + 15 + 18 = 53.
int computeChainScore(const OptionContract& contract, const BlackScholes::Greeks& greeks)
{
    const auto spread = relativeSpread(contract);
    const double activity = activityOf(contract);
    // A spread that passed only by the slack would go below zero, hence the lower bound.
    const double spreadPoints = spread ? std::round(std::max(0.0, 1 - *spread / maxSpread) * 40) : 0;
    // The scale is logarithmic and full at 10,000. Activity below 1 is kept out, as the logarithm
    // of 0 is minus infinity.
    const double liquidityPoints = activity >= 1 ? std::round(std::min(1.0, std::log10(activity) / 4) * 30) : 0;
    // Full at the target and nothing at either edge of the band, 0.05 away.
    const double deltaPoints = std::round(std::max(0.0, 1 - deltaDistance(greeks) / ((maxDelta - minDelta) / 2)) * 30);
    return std::min(100, saturatingInt(spreadPoints + liquidityPoints + deltaPoints));
}

GeneratedSignal makeSignal(const TickerData& data, const TrendDecision& decision, const Picked& pick, double equity,
                           const Clock& clock)
{
    const OptionContract& contract = pick.contract;
    const int chainScore = computeChainScore(contract, pick.greeks);
    // An ADX of 30, a chain score of 80 and a trend score of 70 give 16 + 24 + 35 = 75, which
    // passes. Without an ADX the same scores give 69 and are rejected.
    const int confidence =
        saturatingInt(std::round(adxPoints(decision.adx14) + 0.3 * chainScore + 0.5 * decision.score));
    if (confidence < confidenceFloor)
        throw Rejection(qformat("Confidence {} < threshold {}", confidence, confidenceFloor));

    std::optional<QString> earningsNote;
    // A day count exists only where metrics do, so they can be read here without another test.
    if (const auto days = daysToComingEarnings(data, clock))
        earningsNote = qformat("Earnings in {}d ({})", *days, *data.metrics->nextEarningsDate);

    // Read without a test, as are bid, ask, volume and open interest below, so the pick must come
    // from pickContract.
    const double mid = *contract.mid;
    return {
        .createdAt = clock.now(),
        .ticker = data.ticker,
        .direction = decision.direction,
        .contractSymbol = contract.symbol,
        .expiration = contract.expiration,
        .strike = contract.strike,
        .dte = contract.daysToExpiration,
        .bid = *contract.bid,
        .ask = *contract.ask,
        .mid = mid,
        .last = contract.last,
        .delta = pick.greeks.delta,
        .theta = pick.greeks.theta,
        .gamma = pick.greeks.gamma,
        .impliedVolatility = pick.iv,
        .volume = *contract.volume,
        .openInterest = *contract.openInterest,
        .confidence = confidence,
        .trendScore = decision.score,
        .chainScore = chainScore,
        .underlyingLast = spotOf(data),
        .invalidationLevel = decision.invalidationLevel,
        .invalidationLabel = qformat("{} ({:.2f})", decision.invalidationLabel, decision.invalidationLevel),
        .suggestedEntryPremium = mid,
        .suggestedStopPremium = std::max(stopShare * mid, lowestStop),
        .suggestedTakeProfitPremium = targetMultiple * mid,
        .suggestedContracts = ConfidenceSizing::contracts(confidence, equity, mid),
        .trendReason = qformat("[{}] {}", decision.source, decision.reason),
        .earningsNote = earningsNote,
    };
}

} // namespace corvantine::GenerateRules
