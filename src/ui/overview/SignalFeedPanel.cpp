/*
 * Puts three tables behind one row of tabs. The signals table is made with the panel and gets its
 * rows and its selection from outside, through setFeed(). The tables of trades and of blocks come
 * from the function that showTab() gives to the Switcher, and refill themselves by watching their
 * stores. Picking a signal only reports its id through onSelect.
 */
#include "ui/overview/SignalFeedPanel.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "desk/Fmt.h"
#include "desk/OverviewFigures.h"
#include "desk/Stores.h"
#include "trading/PaperPositions.h"
#include "ui/kit/Kit.h"

namespace corvantine {
namespace {

constexpr int feedHeight = 232;
constexpr int feedRowHeight = 34;

Cell timeCell(const QDateTime& time, const Clock& clock)
{
    return Cell(Fmt::clock(time, clock.localZone()), Tone::secondary).mono();
}

Table<FeedSignal>* signalsTable(const Clock& clock, const std::function<void(const QUuid&)>& onSelect)
{
    using Signal = const FeedSignal&;
    const auto side = [](Signal signal) {
        return signal.isCall() ? Cell::pill(u"CALL"_s, Tone::positive, 44) : Cell::pill(u"PUT"_s, Tone::negative, 44);
    };
    // A signal that is not actionable gets an empty list of cells, and so no button.
    const auto trade = [onSelect](Signal signal) {
        // Copies the id and the callback rather than referring to the signal, so the action does
        // not depend on a row that setFeed() may have replaced.
        const auto select = [onSelect, id = signal.id] { onSelect(id); };
        return signal.actionable ? Cells(Cell::button(u"Trade"_s, select, Icon::play)) : Cells();
    };
    auto* table = new Table<FeedSignal>(
        {.name = u"Signals"_s,
         .emptyText = u"No signals yet. Turn the bot on or run the scanner from Signals."_s,
         .rowHeight = feedRowHeight,
         .clock = &clock},
        &FeedSignal::id,
        {{u"Time"_s, 62, [&clock](Signal signal) { return timeCell(signal.time, clock); }},
         {u"Ticker"_s, 46, [](Signal signal) { return Cell(signal.ticker).strong(); }},
         {u"Contract"_s, 96, [](Signal signal) { return Cell(signal.contract()); }},
         {u"Type"_s, 45, side},
         {u"Entry"_s, 38, [](Signal signal) { return Cell(Fmt::price(signal.entry)).mono(); }, Qt::AlignRight},
         {u"Confidence"_s, 104, [](Signal signal) { return Cell::confidence(signal.confidence); }, Qt::AlignHCenter},
         {u"Source"_s, 86, [](Signal signal) { return Cell(signal.source, Tone::secondary); }},
         {u"Status"_s, 62, [](Signal signal) { return Cell::pill(signal.status.text, signal.status.tone); }},
         {{}, 72, trade, Qt::AlignRight}});
    // Selecting a row has the same effect as pressing its Trade button: the id is handed over, and
    // no order is placed here.
    table->onSelect([onSelect](Signal signal) { onSelect(signal.id); });
    return table;
}

// The table sits in a pane that carries its two watchers, one for a change in the positions and
// one for a change in prices. Both the book and the clock are held by reference and must outlive
// the widget.
QWidget* tradesTable(PaperPositions& book, const Clock& clock)
{
    using Trade = const PaperPosition&;
    const auto opened = [&clock](Trade trade) {
        return Cell(Dates::format(trade.createdAt, clock.localZone(), u"MMM d HH:mm"), Tone::secondary).mono();
    };
    const auto contract = [](Trade trade) {
        return Cell(Fmt::contract(trade.expiration, trade.strike, toText(trade.optionType)));
    };
    // An open trade is valued at the book's current mid, a closed one at what it realized. The mid
    // is looked up when the cell is made, not stored in the row, so it follows the market without
    // new rows.
    const auto profit = [&book](Trade trade) {
        const auto dollars = trade.isOpen() ? trade.unrealizedPLDollars(book.midOf(trade)) : trade.realizedPLDollars();
        return Cell(OverviewFigures::profit(dollars)).mono();
    };
    const auto status = [](Trade trade) {
        Cells pills = trade.isOpen() ? Cell::pill(u"Open"_s, Tone::positive) : Cell::pill(u"Closed"_s, Tone::muted);
        // Added beside the first pill, so an open trade linked to a live account reads both Open
        // and Live.
        if (trade.liveAccount)
            pills.append(Cell::pill(u"Live"_s, Tone::negative));
        return pills;
    };
    auto* table = new Table<PaperPosition>(
        {.name = u"Trades"_s, .emptyText = u"No trades yet."_s, .spacing = 16}, &PaperPosition::id,
        {{u"Opened"_s, 104, opened},
         {u"Ticker"_s, 56, [](Trade trade) { return Cell(trade.ticker).strong(); }},
         {u"Contract"_s, 110, contract},
         {u"Qty"_s, 34, [](Trade trade) { return Cell(qformat("{}", trade.quantity)).mono(); }, Qt::AlignRight},
         {u"Entry"_s, 54, [](Trade trade) { return Cell(Fmt::price(trade.weightedAvgEntry())).mono(); },
          Qt::AlignRight},
         {u"P&L"_s, 100, profit, Qt::AlignRight},
         {u"Status"_s, 104, status}});

    auto* pane = new Pane(table);
    pane->watch({&book}, [table, &book] { table->setRows(OverviewFigures::newestTrades(book.positions())); });
    // A price tick changes no trade in the list, so a repaint is enough and the rows are left
    // alone. The update goes to the viewport because that is where a scroll area paints its
    // contents.
    pane->watch({{&book, &PaperPositions::pricesChanged}}, [table] { table->viewport()->update(); });
    return pane;
}

QWidget* blocksTable(DiscordMonitor& monitor, const Clock& clock)
{
    using Block = DiscordMonitor::GateLogEntry;
    auto* table = new Table<Block>(
        {.name = u"Risk-gate blocks"_s, .emptyText = u"No risk-gate blocks."_s, .spacing = 10, .showsHead = false},
        &Block::id,
        {{{}, 16, [](const Block&) { return Cell::icon(Icon::warningFill, Tone::warning); }},
         {u"Time"_s, 70, [&clock](const Block& block) { return timeCell(block.at, clock); }},
         {u"Ticker"_s, 60, [](const Block& block) { return Cell(block.ticker).strong(); }},
         {u"Reason"_s, 0, [](const Block& block) { return Cell(block.reason, Tone::secondary); }}});

    auto* pane = new Pane(table);
    // The row type is the log's general entry, so gateBlocks() picks out what belongs in this
    // table before the rows are set.
    pane->watch({&monitor}, [table, &monitor] { table->setRows(OverviewFigures::gateBlocks(monitor.gateLog())); });
    return pane;
}

} // namespace

SignalFeedPanel::SignalFeedPanel(const Stores& stores, const std::function<void(const QUuid&)>& onSelect)
    : DeskPanel(u"Live Signal Feed"_s, Icon::broadcast)
    , m_stores(stores)
    , m_signals(signalsTable(stores.clock, onSelect))
{
    auto* connection = new StatusPill;
    setLeading(connection);
    setTrailing(new PillTabs<Tab>(
        {{Tab::all, u"All Signals"_s}, {Tab::trades, u"My Trades"_s}, {Tab::alerts, u"Alerts"_s}},
        [this](Tab tab) { showTab(tab); }, PillStrip::compact));
    setContent(withHeight(feedHeight, m_tables));
    // Gives the switcher its first view. The signals table is ready by now, having been made in
    // the initializer list.
    showTab(Tab::all);

    watch({&stores.monitor}, [this, connection] {
        // Only the ready state counts as live; every other state of the monitor reads as offline.
        const bool live = m_stores.monitor.state() == DiscordMonitor::State::ready;
        connection->set(live ? u"● Live"_s : u"○ Offline"_s, live ? Tone::positive : Tone::muted);
    });
}

void SignalFeedPanel::setFeed(const QList<FeedSignal>& feed, const std::optional<FeedSignal>& selected)
{
    m_signals->setRows(feed);
    // Set after the rows, so that the key refers to the new feed. Without a selected signal,
    // nullopt is passed to say that no row is selected.
    m_signals->setSelected(selected ? std::optional<RowKey>(selected->id) : std::nullopt);
}

void SignalFeedPanel::setShort(bool isShort)
{
    // The short height is 232 - 34 = 198. It is worked out from the full height each time, so
    // repeated calls do not shrink the feed further. The signals table uses the same feedRowHeight
    // for its rows, which makes the difference one row.
    m_tables->setFixedHeight(isShort ? feedHeight - feedRowHeight : feedHeight);
}

void SignalFeedPanel::showTab(Tab tab)
{
    // Passing a function instead of a widget leaves it to the Switcher when to build a table. The
    // return type has to be spelled out, since the branches yield pointers of different types.
    m_tables->display(tab, [this, tab]() -> QWidget* {
        switch (tab) {
        case Tab::trades: return tradesTable(m_stores.positions, m_stores.clock);
        case Tab::alerts: return blocksTable(m_stores.monitor, m_stores.clock);
        // The signals table is returned rather than built, as setFeed() writes to this one table
        // whichever tab is showing.
        case Tab::all: break;
        }
        return m_signals;
    });
}

} // namespace corvantine
