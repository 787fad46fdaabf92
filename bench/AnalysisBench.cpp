#include "analysis/BlackScholes.h"
#include "analysis/SignalScoring.h"
#include "support/Rig.h"

#include <benchmark/benchmark.h>

namespace corvantine {
namespace {

/// Paid for every contract of a chain and for every open position on each poll. To stay within 0.5 µs.
void impliedVolatilityAndGreeks(benchmark::State& state)
{
    using namespace BlackScholes;
    double mid = 3.60;
    constexpr double years = 7 / 365.0;
    for ([[maybe_unused]] auto iteration : state) {
        benchmark::DoNotOptimize(mid);
        const double sigma = solveIV(Kind::call, mid, 250, 252.5, years, riskFreeRate).value();
        benchmark::DoNotOptimize(compute(Kind::call, 250, 252.5, years, riskFreeRate, sigma));
    }
}
BENCHMARK(impliedVolatilityAndGreeks);

/// All eleven factors, with their texts. To stay within 20 µs.
void scoreOneSymbol(benchmark::State& state)
{
    const Rig rig;
    const std::optional quote =
        EquityQuote{.last = 254.1, .dayOpen = 251.2, .dayHigh = 255, .dayLow = 249.6, .prevClose = 250};
    const std::optional metrics = MarketMetrics{.impliedVolatilityIndex = 0.28,
                                                .impliedVolatilityRank = 0.35,
                                                .impliedVolatilityPercentile = 0.42,
                                                .beta = 1.1,
                                                .liquidityRating = 4,
                                                .nextEarningsDate = u"2025-11-28"_s};
    for ([[maybe_unused]] auto iteration : state)
        benchmark::DoNotOptimize(SignalScoring::score(quote, metrics, {0.004, 0.006}, rig.clock));
}
BENCHMARK(scoreOneSymbol);

} // namespace
} // namespace corvantine
