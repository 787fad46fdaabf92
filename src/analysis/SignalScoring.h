#pragma once

#include "analysis/ScoreFactor.h"
#include "core/Clock.h"
#include "market/EquityQuote.h"
#include "market/MarketMetrics.h"
#include "market/SignalDirection.h"

#include <QHash>
#include <QStringList>

namespace corvantine {

/// What rules a trade out, however good the rest looks.
enum class HardRejectReason {
    earningsWithinWeek,
    ivRankTooHigh,
    noLiveQuote,
    noDirectionalSignal,
    indexChopRegime,
    strongCounterTrend
};

constexpr auto enumTexts(HardRejectReason)
{
    return std::array{u"Earnings within 7 days — IV crush risk on short-dated premium",
                      u"IV rank > 80 — premium is rich, IV crush will eat the move",
                      u"No live quote available",
                      u"No clear directional bias from price action",
                      u"Index chop regime — SPY & QQQ flat, no tailwind for directional premium",
                      u"Strong counter-trend vs SPY/QQQ — long premium has no edge here"};
}

/// The factor model: one underlying's quote and metrics, seen against the indexes, become a score and a direction.
namespace SignalScoring {

/// The indexes' changes against their previous close, as fractions.
struct MarketContext {
    std::optional<double> spyChange;
    std::optional<double> qqqChange;
};

struct Result {
    SignalDirection direction = SignalDirection::none;
    /// Out of 100, measured against the factors that had data. At most 35 after a hard reject.
    int score = 0;
    /// Eleven, in a fixed order; none without a quote.
    QList<ScoreFactor> factors;
    /// The short value texts of the price and volatility factors.
    QStringList reasons;
    /// "Excellent", "Good", "Fair", "Thin" or "Unknown".
    QString liquidityStatus = u"Unknown"_s;
    QStringList warnings;
    QList<HardRejectReason> hardRejects;
};

/// The symbols whose quotes marketContext() needs.
QStringList contextSymbols();
MarketContext marketContext(const QHash<QString, EquityQuote>& quotesBySymbol);

/// Whole days to the local midnight that begins the earnings date, so today and tomorrow both give 0, and a past
/// date less. Nothing without a readable date.
std::optional<int> daysToEarnings(const MarketMetrics& metrics, const Clock& clock);
/// A rank or percentile of the broker's, which may be a fraction or a percentage, as a fraction.
double rankFraction(double rank);

/// Never fails: what is absent becomes a missing factor. The clock is read for the earnings countdown alone.
Result score(const std::optional<EquityQuote>& quote, const std::optional<MarketMetrics>& metrics,
             const MarketContext& context, const Clock& clock);

} // namespace SignalScoring
} // namespace corvantine
