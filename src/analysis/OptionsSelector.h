#pragma once

#include "market/RawChain.h"
#include "market/TickerCandidate.h"

#include <QHash>

#include <variant>

namespace corvantine {

class ScannerSettings;

/// Chooses the one contract to trade for a directional idea: hard filters first, then the best of six weighted terms.
/// The caller fetches the chain, and the market data of symbolsNearSpot().
namespace OptionsSelector {

/// Every bound is inclusive.
struct Constraints {
    int minDTE = 0;
    int maxDTE = 0;
    qint64 minOpenInterest = 0;
    qint64 minVolume = 0;
    /// As a fraction of the mid.
    double maxSpreadPct = 0;
    /// Of the delta's absolute value.
    double minDelta = 0;
    double maxDelta = 0;

    bool admitsDTE(int dte) const { return dte >= minDTE && dte <= maxDTE; }
};

struct Candidate {
    OptionContract contract;
    /// 0 to 100.
    double score = 0;
    /// One short text for each term that applied.
    QStringList reasons;
    SelectionRationale rationale;
};

enum class NoContractReason { noExpirationInWindow, noStrikesForExpiration, allFailedHardFilters };

constexpr auto enumTexts(NoContractReason)
{
    return std::array{u"No expiration in selected DTE range",
                      u"Tastytrade returned no strikes for the in-window expirations",
                      u"No strike passed liquidity / delta / spread filters"};
}

using Pick = std::variant<Candidate, NoContractReason>;

/// The constraints that the trader's settings ask for today. The shorter the window, the higher the delta band.
Constraints standardConstraints(const ScannerSettings& settings);

/// The chain's expirations from `minDTE` to `maxDTE` days, in its order.
QList<RawChain::Expiration> expirationsWithin(const RawChain& chain, int minDTE, int maxDTE);

/// The OCC symbols of one side whose strikes lie within the fraction `reach` of spot, or within a dollar if that is
/// more, in the chain's order.
QStringList symbolsNearSpot(const QList<RawChain::Expiration>& expirations, SignalDirection direction, double spot,
                            double reach = 0.075);

/// "OTM" at or beyond spot, else "ITM".
QString moneyness(const OptionContract& contract, double spot);

/// Of equally good contracts, the first in the chain wins.
Pick pickWithDiagnostic(SignalDirection direction, double spot, const RawChain& chain,
                        const QHash<QString, OptionContract>& contractsBySymbol, const Constraints& constraints);

} // namespace OptionsSelector
} // namespace corvantine
