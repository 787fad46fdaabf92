/*
 * Shows the book's automatic actions in a table, under a bar with their count and a button that
 * clears them. A free function describes the columns, each with a small function that turns an
 * entry into a cell. The view's watcher supplies the rows, and the clear button touches just the
 * book, leaving the widgets to be refreshed by that watcher.
 */
#include "ui/dashboard/AutoTradeLogView.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "desk/DashboardFigures.h"
#include "desk/Fmt.h"
#include "desk/Stores.h"
#include "trading/PaperPositions.h"
#include "ui/kit/Kit.h"

namespace corvantine {
namespace {

Table<AutoTradeLogEntry>* autoLogTable()
{
    using Entry = AutoTradeLogEntry;
    // Times are given for New York, whatever the computer's own zone: an entry made on January 5
    // at 14:30:05 UTC reads Jan 5 09:30:05.
    const auto time = [](const Entry& entry) {
        return Cell(Dates::format(entry.timestamp, Dates::newYork(), u"MMM d HH:mm:ss")).font(Font::meta.tabular());
    };
    const auto action = [](const Entry& entry) {
        return Cell::chip(entry.action, DashboardFigures::actionTone(entry.action), ChipStyle::badge(0.7, Theme::text));
    };
    // The test asks whether there is a price, not whether it is zero: no price gives a dash, 0
    // gives 0.00 and 3.456 gives 3.46.
    const auto price = [](const Entry& entry) {
        return Cell(entry.price ? qformat("{:.2f}", *entry.price) : Fmt::dash).font(Font::mono(11).medium());
    };

    return new Table<Entry>(
        {.name = u"Auto trade log"_s,
         .emptyText =
             u"No automatic actions yet. Toggle Auto Paper Buy in the scanner, or enable Auto Manage on an open position."_s,
         .look = TableLook::ledger,
         .rowHeight = 36},
        &Entry::id,
        {
            {u"Time"_s, 110, time},
            {u"Action"_s, 100, action},
            {u"Ticker"_s, 56, [](const Entry& entry) { return Cell(entry.ticker).font(Font::meta.medium()); }},
            {u"Contract"_s, 220,
             [](const Entry& entry) { return Cell(entry.contractSymbol).font(Font::mono(11)).cutInMiddle(); }},
            {u"Price"_s, 70, price, Qt::AlignRight},
            {u"Reason"_s, 0, [](const Entry& entry) { return Cell(entry.reason).font(Font::meta).wrapped(); }},
        });
}

} // namespace

AutoTradeLogView::AutoTradeLogView(const Stores& stores)
{
    PaperPositions& book = stores.positions;
    auto* count = new Label({}, Font::mono(11), Theme::secondary);
    auto* clear = new TintedButton(
        u"Clear Log"_s, [&book] { book.clearLog(); }, Icon::trash);
    auto* table = autoLogTable();
    auto* topBar = new Pane(Row{{.padding = {16, 12}},
                                Column{{.spacing = 2}, new Label(u"Auto trade log"_s, Font::title), count},
                                Spacer{},
                                clear},
                            Theme::deep);

    setBackground(Theme::page);
    setContent(Column{{.spacing = 0}, topBar, grow(table)});

    watch({&book}, [=, &book] {
        count->setText(qformat("{} entries · paper trading only", book.autoLog().size()));
        clear->setEnabled(!book.autoLog().isEmpty());
        // Nothing is sorted here, so the rows are handed over in the order in which the book keeps
        // its log.
        table->setRows(book.autoLog());
    });
}

} // namespace corvantine
