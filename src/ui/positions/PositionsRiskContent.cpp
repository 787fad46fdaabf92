/*
 * Shows the open book as a summary, a table and risk panels, all fed from one list of rows that
 * display() builds. A change in the book, its prices, the account, the monitor or the price banner
 * leads to display(), and so does a new filter or selection. Totals of closed trades are cached
 * apart from the rows, because a price tick does not alter them. The actions panel is a single
 * widget that resizeEvent() moves between the table's line and the side column.
 */
#include "ui/positions/PositionsRiskContent.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "desk/Fmt.h"
#include "desk/Stores.h"
#include "discord/DiscordMonitor.h"
#include "ui/positions/PortfolioSummaryStrip.h"
#include "ui/positions/PositionActionsPanel.h"
#include "ui/positions/PositionTables.h"
#include "ui/positions/PriceBanner.h"
#include "ui/positions/RiskExposurePanel.h"
#include "ui/positions/RiskLogPanel.h"
#include "ui/positions/RiskProfilePanel.h"

namespace corvantine {
namespace {

// Shared by the actions panel and the risk log, so the actions keep their width when they move
// between the two containers.
constexpr int sideWidth = 400;
/// The least width at which every column of the table fits beside the actions.
constexpr int wideFrom = 1400;

} // namespace

PositionsRiskContent::PositionsRiskContent(const Stores& stores)
    : ScrollPane(Column{})
    , m_stores(stores)
{
    PaperPositions& book = stores.positions;
    // The table has to be item 0 of this line and the actions item 1, since resizeEvent() puts the
    // actions back at index 1. The call also creates the filter, table and footnote that display()
    // uses without a null check.
    m_tableLine.add(positionsPanel());
    m_tableLine.add(m_actions = withWidth(
                        sideWidth, new PositionActionsPanel(book, stores.clock, [this](QUuid id) { select(id); })));
    // The log starts as the column's sole item, and a narrow page puts the actions above it at
    // index 0. It watches the stores itself, so display() does not feed it.
    m_sideColumn.add(grow(withWidth(sideWidth, new RiskLogPanel(stores))));
    m_page = new Pane(
        Column{{.spacing = 14, .padding = {20, 14, 20, 20}},
               m_prices = new PriceBanner(stores.clock, book),
               m_summary = new PortfolioSummaryStrip,
               m_tableLine,
               Row{{.spacing = 14, .align = Align::fill},
                   Column{{.spacing = 14}, m_exposure = new RiskExposurePanel, grow(m_profile = new RiskProfilePanel)},
                   m_sideColumn}});
    widget()->layout()->addWidget(m_page);

    // A plain connection, as a watcher rests while its widget is hidden and a trade closed
    // meanwhile would leave old totals in the cache. A mere price change does not drop them.
    connect(&book, &PaperPositions::changed, this, [this] { m_closedTotals.reset(); });
    // The banner is a source too, because the footnote's text and colour depend on its health,
    // which can change with time alone.
    m_page->watch({&book, {&book, &PaperPositions::pricesChanged}, &stores.account, &stores.monitor, m_prices},
                  [this] { display(); });
}

QWidget* PositionsRiskContent::positionsPanel()
{
    m_positions = new DeskPanel(u"Positions"_s, Icon::layers);
    // The tabs start without options because their labels carry counts, which displayTable() fills
    // in on each pass.
    m_positions->setTrailing(m_filter = new PillTabs<Filter>(
                                 {}, [this](Filter) { display(); }, PillStrip::compact));
    m_positions->setContent(
        Column{m_table = newPositionRiskTable(m_stores.clock),
               m_footnote = new Pane(Row{
                   new Label(u"Delta in share-equivalents, Theta in $/day — solved from live mid with Black-Scholes."_s,
                             Font::meta, Theme::muted),
                   Spacer{}, m_marks = new Label({}, Font::meta.tabular())})});
    m_table->onSelect([this](const PositionRow& row) { select(row.p.id); });
    return m_positions;
}

void PositionsRiskContent::resizeEvent(QResizeEvent* event)
{
    const bool wide = width() >= wideFrom;
    // An unset m_wide differs from both true and false, so the first resize always arranges the
    // page. After that only crossing the threshold does: 1399 to 1400 moves the actions beside the
    // table, while 1400 to 1500 changes nothing.
    if (std::exchange(m_wide, wide) != wide) {
        m_summary->setWide(wide);
        if (wide)
            m_tableLine.adopt(1, m_actions);
        else
            m_sideColumn.adopt(0, m_actions);
    }
    ScrollPane::resizeEvent(event);
}

// Returns a reference into the cache, which holds until the totals are next reset or recomputed.
const PositionsRiskContent::ClosedTotals& PositionsRiskContent::closedTotals()
{
    const QDateTime now = m_stores.clock.now();
    // Both dates form the key, as "today" can turn at two moments. With a local zone five hours
    // ahead of New York, 02:00 on the 5th gives (5th, 4th), and at 05:00 the key becomes (5th,
    // 5th), so the totals are computed again.
    const std::pair days{Dates::wallTime(now, m_stores.clock.localZone()).date,
                         Dates::wallTime(now, Dates::newYork()).date};
    if (!m_closedTotals || m_closedTotals->days != days) {
        const PaperPositions& book = m_stores.positions;
        m_closedTotals = {days,
                          {m_stores.account.computeStats(book).realizedPL, book.realizedToday()},
                          m_stores.monitor.realizedPnLToday()};
    }
    return *m_closedTotals;
}

void PositionsRiskContent::display()
{
    const PaperPositions& book = m_stores.positions;
    const PaperAccount::Values& account = m_stores.account.values();
    const ClosedTotals& closed = closedTotals();
    const auto rows = PositionRow::listOf(book.openPositions(), book.livePrices(), m_stores.clock.now());
    // Comes before the exposure, which takes its equity from this summary.
    const auto summary = PositionSummary::of(rows, account, closed.book);

    m_summary->display(summary);
    displayTable(rows);
    m_actions->display(rows, m_selectedId);
    // The daily loss limit comes from the monitor, so it is set against the monitor's own realized
    // figure and not the book's.
    m_exposure->display(
        PositionExposure::of(rows, {.equity = summary.currentEquity,
                                    .riskPerTradePct = account.riskPerTradePct,
                                    .maxDailyLossDollars = m_stores.monitor.riskLimits().maxDailyLossDollars,
                                    .realizedToday = closed.monitorToday}));
    m_profile->display(rows);
}

void PositionsRiskContent::displayTable(const QList<PositionRow>& rows)
{
    // Counts over all rows, whatever tab is chosen. Three calls and two puts read "All (5)",
    // "Calls (3)" and "Puts (2)" on every tab.
    const auto count = [&rows](Filter filter) { return PositionRow::filtered(rows, filter).size(); };
    m_positions->setTitle(qformat("Positions ({})", rows.size()));
    m_filter->setOptions({{Filter::all, qformat("All ({})", rows.size())},
                          {Filter::calls, qformat("Calls ({})", count(Filter::calls))},
                          {Filter::puts, qformat("Puts ({})", count(Filter::puts))}});
    m_table->setRows(PositionRow::filtered(rows, m_filter->value()));
    // Without a selection the first open position is highlighted, but m_selectedId stays unset, so
    // the highlight follows whichever row comes first. The isEmpty() test keeps first() from being
    // called on an empty list.
    m_table->setSelected(m_selectedId || rows.isEmpty() ? m_selectedId : rows.first().p.id);

    // A poll that failed has a time too, which says nothing of the marks.
    const auto& lastTick = m_stores.positions.lastTickAt();
    const PriceHealth& health = m_prices->health();
    // A warning takes precedence and shows the health's activity instead of a time. Otherwise the
    // last tick's local time appears, or nothing before the first tick.
    if (!health.warning.isEmpty())
        m_marks->set(u"Marks "_s + health.activity, Theme::warning);
    else
        m_marks->set(lastTick ? u"Marks "_s + Fmt::clock(*lastTick, m_stores.clock.localZone()) : QString(),
                     Theme::muted);
    m_footnote->setVisible(m_table->rowCount() > 0 || lastTick);
}

// The selection is not among the watched sources, so it has to redraw the page itself. Both the
// table and the actions panel come through here.
void PositionsRiskContent::select(const QUuid& id)
{
    m_selectedId = id;
    display();
}

} // namespace corvantine
