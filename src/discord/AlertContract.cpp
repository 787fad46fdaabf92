/*
 * Narrows an option chain down to one contract symbol, first by expiration and then by strike.
 * What the alert names must be in the chain; what it leaves open is filled by nearness, to today
 * or to the stock's price. Either step throws when nothing fits.
 */
#include "discord/AlertContract.h"

#include "core/Dates.h"
#include "core/Text.h"

#include <cmath>

namespace corvantine::AlertContract {
namespace {

/// Half of the thousandth of a dollar that strikes are counted in.
constexpr double sameStrike = 0.0005;

QString chooseExpiration(const DetectedSignal& alert, const RawChain& chain, QDate today)
{
    std::optional<QString> nearest;
    for (const RawChain::Expiration& listed : chain.expirations) {
        const bool wanted =
            Dates::parseDay(listed.date) >= today && alert.expiration.value_or(listed.date) == listed.date;
        // Compared as text, which finds the earliest date only while dates are written year first.
        if (wanted && (!nearest || listed.date < *nearest))
            nearest = listed.date;
    }
    if (nearest)
        return *nearest;
    throw Error(alert.expiration ? qformat("{} has no options expiring {}", alert.ticker, *alert.expiration)
                                 : qformat("{} has no listed options", alert.ticker));
}

} // namespace

QString choose(const DetectedSignal& alert, const RawChain& chain, std::optional<double> spot, QDate today)
{
    const QString expiration = chooseExpiration(alert, chain, today);
    const auto wanted = alert.strike ? alert.strike : spot;
    // An empty optional compares as less than zero, so a missing price throws here too, before
    // `*wanted` is read.
    if (!(wanted > 0.0))
        throw Error(qformat("No price for {} to choose a strike by", alert.ticker));

    std::optional<QString> symbol;
    // A named 190 never becomes 192.5. A price of 191.25 is as far from both, and the one listed
    // first stays.
    double distance = alert.strike ? sameStrike : std::numeric_limits<double>::infinity();
    for (const RawChain::Expiration& listed : chain.expirations) {
        if (listed.date != expiration)
            continue;
        for (const RawChain::Strike& strike : listed.strikes) {
            const auto& candidate = alert.direction == SignalDirection::call ? strike.callSymbol : strike.putSymbol;
            if (candidate && std::abs(strike.strike - *wanted) < distance) {
                symbol = candidate;
                distance = std::abs(strike.strike - *wanted);
            }
        }
    }
    if (!symbol) {
        throw Error(
            qformat("{} {} {} is not listed for {}", alert.ticker, *wanted, toText(alert.direction), expiration));
    }
    return *symbol;
}

} // namespace corvantine::AlertContract
