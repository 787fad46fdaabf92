/*
 * Turns a daily price history into a bullish, bearish or neutral verdict with a score and its
 * reasons. analyze() fills an Indicators through the averaging helpers, ballotOf() turns those
 * values into votes and points, and the vote counts decide the direction. Nothing is kept between
 * calls. The order matters: ballotOf() reads the optional values without checking them and relies
 * on analyze() having returned early when one is absent.
 */
#include "analysis/TrendAnalyzer.h"

#include "core/Text.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace corvantine::TrendAnalyzer {
namespace {

using Series = QList<double>;

/// The period of the RSI and of the ADX.
constexpr int wilderPeriod = 14;
// The slow average of 35 closes has 35 - 26 + 1 = 10 values, which covers the 9 that the signal
// line needs.
constexpr int barsForMacd = 35;

double sumOf(const Series& values)
{
    return std::accumulate(values.begin(), values.end(), 0.0);
}

std::optional<double> simpleAverage(const Series& values, int period)
{
    // last() must not be asked for more values than there are, so a short history leaves here.
    if (values.size() < period)
        return std::nullopt;
    return sumOf(values.last(period)) / period;
}

// The three smoothings need at least `period` values.

Series exponentialAverages(const Series& values, int period)
{
    // The plain average of the first `period` values is the seed, so the result is period - 1
    // shorter than the input. With a period of 3, the values 1, 2, 3, 5 have a weight of 0.5 and
    // give 2, then 0.5 * 5 + 0.5 * 2 = 3.5.
    const double weight = 2.0 / (period + 1);
    Series averages{sumOf(values.first(period)) / period};
    for (const double value : values.sliced(period))
        averages.append(weight * value + (1 - weight) * averages.last());
    return averages;
}

double wilderAverage(const Series& values, int period)
{
    double average = sumOf(values.first(period)) / period;
    for (const double value : values.sliced(period))
        average = (average * (period - 1) + value) / period;
    return average;
}

Series wilderSums(const Series& values, int period)
{
    // Each step drops one period's share of the sum before it adds the new value: with a period of
    // 14, a sum of 28 and a new value of 3 give 28 - 2 + 3 = 29.
    Series sums{sumOf(values.first(period))};
    for (const double value : values.sliced(period))
        sums.append(sums.last() - sums.last() / period + value);
    return sums;
}

std::optional<double> relativeStrength(const Series& closes)
{
    // The first average takes 14 changes, and those take 15 closes.
    if (closes.size() <= wilderPeriod)
        return std::nullopt;
    Series gains;
    Series losses;
    for (qsizetype bar = 1; bar < closes.size(); ++bar) {
        const double change = closes[bar] - closes[bar - 1];
        gains.append(std::max(change, 0.0));
        losses.append(std::max(-change, 0.0));
    }
    const double loss = wilderAverage(losses, wilderPeriod);
    // Without a loss there is nothing to divide by, so the answer is 100, for a flat history too.
    // An average gain of 2 against a loss of 1 gives 100 - 100 / 3, about 66.7.
    return loss == 0 ? 100 : 100 - 100 / (1 + wilderAverage(gains, wilderPeriod) / loss);
}

void measureMacd(Indicators& indicators, const Series& closes)
{
    if (closes.size() < barsForMacd)
        return;
    const Series slow = exponentialAverages(closes, 26);
    // The fast average starts 14 bars earlier than the slow one. Keeping only its newest values
    // lines both up bar for bar before the subtraction.
    Series line = exponentialAverages(closes, 12).last(slow.size());
    for (qsizetype bar = 0; bar < line.size(); ++bar)
        line[bar] -= slow[bar];
    indicators.macd = line.last();
    indicators.macdSignal = exponentialAverages(line, 9).last();
    indicators.macdHistogram = *indicators.macd - *indicators.macdSignal;
}

double percentOf(double part, double whole)
{
    return whole == 0 ? 0 : 100 * part / whole;
}

void measureAdx(Indicators& indicators, const Series& highs, const Series& lows, const Series& closes)
{
    // 29 bars give 28 moves and so 15 directional indexes, of which the closing average needs 14.
    if (highs.size() != closes.size() || lows.size() != closes.size() || closes.size() <= 2 * wilderPeriod)
        return;
    Series upMoves;
    Series downMoves;
    Series trueRanges;
    for (qsizetype bar = 1; bar < closes.size(); ++bar) {
        const double up = highs[bar] - highs[bar - 1];
        const double down = lows[bar - 1] - lows[bar];
        // Only the larger move of a bar counts, and equal moves count for neither side. If the
        // high rises by 2 and the low falls by 1, the bar adds 2 up and 0 down.
        upMoves.append(up > down && up > 0 ? up : 0);
        downMoves.append(down > up && down > 0 ? down : 0);
        trueRanges.append(std::max(
            {highs[bar] - lows[bar], std::abs(highs[bar] - closes[bar - 1]), std::abs(lows[bar] - closes[bar - 1])}));
    }

    const Series ups = wilderSums(upMoves, wilderPeriod);
    const Series downs = wilderSums(downMoves, wilderPeriod);
    const Series ranges = wilderSums(trueRanges, wilderPeriod);
    Series directionalIndexes;
    for (qsizetype at = 0; at < ranges.size(); ++at) {
        const double plus = percentOf(ups[at], ranges[at]);
        const double minus = percentOf(downs[at], ranges[at]);
        directionalIndexes.append(percentOf(std::abs(plus - minus), plus + minus));
        // Overwritten on each pass, so the values of the newest bar are the ones that stay.
        indicators.diPlus = plus;
        indicators.diMinus = minus;
    }
    indicators.adx14 = wilderAverage(directionalIndexes, wilderPeriod);
}

// Collects the votes of one analysis. The highest points per vote are 25, 15, 15, 20 and 25; they
// add up to 100, so changing one changes the range of Result::score.
struct Ballot {
    int bullish = 0;
    int bearish = 0;
    int score = 0;
    QStringList reasons;

