/*
 * Turns the paper account's statistics and the position book into the labelled, coloured texts of
 * the risk dashboard. The functions keep no state between calls, so they can be called in any
 * order. Signed results pass through gain(), which pairs the text of dollars() with a tone chosen
 * by the sign. The last functions read the book itself, and managerState() leaves the judgement of
 * the prices to PriceHealth.
 */
#include "desk/DashboardFigures.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "desk/Fmt.h"
#include "desk/PriceHealth.h"
#include "trading/PaperPositions.h"

#include <cmath>

namespace corvantine::DashboardFigures {
namespace {

// The share of the starting balance at which the badge changes to caution. The cap is tested
// first, so with a cap of 0.06 or less the caution band is never reached.
constexpr double cautionShare = 0.06;

TonedText gain(double amount)
{
    return {dollars(amount), signTone(amount, Tone::positive)};
}

} // namespace

QString dollars(double amount)
{
    // The sign is written before the dollar sign and the number without it, or -12.5 would read
    // "$-12.50".
    return qformat("{}${:.2f}", amount < 0 ? "-" : "", std::abs(amount));
}

QList<Figure> headline(const PaperAccount::Stats& stats)
{
    // The starting balance is cut to whole dollars before it is formatted, since the format alone
    // would round: 9999.75 reads "$9999" here and not "$10000".
    return {
        {u"EQUITY"_s, {dollars(stats.currentEquity)}, qformat("starting ${:.0f}", std::trunc(stats.startingBalance))},
        {u"TOTAL P/L"_s, gain(stats.totalPL), Fmt::signedPct(stats.totalPLPct, 2)},
        {u"REALIZED"_s, gain(stats.realizedPL), qformat("{} closed", stats.closedCount)},
        {u"UNREALIZED"_s, gain(stats.unrealizedPL), qformat("{} open", stats.openCount)},
    };
}

QList<Figure> tradeStatistics(const PaperAccount::Stats& stats)
{
    // The dash keeps "no trade has closed yet" apart from a true 0%, where trades have closed and
    // none has won.
    return {
        {u"Win Rate"_s,
         {stats.closedCount == 0 ? Fmt::dash : Fmt::pct(stats.winRate, 0)},
         qformat("{}W / {}L", stats.winningClosed, stats.losingClosed)},
        {u"Avg Win"_s, {dollars(stats.avgWin)}, u"per winning trade"_s},
        {u"Avg Loss"_s, {dollars(stats.avgLoss)}, u"per losing trade"_s},
        {u"Biggest Win"_s, {dollars(stats.biggestWin)}, u"single trade"_s},
        {u"Biggest Loss"_s, {dollars(stats.biggestLoss)}, u"single trade"_s},
        {u"Max Drawdown"_s, {dollars(stats.maxDrawdown)}, u"peak-to-trough realized"_s},
    };
}

QList<Figure> breakdownTerms(const PaperAccount::Stats& stats)
{
    return {
        {u"Starting balance"_s, {dollars(stats.startingBalance)}},
        {u"+ Realized P/L"_s, gain(stats.realizedPL)},
        {u"+ Unrealized P/L (mark-to-market)"_s, gain(stats.unrealizedPL)},
    };
}

QList<Figure> breakdownTotals(const PaperAccount::Stats& stats)
{
    return {
        {u"Current equity"_s, {dollars(stats.currentEquity)}},
        {u"Total return %"_s, {Fmt::signedPct(stats.totalPLPct, 2), signTone(stats.totalPLPct, Tone::positive)}},
    };
}

QList<Figure> managerActivity(const PaperPositions& book)
{
    const qsizetype open = book.openPositions().size();
    const auto& tick = book.lastTickAt();
    // The book may not have ticked or acted yet, and both cases show the dash. The " ET" suffix is
    // right only while the clock is given New York's zone.
    return {
        {u"Monitored"_s, {qformat("{} open", open)}},
        {u"Auto-managed"_s, {qformat("{} of {}", book.autoManagedOpen().size(), open)}},
        {u"Last refresh"_s, {tick ? Fmt::clock(*tick, Dates::newYork()) + u" ET"_s : Fmt::dash}},
        {u"Last action"_s, {book.lastAutoAction().value_or(Fmt::dash)}},
    };
}

OpenRisk openRisk(double atRisk, const PaperAccount::Values& account)
{
    // A starting balance of zero or less gives a share of 0 instead of a division by zero.
    const double share = account.startingBalance > 0 ? atRisk / account.startingBalance : 0;
    const auto band = [&](Tone tone, const QString& badge) {
        return OpenRisk{qformat("${:.0f}", atRisk),
                        {Fmt::pct(share, 1), tone},
                        qformat("of ${:.0f}", account.startingBalance),
                        badge};
    };
    // Reaching the cap exactly counts as a hit. With 10000 to start and a cap of 0.10, 500 at risk
    // is 0.05 and gets no badge, 700 is 0.07 and reads "Caution", and 1000 reads "Cap hit".
    if (share >= account.maxPortfolioRiskPct)
        return band(Tone::negative, u"Cap hit"_s);
    return share < cautionShare ? band(Tone::positive, {}) : band(Tone::warning, u"Caution"_s);
}

ManagerState managerState(const PaperPositions& book)
{
    const PriceHealth health = PriceHealth::of(book);
    // Either a late tick or a stale price status is enough to mark the manager stale.
    return {.title = {u"Auto paper manager · "_s + health.activity, health.tone},
            .running = health.tone == Tone::positive,
            .stale = book.isTickOverdue() || book.priceStatus() == PaperPositions::PriceStatus::stale,
            .warning = health.warning};
}

QString exportCounts(const PaperPositions& book)
{
    const qsizetype open = book.openPositions().size();
    // Closed positions are what is left of the book without the open ones: 12 positions with 3
    // open read "9 closed".
    return qformat("{} closed · {} open · {} audit", book.positions().size() - open, open, book.autoLog().size());
}

Tone actionTone(const QString& action)
{
    // The match is case-sensitive and BUY is tested first, so a text that holds both words is
    // positive. Any text with neither gets the warning tone.
    if (action.contains(u"BUY"))
        return Tone::positive;
    return action.contains(u"SELL") ? Tone::negative : Tone::warning;
}

} // namespace corvantine::DashboardFigures
