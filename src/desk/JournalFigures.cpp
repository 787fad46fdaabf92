/*
 * Turns closed trades into key figures, an equity curve, daily totals and a return histogram. The
 * curve and the daily totals are each one running pass, so they need the trades in order of exit.
 * Ratios to the starting equity go through one helper, which gives a dash when that equity is not
 * positive.
 */
#include "desk/JournalFigures.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "desk/Fmt.h"

#include <limits>

namespace corvantine::Journal {
namespace {

// Signed sum of one side's results: kpis() keeps one for winners and one for losers, whose sum
// stays zero or negative.
struct Gross {
    qint64 count = 0;
    double sum = 0;

    void add(double pl)
    {
        ++count;
        sum += pl;
    }
    QString average() const
    {
        return count > 0 ? Fmt::signedUSD(sum / static_cast<double>(count), Fmt::whole) : Fmt::dash;
    }
};

struct ReturnBand {
    const char16_t* label;
    /// Included.
    double upTo;
};

// Must stay in ascending order: distribution() takes each band's lower bound from the one before
// it.
constexpr std::array<ReturnBand, 6> returnBands{{
    {u"≤ -50%", -0.5},
    {u"-50 to -20%", -0.2},
    {u"-20 to 0%", 0},
    {u"0 to 20%", 0.2},
    {u"20 to 50%", 0.5},
    {u"> 50%", std::numeric_limits<double>::infinity()},
}};

QString shareOfStart(double dollars, double startEq)
{
    return startEq > 0 ? Fmt::signedPct(dollars / startEq, 1) : Fmt::dash;
}

// Gains of 300 against losses of -150 give "2.00". Without losses there is nothing to divide by.
QString profitFactorText(const Gross& won, const Gross& lost)
{
    if (lost.sum < 0)
        return qformat("{:.2f}", won.sum / -lost.sum);
    return won.sum > 0 ? u"∞"_s : Fmt::dash;
}

} // namespace

KeyFigures kpis(const Period& period)
{
    Gross won;
    Gross lost;
    for (const ClosedTrade& trade : period.trades) {
        if (trade.pl != 0)
            (trade.won() ? won : lost).add(trade.pl);
    }
    // Break-even trades were skipped above but count here: 3 winners, 1 loser and 1 at zero give
    // 60.0% and "(3 / 5 trades)".
    const qsizetype count = period.trades.size();
    const double total = totalPL(period.trades);
    const QString winRate =
        count > 0 ? Fmt::pct(static_cast<double>(won.count) / static_cast<double>(count), 1) : Fmt::dash;
    return {.totalReturn = {{shareOfStart(total, period.startEq), signTone(total)}, Fmt::signedUSD(total, Fmt::whole)},
            .winRate = {{winRate}, qformat("({} / {} trades)", won.count, count)},
            .profitFactor = {{profitFactorText(won, lost)},
                             qformat("({} / {})", Fmt::usd(won.sum, Fmt::whole), Fmt::usd(-lost.sum, Fmt::whole))},
            .avgWinner = {{won.average(), Tone::positive}},
            .avgLoser = {{lost.average(), Tone::negative}},
            .count = {{qformat("{}", count)}}};
}

EquityCurve equityCurve(const Period& period, const QDateTime& now)
{
    const double start = period.startEq;
    QList<CurvePoint> points{{period.trades.isEmpty() ? now : period.trades.first().p->createdAt, start}};
    double equity = start;
    double peak = start;
    double deepest = 0;
    for (const ClosedTrade& trade : period.trades) {
        equity += trade.pl;
        // The peak must be raised before the drawdown is taken, or a new high would show as a
        // positive one. From 1000, results of +200, -300 and +50 give drawdowns of 0, -300 and
        // -250, and a maximum of -30.0% of the start.
        peak = std::max(peak, equity);
        deepest = std::min(deepest, equity - peak);
        points.append({trade.exit, equity, equity - peak});
    }
    return {.points = points,
            .start = {Fmt::usd(start, Fmt::whole)},
            .end = {Fmt::usd(equity, Fmt::whole)},
            .change = {shareOfStart(equity - start, start), signTone(equity - start)},
            .maxDrawdown = {shareOfStart(deepest, start), signTone(deepest, Tone::text)}};
}

QList<DayTotal> dailyPL(const Trades& trades)
{
    QList<DayTotal> days;
    double cumulative = 0;
    for (const ClosedTrade& trade : trades) {
        const QDate day = Dates::wallTime(trade.exit, Dates::newYork()).date;
        // Comparing with the last day alone is enough because the trades come sorted by exit; out
        // of order, one day could appear twice.
        if (days.isEmpty() || days.last().day != day)
            days.append({day});
        cumulative += trade.pl;
        days.last().cumulative = cumulative;
    }
    return days;
}

TonedText signedDollars(double amount)
{
    return {Fmt::signedUSD(amount, Fmt::whole), signTone(amount)};
}

QList<ReturnBucket> distribution(const Trades& trades)
{
    QList<ReturnBucket> buckets;
    double above = -std::numeric_limits<double>::infinity();
    for (const ReturnBand& band : returnBands) {
        // Open below and closed above: a gain of exactly 0 falls in "-20 to 0%", a loss band, and
        // one of exactly 0.2 in "0 to 20%".
        const auto isInside = [&](double gain) { return gain > above && gain <= band.upTo; };
        buckets.append({QString::fromUtf16(band.label), std::ranges::count_if(trades, isInside, &ClosedTrade::plPct),
                        band.upTo <= 0});
        above = band.upTo;
    }
    return buckets;
}

} // namespace corvantine::Journal