    /// Bullish for a `lean` above zero and bearish below; exactly zero is no vote.
    void cast(double lean, int points, const QString& bullishReason, const QString& bearishReason)
    {
        if (lean == 0)
            return;
        ++(lean > 0 ? bullish : bearish);
        score += points;
        reasons.append(lean > 0 ? bullishReason : bearishReason);
    }
};

int pointsForAdx(double adx)
{
    // Below 20 the directional vote earns no points, but cast() still counts it towards the
    // verdict.
    return adx >= 40 ? 25 : adx >= 25 ? 18 : adx >= 20 ? 10 : 0;
}

Ballot ballotOf(const Indicators& indicators)
{
    const double close = indicators.lastClose;
    const double sma20 = *indicators.sma20;
    const double sma50 = *indicators.sma50;
    const double rsi = *indicators.rsi14;
    const double histogram = *indicators.macdHistogram;
    const double adx = *indicators.adx14;
    const double plus = *indicators.diPlus;
    const double minus = *indicators.diMinus;

    Ballot ballot;
    ballot.cast(sma20 - sma50, 25, qformat("SMA20 {:.2f} > SMA50 {:.2f}", sma20, sma50),
                qformat("SMA20 {:.2f} < SMA50 {:.2f}", sma20, sma50));
    ballot.cast(close - sma20, 15, qformat("Close {:.2f} > SMA20 {:.2f}", close, sma20),
                qformat("Close {:.2f} < SMA20 {:.2f}", close, sma20));
    // From 45 to 55, both included, the RSI gives a reason but no vote.
    if (rsi > 55 || rsi < 45)
        ballot.cast(rsi - 50, 15, qformat("RSI14 {:.1f} (bullish)", rsi), qformat("RSI14 {:.1f} (bearish)", rsi));
    else
        ballot.reasons.append(qformat("RSI14 {:.1f} (neutral)", rsi));
    ballot.cast(histogram, 20, qformat("MACD hist {:+.3f} (bullish)", histogram),
                qformat("MACD hist {:+.3f} (bearish)", histogram));
    ballot.cast(plus - minus, pointsForAdx(adx), qformat("ADX {:.1f} · +DI {:.1f} > -DI {:.1f}", adx, plus, minus),
                qformat("ADX {:.1f} · -DI {:.1f} > +DI {:.1f}", adx, minus, plus));
    return ballot;
}

} // namespace

std::optional<Result> analyze(const QList<double>& highs, const QList<double>& lows, const QList<double>& closes)
{
    if (closes.isEmpty())
        return std::nullopt;
    Indicators indicators{.lastClose = closes.last(),
                          .sma20 = simpleAverage(closes, 20),
                          .sma50 = simpleAverage(closes, 50),
                          .rsi14 = relativeStrength(closes)};
    measureMacd(indicators, closes);
    measureAdx(indicators, highs, lows, closes);
    // Closes enough for the SMA50 are enough for everything else that reads closes alone.
    if (!indicators.sma50 || !indicators.adx14)
        return Result{.indicators = indicators, .reasons = {u"Insufficient history for SMA50/RSI/MACD/ADX"_s}};

    const Ballot ballot = ballotOf(indicators);
    Result result{.score = ballot.score, .indicators = indicators, .reasons = ballot.reasons};
    // A verdict takes three votes on one side and at most one on the other: 3 to 1 decides, 3 to 2
    // stays neutral. The score and reasons are kept either way.
    if (std::max(ballot.bullish, ballot.bearish) >= 3 && std::min(ballot.bullish, ballot.bearish) <= 1) {
        const bool bullish = ballot.bullish > ballot.bearish;
        result.direction = bullish ? TrendDirection::bullish : TrendDirection::bearish;
        result.invalidationLevel = indicators.sma20;
        result.invalidationLabel = bullish ? u"Close below SMA20"_s : u"Close above SMA20"_s;
    }
    return result;
}

} // namespace corvantine::TrendAnalyzer
