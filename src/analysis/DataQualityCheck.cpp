/*
 * Runs a fixed series of independent tests on one quote and collects a finding for each that
 * fails, so several can come back together. `blocksFakeBuy` then reduces such a list to a yes or
 * no by severity alone.
 */
#include "analysis/DataQualityCheck.h"

#include "core/Dates.h"
#include "core/Text.h"

#include <algorithm>
#include <cmath>

namespace corvantine::DataQualityCheck {
namespace {

constexpr double wideSpread = 0.20;
constexpr double staleAfterSeconds = 60;
constexpr double lowestTypicalDelta = 0.10;
constexpr double highestTypicalDelta = 0.90;

} // namespace

QList<DataQualityFinding> check(const OptionContract& contract, const std::optional<LivePriceSnapshot>& live,
                                const QDateTime& now)
{
    using enum DataQualitySeverity;
    // Each price falls back on its own, so a live bid can be paired with the contract's ask.
    const auto bid = live && live->contractBid ? live->contractBid : contract.bid;
    const auto ask = live && live->contractAsk ? live->contractAsk : contract.ask;
    const auto mid = live && live->contractMid ? live->contractMid : contract.mid;
    const auto expiry = Dates::parseDay(contract.expiration);
    const auto spread = contract.spreadFraction();
    // Without a live snapshot the age is 0, so the stale test cannot fire.
    const double age = live ? Dates::secondsBetween(live->refreshedAt, now) : 0;
    const auto& delta = contract.delta;

    QList<DataQualityFinding> findings;
    // An empty optional compares below every number, so when this holds both prices exist and can
    // be dereferenced.
    if (ask > 0.0 && bid > ask) {
        findings.append({error, u"INVERTED_SPREAD"_s,
                         qformat("Bid ({:.2f}) > Ask ({:.2f}) — feed glitch, do not trade", *bid, *ask)});
    }
    if (mid.value_or(0) <= 0)
        findings.append({error, u"NO_MID"_s, u"Cannot compute a usable mid price"_s});
    if (expiry && Dates::startOfDay(*expiry, Dates::newYork()) < now)
        findings.append({error, u"EXPIRED"_s, qformat("Expiration {} is in the past", contract.expiration)});
    if (spread > wideSpread)
        findings.append({warn, u"WIDE_SPREAD"_s, qformat("Spread {:.0f}% of mid — fills will slip", *spread * 100)});
    if (age > staleAfterSeconds)
        findings.append({warn, u"STALE_QUOTE"_s, qformat("Last live tick {:.0f}s ago — quote may be stale", age)});
    // Only a bid that is present counts here; a missing one gives no finding.
    if (bid && *bid <= 0)
        findings.append({warn, u"BID_ZERO"_s, u"Bid is zero — illiquid; exits may fill at $0"_s});
    if (!contract.impliedVolatility)
        findings.append({info, u"NO_IV"_s, u"Implied vol unavailable from feed"_s});
    // Put deltas are negative, hence the absolute value: −0.05 is reported just as 0.05 is.
    if (delta && (std::abs(*delta) < lowestTypicalDelta || std::abs(*delta) > highestTypicalDelta))
        findings.append({info, u"EDGE_DELTA"_s, qformat("Delta {:.2f} outside typical 0.10–0.90 band", *delta)});
    return findings;
}

bool blocksFakeBuy(const QList<DataQualityFinding>& findings)
{
    return std::ranges::any_of(
        findings, [](const DataQualityFinding& finding) { return finding.severity == DataQualitySeverity::error; });
}

} // namespace corvantine::DataQualityCheck
