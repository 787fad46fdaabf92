/*
 * Decides whether an open position is to be sold at its current mid. `decide` gathers the
 * position, its thresholds, the price and the days left into one mark and tries an ordered list of
 * rules on it. `expire` stands apart and closes paper positions by date alone. Nothing is written
 * back to the position: the caller must store what `raisedPeak` returns, or the trailing stops
 * will not follow the price, and must keep the rest of a partial sale, which carries the flag for
 * the second target.
 */
#include "trading/ExitRules.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "trading/Expiry.h"

#include <cmath>

namespace corvantine::ExitRules {
namespace {

/// Far below a cent, and far above the error of a product: 1.15 × 0.80 is a hair below the 0.92 that it stands for.
constexpr double priceSlack = 1e-9;

/// One position at one price, as every rule sees it.
struct Mark {
    // Held by reference, so a mark must not outlive the position that it was made from.
    const PaperPosition& position;
    ExitThresholds limits;
    double mid;
    int daysLeft;
    QDateTime now;

    // With an average entry of 2.00, a fraction of 0.50 lies at 3.00 and one of -0.30 at 1.40. A
    // stop therefore needs a negative fraction to lie below the entry.
    double levelAt(double fraction) const { return position.weightedAvgEntry() * (1 + fraction); }
    // The slack widens both comparisons, so a price right on a level counts as having reached it
    // from either side.
    bool isAtOrBelow(double level) const { return mid <= level + priceSlack; }
    bool isAtOrAbove(double level) const { return mid >= level - priceSlack; }
    QString summary(const QString& words) const { return qformat("{} {} ${:.2f}", position.ticker, words, mid); }
    Sale sellAll(const QString& reason, const QString& words) const
    {
        return FullSale{position, mid, reason, summary(words)};
    }
};

using Rule = std::optional<Sale> (*)(const Mark&);

std::optional<Sale> hardFloor(const Mark& mark)
{
    // The floor day itself is already due: with a floor of 5, a position with 5 days left is sold
    // and one with 6 is held.
    if (mark.daysLeft > mark.limits.hardDTEFloor)
        return std::nullopt;
    return mark.sellAll(qformat("Hard time-stop floor ({} DTE · {})", mark.daysLeft, toText(mark.position.strategy())),
                        qformat("hard time stop at {} DTE —", mark.daysLeft));
}

std::optional<Sale> timeStop(const Mark& mark)
{
    const qint64 days = mark.position.originalDTE.value_or(0);
    // Without an original span of at least one day there is no time stop, which also keeps the
    // division below from dividing by zero. The fraction is of time left: 40 days at 0.4 give 16,
    // so the sale is due once 16 days remain, at 60% elapsed.
    if (days < 1 || mark.daysLeft > std::round(mark.limits.timeStopFraction * static_cast<double>(days)))
        return std::nullopt;
    const qint64 elapsed = days - mark.daysLeft;
    // Multiplied first, so that a half such as 23 of 40 days stays a half.
    const qint64 percent =
        saturatingInteger(std::round(static_cast<double>(elapsed) * 100 / static_cast<double>(days)));
    return mark.sellAll(qformat("Time stop at {}% time elapsed ({}/{} days · {})", percent, elapsed, days,
                                toText(mark.position.strategy())),
                        qformat("time stop {}% elapsed —", percent));
}

std::optional<Sale> trailingStop(const Mark& mark)
{
    const auto level = mark.position.trailingStopLevel();
    if (!level || !mark.isAtOrBelow(*level))
        return std::nullopt;
    // The peak is read without a check, so a trailing level must not come without one.
    return mark.sellAll(qformat("Trailing stop hit (peak ${:.2f})", *mark.position.peakMidSinceOpen),
                        u"trailing stop hit at"_s);
}

std::optional<Sale> stopLoss(const Mark& mark)
{
    if (!mark.isAtOrBelow(mark.levelAt(mark.limits.stopLossPct)))
        return std::nullopt;
    return mark.sellAll(qformat("Stop loss hit ({}%)", wholePercent(mark.limits.stopLossPct)), u"stop hit at"_s);
}

PartialSale partialCloseAtTP1(const Mark& mark)
{
    const PaperPosition& position = mark.position;
    const qint64 percent = wholePercent(mark.limits.takeProfit1Pct);
    // Integer division sells the smaller half: of 5 contracts 2 go and 3 stay. It needs a quantity
    // of at least 2, as 1 would sell nothing, and `firstTarget` sees to that.
    auto sale = PartialSale::split(position, position.quantity / 2, mark.mid, mark.now, u"TP1 partial of position "_s);
    sale.sold.stopLossPct = position.stopLossPct;
    sale.sold.takeProfit1Pct = position.takeProfit1Pct;
    sale.sold.takeProfit2Pct = position.takeProfit2Pct;
    sale.sold.closeReason = qformat("TP1 partial exit (+{}%)", percent);
    // The flag moves the rest on to the second target. Without it the first target would fire
    // again at the next mark and keep halving the position.
    sale.rest.tp1Hit = true;
    sale.brokerReason = u"TP1 partial exit"_s;
    sale.logReason =
        qformat("TP1 partial exit · {} of {} contracts at +{}%", sale.sold.quantity, position.quantity, percent);
    sale.summary = mark.summary(u"TP1 partial at"_s);
    return sale;
}

std::optional<Sale> firstTarget(const Mark& mark)
{
    if (mark.position.tp1Hit.value_or(false) || !mark.isAtOrAbove(mark.levelAt(mark.limits.takeProfit1Pct)))
        return std::nullopt;
    if (mark.position.quantity >= 2)
        return partialCloseAtTP1(mark);
    const qint64 percent = wholePercent(mark.limits.takeProfit1Pct);
    // One contract cannot be split, so it is sold whole at the first target and never waits for
    // the second.
    if (mark.position.quantity == 1)
        return mark.sellAll(qformat("TP1 hit (+{}%) · single-contract full exit", percent),
                            u"TP1 full exit (qty 1) at"_s);
    return mark.sellAll(qformat("TP1 hit (+{}%) · full", percent), u"TP1 partial at"_s);
}

std::optional<Sale> secondTarget(const Mark& mark)
{
    // As the flag must already be set, a price that jumps past both targets sells only half at
    // this mark, and the rest at a later one.
    if (!mark.position.tp1Hit.value_or(false) || !mark.isAtOrAbove(mark.levelAt(mark.limits.takeProfit2Pct)))
        return std::nullopt;
    return mark.sellAll(qformat("TP2 hit (+{}%)", wholePercent(mark.limits.takeProfit2Pct)), u"TP2 hit at"_s);
}

std::optional<Sale> moonshotFloor(const Mark& mark)
{
    if (mark.daysLeft > mark.limits.hardDTEFloor)
        return std::nullopt;
    return mark.sellAll(qformat("Moonshot hard time-stop ({} DTE)", mark.daysLeft), u"MOON hard time stop —"_s);
}

/// A moonshot's only stop, so it holds even with trailing off, and from the entry until there is a peak.
std::optional<Sale> moonshotTrail(const Mark& mark)
{
    const PaperPosition& position = mark.position;
    // With a stop of -0.5 and an entry of 1.00, the trail starts at 0.50, and a peak of 4.00 lifts
    // it to 2.00. A missing peak fails the comparison and falls back to the entry.
    const double peak = position.peakMidSinceOpen > 0.0 ? *position.peakMidSinceOpen : position.entryPrice;
    if (!mark.isAtOrBelow((1 + mark.limits.stopLossPct) * peak))
        return std::nullopt;
    return mark.sellAll(
        qformat("Moonshot trailing stop ({}% from peak ${:.2f})", wholePercent(mark.limits.stopLossPct), peak),
        u"MOON trail hit —"_s);
}

std::optional<Sale> firstDue(const Mark& mark, std::initializer_list<Rule> rules)
{
    // The order of the list is the precedence: when several rules hold at one price, only the
    // first gives the sale and its reason.
    for (const Rule rule : rules) {
        if (auto sale = rule(mark))
            return sale;
    }
    return std::nullopt;
}

} // namespace

std::optional<double> raisedPeak(const PaperPosition& position, double mid)
{
    // The entry price stands in for a missing peak, so the first peak has to be above it. An equal
    // mid raises nothing.
    const bool raised = position.isAutoManaged() && position.trailingOn()
                        && mid > position.peakMidSinceOpen.value_or(position.entryPrice);
    return raised ? std::optional(mid) : std::nullopt;
}

std::optional<Sale> decide(const PaperPosition& position, double mid, const QDateTime& now, const QTimeZone& localZone)
{
    const Mark mark{position, position.thresholds(), mid, Expiry::daysToExp(position.expiration, now, localZone), now};
    // This must stay ahead of the check for auto-management, or real contracts that are managed by
    // hand would miss their expiry-day close.
    if (position.liveAccount && Expiry::isLiveExpiryCutoff(position.expiration, now))
        return mark.sellAll(u"Live expiry-day close (15:45 ET)"_s, u"live expiry-day close —"_s);
    if (!position.isAutoManaged())
        return std::nullopt;
    if (position.strategy() != ManageStrategy::moonshot)
        return firstDue(mark, {hardFloor, timeStop, trailingStop, stopLoss, firstTarget, secondTarget});
    // Without a cost basis neither moonshot rule is tried, so even the floor of days does not
    // sell.
    return position.hasCostBasis() ? firstDue(mark, {moonshotFloor, moonshotTrail}) : std::nullopt;
}

std::optional<FullSale> expire(const PaperPosition& position, std::optional<double> lastMid, const QDateTime& now)
{
    // Real contracts are left alone here and have their own cutoff in `decide`. For a paper
    // position a missing mid counts as 0, and a negative one is raised to 0.
    if (position.liveAccount || !Expiry::hasExpired(position.expiration, now))
        return std::nullopt;
    return FullSale{position, std::max(0.0, lastMid.value_or(0)), u"Expired"_s, qformat("{} expired", position.ticker)};
}

} // namespace corvantine::ExitRules
