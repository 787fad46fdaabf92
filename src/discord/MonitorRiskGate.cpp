/*
 * Decides whether an entry may be bought, and if not, says why in words. refusal() checks
 * confidence, time, price, counts and money against the limits and returns the first reason in
 * that order. Nothing is kept between calls: the day's trades and its result are worked out anew
 * from the book of positions each time.
 */
#include "discord/MonitorRiskGate.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "market/MarketStatus.h"
#include "trading/PositionSizing.h"

#include <algorithm>

namespace corvantine::MonitorRiskGate {
namespace {

using Refusal = std::optional<QString>;

/// Keeps a price that is exactly at a percentage limit from failing by a rounding error.
constexpr double percentTolerance = 1e-9;
constexpr int regularSessionMinutes = 390;

// The day is New York's, whatever the zone of `now`. At 02:00 UTC it is still the day before
// there, so days to expiration, the trade count and the daily loss all turn over at New York's
// midnight.
QDate tradingDay(const QDateTime& now)
{
    return Dates::wallTime(now, Dates::newYork()).date;
}

Refusal priceRefusal(const Limits& limits, const Entry& entry)
{
    const double ask = entry.contract.ask.value_or(0);
    // A missing or negative bid counts as 0, which makes the spread below exactly 200%. Even with
    // requireBid off, such a contract passes only if maxSpreadPct is that high.
    const double bid = std::max(entry.contract.bid.value_or(0), 0.0);
    // Returning here also keeps the divisor of the spread above zero.
    if (ask <= 0)
        return u"No ask is quoted"_s;
    if (limits.requireBid && bid <= 0)
        return u"No bid is quoted"_s;
    if (ask < limits.minPremium)
        return qformat("Ask {:.2f} is below the minimum premium of {:.2f}", ask, limits.minPremium);
    if (ask > limits.maxPremium)
        return qformat("Ask {:.2f} is above the maximum premium of {:.2f}", ask, limits.maxPremium);
    // The spread is measured against the midpoint: a bid of 0.90 and an ask of 1.10 give 0.20 /
    // 1.00, or 20%.
    if (const double spread = (ask - bid) / ((ask + bid) / 2) * 100; spread > limits.maxSpreadPct + percentTolerance)
        return qformat("Spread {:.0f}% is over the limit of {:.0f}%", spread, limits.maxSpreadPct);
    // An absent premium compares as less than 0.0, so this also guards the dereferences below. An
    // alert at 2.00 and an ask of 2.20 give 10% slippage; an ask below the alert gives a negative
    // figure.
    if (entry.alertPremium > 0.0) {
        const double slippage = (ask - *entry.alertPremium) / *entry.alertPremium * 100;
        if (slippage > limits.maxSlippagePct + percentTolerance) {
            return qformat("Ask {:.2f} has run {:.0f}% past the alert's {:.2f} (limit {:.0f}%)", ask, slippage,
                           *entry.alertPremium, limits.maxSlippagePct);
        }
    }
    return std::nullopt;
}

Refusal timeRefusal(const Limits& limits, const Entry& entry, const QDateTime& now)
{
    const auto expiration = Dates::parseDay(entry.contract.expiration);
    if (!expiration)
        return u"The contract's expiration cannot be read"_s;
    // Both bounds are allowed values, and a contract that expires today has 0 days.
    if (const qint64 days = tradingDay(now).daysTo(*expiration); days < limits.minDTE || days > limits.maxDTE)
        return qformat("{} DTE is outside {} to {}", days, limits.minDTE, limits.maxDTE);

    // The session is looked up only for these two limits. With both at 0, an entry outside regular
    // hours is not refused here.
    if (limits.noEntryFirstMinutes <= 0 && limits.noEntryLastMinutes <= 0)
        return std::nullopt;
    const auto market = MarketStatus::current(now);
    if (market.session != MarketStatus::Session::regular)
        return u"The market is closed"_s;
    const double minutesLeft = Dates::secondsBetween(now, market.nextTransition) / 60;
    if (regularSessionMinutes - minutesLeft < limits.noEntryFirstMinutes)
        return qformat("No entries in the first {} minutes", limits.noEntryFirstMinutes);
    // Exactly at the limit still refuses: with a limit of 15, an entry 15 minutes before the close
    // is too late.
    if (minutesLeft <= limits.noEntryLastMinutes)
        return qformat("No entries in the last {} minutes", limits.noEntryLastMinutes);
    return std::nullopt;
}

Refusal countRefusal(const Limits& limits, const Entry& entry, const QList<PaperPosition>& book, const QDateTime& now)
{
    const QDateTime dayStart = Dates::startOfDay(tradingDay(now), Dates::newYork());
    int open = 0;
    int openInTicker = 0;
    // A partial sale splits off a record with the same contract and time, which is no further trade.
    QSet<std::pair<QString, qint64>> tradesToday;
    for (const PaperPosition& position : book) {
        open += position.isOpen() ? 1 : 0;
        openInTicker += position.isOpen() && position.ticker.compare(entry.ticker, Qt::CaseInsensitive) == 0 ? 1 : 0;
        // Closed positions count as well, so selling does not give back one of the day's trades.
        if (position.createdAt >= dayStart)
            tradesToday.insert({position.contractSymbol, position.createdAt.toSecsSinceEpoch()});
    }
    // The book does not hold the new entry yet, so having reached the limit already means there is
    // no room for it.
    if (open >= limits.maxOpenPositions)
        return qformat("{} positions are open (limit {})", open, limits.maxOpenPositions);
    if (openInTicker >= limits.maxPositionsPerTicker)
        return qformat("{} {} positions are open (limit {})", openInTicker, entry.ticker, limits.maxPositionsPerTicker);
    if (tradesToday.size() >= limits.maxTradesPerDay)
        return qformat("{} trades today (limit {})", tradesToday.size(), limits.maxTradesPerDay);
    return std::nullopt;
}

Refusal moneyRefusal(const Limits& limits, const Entry& entry, const QList<PaperPosition>& book, const QDateTime& now)
{
    if (const double realized = realizedPnLToday(book, now); dailyLossReached(limits, realized))
        return qformat("Down ${:.0f} today (limit ${:.0f})", -realized, limits.maxDailyLossDollars);
    // The entry's cost is added before comparing: $900 at risk plus a cost of $200 is refused
    // under a limit of $1000.
    if (const double open = PositionSizing::openRiskDollars(book) + entry.cost;
        !isWithin(open, limits.maxOpenNotionalDollars))
        return qformat("Open premium would reach ${:.0f} (limit ${:.0f})", open, limits.maxOpenNotionalDollars);
    return std::nullopt;
}

} // namespace

std::optional<QString> refusal(const Limits& limits, const Entry& entry, const QList<PaperPosition>& book,
                               const QDateTime& now)
{
    // A manual entry skips this check alone; the limits below still apply to it.
    if (!entry.manual && entry.confidence < limits.minConfidence)
        return qformat("Confidence {} is below {}", entry.confidence, limits.minConfidence);
    // All the checks in the list run before the loop starts, so their order only decides which
    // reason is reported. A top-up skips the counts but not the money limits.
    for (const Refusal& found : {timeRefusal(limits, entry, now), priceRefusal(limits, entry),
                                 entry.topUp ? std::nullopt : countRefusal(limits, entry, book, now),
                                 moneyRefusal(limits, entry, book, now)}) {
        if (found)
            return found;
    }
    return std::nullopt;
}

double realizedPnLToday(const QList<PaperPosition>& book, const QDateTime& now)
{
    const QDateTime dayStart = Dates::startOfDay(tradingDay(now), Dates::newYork());
    double total = 0;
    for (const PaperPosition& position : book) {
        // The day of the exit decides, not the day of the purchase. Two contracts bought at 0.60
        // and sold today at 0.40 add (0.40 − 0.60) × 100 × 2 = −$40. A closed position without an
        // exit price is left out.
        if (!position.isOpen() && position.exitPrice && position.exitedAt >= dayStart) {
            total += (*position.exitPrice - position.weightedAvgEntry()) * sharesPerContract
                     * static_cast<double>(position.quantity);
        }
    }
    return total;
}

// Takes an actual loss: with a limit of 0, a day at break-even does not reach it.
bool dailyLossReached(const Limits& limits, double realizedToday)
{
    // The loss reaches the limit when the limit fits within it, though float arithmetic leaves it a hair short: a
    // loss of (0.40 − 0.60) × 100 comes out a hair below $20.
    return realizedToday < 0 && isWithin(limits.maxDailyLossDollars, -realizedToday);
}

} // namespace corvantine::MonitorRiskGate
