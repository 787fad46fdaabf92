/*
 * Works out how many contracts a new position may have by taking the smallest of three limits: the
 * loss at the stop, the share of equity deployed and the cash. The result is held to the target
 * quantity, the dollar figures are scaled from it, and a text names the limit that decided it.
 */
#include "trading/MoonshotSizing.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "market/OptionContract.h"
#include "trading/ManageStrategy.h"

#include <algorithm>
#include <cmath>

namespace corvantine::MoonshotSizing {
namespace {

constexpr double lossAtStop = -presetOf(ManageStrategy::moonshot).stopLossPct;
constexpr double maxStopRiskOfEquity = 0.02;
constexpr double maxDeployedOfEquity = 0.25;
/// Five rungs and a runner.
constexpr qint64 fewestForTheLadder = 6;

struct Cap {
    qint64 contracts;
    const char* words;
};

QString tightenedBy(const Cap& cap, qint64 target)
{
    // Checked first, so that a cap that leaves the full target is never named as a limit.
    if (cap.contracts >= target)
        return u"—"_s;
    if (cap.contracts >= fewestForTheLadder || cap.contracts <= 0)
        return QString::fromUtf8(cap.words);
    return qformat("below floor of {} — {} (ladder rungs may not all fire)", fewestForTheLadder, cap.words);
}

} // namespace

Suggestion suggest(double mid, double equity, double existingOpenRiskDollars)
{
    const double cost = mid * sharesPerContract;
    // Written as a negation so that a NaN, which fails every comparison, also ends here with a
    // quantity of 0.
    if (!(std::isfinite(cost) && cost > 0 && equity > 0))
        return {.tightenedBy = u"no live mid"_s};

    const double stopRisk = cost * lossAtStop;
    // An account already past its deployed share has no room, rather than a negative one.
    const double room = std::max(0.0, equity * maxDeployedOfEquity - existingOpenRiskDollars);
    // The texts repeat the percentages of the constants above, so both must change together. On a
    // tie the earlier cap is the one named.
    const std::array caps{
        Cap{wholeContracts(equity * maxStopRiskOfEquity, stopRisk), "stop-risk cap (2% of equity at -20% stop)"},
        Cap{wholeContracts(room, cost), "portfolio cap (25% of equity deployed)"},
        Cap{wholeContracts(equity, cost), "cash floor"},
    };
    const Cap& binding = *std::ranges::min_element(caps, {}, &Cap::contracts);

    Suggestion suggestion{.costPerContract = cost};
    // At 100 shares a contract, a mid of 2.00 costs 200 and loses 40 at a 20% stop. With 10000 of
    // equity and nothing open the caps are 5, 12 and 50, so 5 is suggested.
    suggestion.qty = std::clamp<qint64>(binding.contracts, 0, suggestion.targetQty);
    suggestion.totalCost = cost * static_cast<double>(suggestion.qty);
    suggestion.stopRiskDollars = stopRisk * static_cast<double>(suggestion.qty);
    suggestion.tightenedBy = tightenedBy(binding, suggestion.targetQty);
    return suggestion;
}

} // namespace corvantine::MoonshotSizing
