#pragma once

#include "trading/PaperPositions.h"

namespace corvantine {

/// The Greeks of one option, per share, at the volatility that its mid implies.
struct PositionGreeks {
    double iv = 0;
    double delta = 0;
    double gamma = 0;
    /// Per calendar day.
    double theta = 0;
    /// Per 1.00 of volatility.
    double vega = 0;
    double spot = 0;
    double years = 0;
};

namespace PortfolioMath {

/// Nothing without a spot and a mid that some volatility explains.
std::optional<PositionGreeks> greeks(const PaperPosition& position, const LivePriceSnapshot& snapshot,
                                     const QDateTime& now);

/// What a position would gain in dollars if its underlying moved by the fraction `move`. Without Greeks it counts with
/// its present result, and without a mid not at all.
double pnl(double move, const PaperPosition& position, std::optional<double> mid,
           const std::optional<PositionGreeks>& known);

} // namespace PortfolioMath
} // namespace corvantine
