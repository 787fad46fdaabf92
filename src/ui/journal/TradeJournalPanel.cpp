/*
 * Shows the closed trades of a period in a table that a search field narrows. display() takes the
 * trades, wraps them in m_trades and calls filter(); each edit in the field calls filter() too.
 * The rows are set in filter() alone, so new trades and new search text take the same path.
 */
#include "ui/journal/TradeJournalPanel.h"

#include "core/Clock.h"
#include "core/Text.h"
#include "desk/Fmt.h"

namespace corvantine {
namespace {

using Journal::ClosedTrade;

// The date column keeps a reference to the clock, so the clock has to outlive the table. It asks
// for the zone each time it makes a cell.
QList<Table<ClosedTrade>::Col> tradeColumns(const Clock& clock)
{
    return {
        {u"Date"_s, 92,
         [&clock](const ClosedTrade& trade) {
             return Cell(Fmt::longDay(trade.exit, clock.localZone()), Tone::secondary);
         }},
        {u"Ticker"_s, 56, [](const ClosedTrade& trade) { return Cell(trade.p->ticker).strong(); }},
        {u"Setup"_s, 86,
         [](const ClosedTrade& trade) {
             return Cell::pill(toText(trade.p->strategy()), Journal::setupColor(trade.p->strategy()));
         }},
        {u"Contract"_s, 104,
         [](const ClosedTrade& trade) {
             return Cell(Fmt::contract(trade.p->expiration, trade.p->strike, toText(trade.p->optionType)));
         }},
        {u"Entry → Exit"_s, 100, [](const ClosedTrade& trade) { return Cell(Journal::entryToExit(trade)).mono(); }},
        {u"Hold"_s, 56,
         [](const ClosedTrade& trade) { return Cell(Journal::holdText(trade.holdSeconds()), Tone::secondary).mono(); }},
        {u"Notes"_s, 0, [](const ClosedTrade& trade) { return Cell(Journal::tradeNote(trade), Tone::secondary); }},
        {u"Source"_s, 64,
         [](const ClosedTrade& trade) {
             const TonedText source = Journal::tradeSource(trade);
             return Cell::pill(source.text, source.tone);
         }},
        {u"Outcome"_s, 160, [](const ClosedTrade& trade) { return Cell(Journal::tradeOutcome(trade)).mono(); },
         Qt::AlignRight},
    };
}

} // namespace

TradeJournalPanel::TradeJournalPanel(const Clock& clock)
    : DeskPanel(u"Trade Journal"_s, Icon::list)
    , m_search(new TextField(u"Search trades"_s,
                             {.placeholder = u"Search trades, notes, setups…"_s, .width = 260, .icon = Icon::search}))
    , m_table(new Table<ClosedTrade>({.name = u"Closed trades"_s}, &ClosedTrade::id, tradeColumns(clock)))
{
    // The height does not follow the rows, or the page would move under the search field at each keystroke.
    m_table->setMinimumHeight(220);
    setTrailing(m_search->onEdit([this](const QString&) { filter(); }));
    setContent(m_table);
}

void TradeJournalPanel::display(const Journal::Trades& trades)
{
    // Counts the whole period, not the matches: with 12 trades and a search that finds 3, it still
    // says 12.
    setSubtitle(qformat("({} Trades)", trades.size()));
    // When there are trades, an empty table can only come from the search, so the text is settled
    // here and filter() leaves it alone.
    m_table->setEmptyText(trades.isEmpty() ? u"No closed trades in this range."_s : u"No matches."_s);
    m_trades = Journal::TradeSearch(trades);
    // The field keeps its text when new trades come in, so they are searched at once.
    filter();
}

void TradeJournalPanel::filter()
{
    m_table->setRows(m_trades.matching(m_search->text()));
}

} // namespace corvantine
