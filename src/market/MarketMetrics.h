#pragma once

#include "core/Json.h"

namespace corvantine {

/// The broker's volatility, liquidity and earnings figures of one underlying, on the broker's own scales.
struct MarketMetrics {
    QString symbol;
    std::optional<double> impliedVolatilityIndex;
    /// A fraction or a percentage: readers take a value above 1.5 for a percentage.
    std::optional<double> impliedVolatilityRank;
    std::optional<double> impliedVolatilityPercentile;
    std::optional<double> beta;
    std::optional<qint64> liquidityRating;
    /// As the broker gives it; it can lie in the past.
    std::optional<QString> nextEarningsDate;
    std::optional<QString> nextEarningsTime;

    bool operator==(const MarketMetrics&) const = default;
};
BOOST_DESCRIBE_STRUCT(MarketMetrics, (),
                      (symbol, impliedVolatilityIndex, impliedVolatilityRank, impliedVolatilityPercentile, beta,
                       liquidityRating, nextEarningsDate, nextEarningsTime))

} // namespace corvantine
