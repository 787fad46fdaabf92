/*
 * Sizes a trade by taking a tier's share of the equity, raising the count to the tier's minimum
 * and holding it to the hard cap.
 */
#include "trading/ConfidenceSizing.h"

#include "core/Numbers.h"
#include "market/OptionContract.h"

#include <algorithm>

namespace corvantine::ConfidenceSizing {

Tier tier(int confidence)
{
    if (confidence >= 90)
        return {0.02, 3};
    return confidence >= 80 ? Tier{0.0175, 2} : Tier{0.0125, 1};
}

qint64 contracts(int confidence, double equity, double premium)
{
    return contracts(tier(confidence), equity, premium);
}

qint64 contracts(Tier tier, double equity, double premium)
{
    const double cost = premium * sharesPerContract;
    if (!(cost > 0 && equity > 0))
        return 0;
    const auto [riskFraction, minimumContracts] = tier;
    const qint64 byRisk = wholeContracts(riskFraction * equity, cost);
    // The cap beats the minimum: at confidence 85, with 50,000 of equity and 600 a contract, the
    // risk gives 1, the minimum 2 and the cap 1.
    return std::min(wholeContracts(hardCapFraction * equity, cost), std::max(byRisk, minimumContracts));
}

} // namespace corvantine::ConfidenceSizing
