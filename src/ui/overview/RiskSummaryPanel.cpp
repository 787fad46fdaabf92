/*
 * Fills four tiles through three refreshes that differ in cost. A change in the positions or the
 * account computes the statistics again, stores the realized equity and redraws the exposure; a
 * price tick redraws just the exposure from that stored sum; the day's result follows the
 * positions, the monitor and a timer.
 */
#include "ui/overview/RiskSummaryPanel.h"

#include "core/Text.h"
#include "desk/Fmt.h"
#include "desk/OverviewFigures.h"
#include "desk/Stores.h"
#include "trading/PaperAccount.h"
#include "trading/PaperPositions.h"

namespace corvantine {

RiskSummaryPanel::RiskSummaryPanel(const Stores& stores)
    : DeskPanel(u"Risk Summary"_s, Icon::shield)
    , m_stores(stores)
    , m_dayWatch(stores.clock)
    , m_winRate(new MetricTile(u"Win Rate"_s))
    , m_averageReturn(new MetricTile(u"Avg Return"_s))
    , m_exposure(new MetricTile(u"Exposure"_s))
    , m_today(new MetricTile(u"Today realized"_s))
{
    setTrailing(new Label(u"All time"_s, Font::caption, Theme::secondary));
    setContent(Grid{{.columns = 2, .spacing = 12}, m_winRate, m_averageReturn, m_exposure, m_today});
    m_averageReturn->setSub(u"per closed trade"_s);

    watch({&stores.positions, &stores.account}, [this] { displayHistory(); });
    watch({{&stores.positions, &PaperPositions::pricesChanged}}, [this] { displayExposure(); });
    Watcher* today = watch({&stores.positions, &stores.monitor}, [this] { displayToday(); });
    // Bounds how long yesterday's result can stay on the tile after midnight to about a minute.
    m_dayWatch.repeat(1min, [today] { today->schedule(); });
}

void RiskSummaryPanel::displayHistory()
{
    const PaperAccount::Stats stats = m_stores.account.computeStats(m_stores.positions);
    // With no closed trades there is no rate, and a dash keeps that apart from a real 0%.
    m_winRate->set(stats.closedCount > 0 ? Fmt::pct(stats.winRate, 1) : Fmt::dash);
    m_winRate->setSub(qformat("{}/{} trades", stats.winningClosed, stats.closedCount));
    m_averageReturn->set(OverviewFigures::averageReturn(m_stores.positions.positions()));
    // Must be set before displayExposure(), which adds the unrealized total to it: 10,000 at the
    // start, 500 realized and -200 unrealized make an equity of 10,300.
    m_realizedEquity = stats.startingBalance + stats.realizedPL;
    displayExposure();
}

void RiskSummaryPanel::displayExposure()
{
    const double cost = m_stores.positions.openCostTotal();
    m_exposure->set(Fmt::usd(cost, Fmt::whole));
    m_exposure->setSub(OverviewFigures::shareOfEquity(cost, m_realizedEquity + m_stores.positions.unrealizedTotal()));
}

void RiskSummaryPanel::displayToday()
{
    const double realized = m_stores.monitor.realizedPnLToday();
    m_today->set(Fmt::signedUSD(realized, Fmt::whole), signTone(realized));
    // Negated, so a maximum loss of 500 is shown as -500, on the same scale as the signed result
    // above it.
    m_today->setSub(u"Limit "_s + Fmt::usd(-m_stores.monitor.riskLimits().maxDailyLossDollars, Fmt::whole));
}

} // namespace corvantine
