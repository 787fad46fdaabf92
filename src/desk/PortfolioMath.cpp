/*
 * Derives a position's Greeks from its live quote and reprices the position for a moved
 * underlying. The two functions form a chain: the result of the first carries the volatility, spot
 * and time that the second feeds back into the model.
 */
#include "desk/PortfolioMath.h"

#include "analysis/BlackScholes.h"

namespace corvantine::PortfolioMath {

using BlackScholes::kindOf;
using BlackScholes::riskFreeRate;

std::optional<PositionGreeks> greeks(const PaperPosition& position, const LivePriceSnapshot& snapshot,
                                     const QDateTime& now)
{
    // A missing figure becomes zero, so one test rejects absent, zero and negative values alike.
    const double spot = snapshot.underlyingLast.value_or(0);
    const double mid = snapshot.contractMid.value_or(0);
    const double years = BlackScholes::yearsToExpiry(position.expiration, now).value_or(0);
    if (spot <= 0 || mid <= 0 || years <= 0)
        return std::nullopt;

    const auto kind = kindOf(position.optionType);
    const auto iv = BlackScholes::solveIV(kind, mid, spot, position.strike, years, riskFreeRate);
    if (!iv)
        return std::nullopt;
    const auto model = BlackScholes::compute(kind, spot, position.strike, years, riskFreeRate, *iv);
    return PositionGreeks{*iv, model.delta, model.gamma, model.theta, model.vega, spot, years};
}

double pnl(double move, const PaperPosition& position, std::optional<double> mid,
           const std::optional<PositionGreeks>& known)
{
    // This fallback ignores the move, so such a position adds the same amount at every move.
    if (!known)
        return position.unrealizedPLDollars(mid).value_or(0);
    // Only the spot moves; time and volatility stay as they were when the Greeks were taken.
    const auto model = BlackScholes::compute(kindOf(position.optionType), (1 + move) * known->spot, position.strike,
                                             known->years, riskFreeRate, known->iv);
    // A model price of 3.00 against an average entry of 2.50 is +$100 for two contracts.
    return (model.price - position.weightedAvgEntry()) * sharesPerContract * static_cast<double>(position.quantity);
}

} // namespace corvantine::PortfolioMath
