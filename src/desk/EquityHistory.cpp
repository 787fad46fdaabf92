/*
 * Builds the equity curve of the paper account by adding each closed trade's result to the
 * starting balance, with a running peak and a running low. The constructor does that walk once,
 * and live() then puts the unrealized result on top for the current point, the axis ends and the
 * texts. Because live() changes nothing, it can be called at every price update.
 */
#include "desk/EquityHistory.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "desk/JournalTrades.h"

#include <cmath>

namespace corvantine {

EquityHistory::EquityHistory(const QList<PaperPosition>& positions, const PaperAccount::Stats& stats,
                             const QDateTime& now)
    : m_stats(stats)
    , m_lowest(stats.startingBalance)
{
    constexpr qint64 leadInSeconds = 60;
    const auto oldest = std::ranges::min_element(positions, {}, &PaperPosition::createdAt);
    // The curve opens one minute before the oldest position was created, or now when there is
    // none, so the series is never empty and last() may be used on it.
    Point point{positions.isEmpty() ? now : oldest->createdAt.addSecs(-leadInSeconds), stats.startingBalance,
                stats.startingBalance};
    m_series = {point};
    // The same point is updated and appended each time, which carries equity and peak from trade
    // to trade.
    for (const Journal::ClosedTrade& trade : Journal::closedTrades(positions)) {
        point.date = trade.exit;
        point.equity += trade.pl;
        point.peak = std::max(point.peak, point.equity);
        m_lowest = std::min(m_lowest, point.equity);
        m_series.append(point);
    }
}

QString EquityHistory::money(double dollars)
{
    return u'$' + groupedNumber(dollars, 0);
}

EquityHistory::Live EquityHistory::live(double unrealizedPL, const QDateTime& now) const
{
    constexpr double roomBelow = 0.15;
    constexpr double roomAbove = 0.10;
    const double start = startingBalance();
    const double equity = start + (m_stats.realizedPL + unrealizedPL);
    const double change = equity - start;
    const double high = std::max(m_series.last().peak, equity);
    const double low = std::min(m_lowest, equity);
    // The margins are shares of the visible range but at least one dollar, so a flat curve still
    // has an axis with some height. A high of 10500 and a low of 10000 give 9925 to 10550.
    return {.point = {now, equity, high},
            .yFloor = low - std::max((high - low) * roomBelow, 1.0),
            .yCeiling = high + std::max((high - low) * roomAbove, 1.0),
            .equity = money(equity),
            .change = {qformat("{}{} vs start", change >= 0 ? "+" : "−", money(std::abs(change))),
                       signTone(change, Tone::positive)},
            .peak = money(high),
            .maxDrawdown = m_stats.maxDrawdown < 0 ? u'−' + money(-m_stats.maxDrawdown) : money(0),
            .start = money(start)};
}

} // namespace corvantine
