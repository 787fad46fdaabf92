/*
 * Shows the executor's order log as a table inside a panel. Small functions turn an entry into the
 * cell of a column, and one watch callback refills the subtitle and all rows from the log. Nothing
 * is kept between updates, so the log stays the only source.
 */
#include "ui/shell/BrokerOrdersView.h"

#include "core/Text.h"
#include "desk/Fmt.h"
#include "desk/ShellText.h"
#include "ui/kit/Kit.h"

namespace corvantine {

BrokerOrdersView::BrokerOrdersView(LiveOrderExecutor& executor, const Clock& clock)
{
    using Entry = LiveOrderExecutor::LogEntry;
    // The zone is read once, when the view is built, and copied into the function.
    const auto time = [zone = clock.localZone()](const Entry& entry) {
        return Cell(Fmt::shortDay(entry.at, zone) + u' ' + Fmt::clock(entry.at, zone), Theme::secondary).mono();
    };
    const auto side = [](const Entry& entry) {
        // The comparison is exact: any side other than "BUY" gets the negative colour.
        return Cell(entry.side, entry.side == u"BUY" ? Theme::positive : Theme::negative).strong();
    };
    const auto status = [](const Entry& entry) {
        return entry.ok ? Cell::pill(u"OK"_s, Theme::positive) : Cell::pill(u"Failed"_s, Theme::negative);
    };
    auto* table = new Table<Entry>(
        {.name = u"Order log"_s,
         .emptyText = u"No broker orders yet. Orders appear here when the mode is Dry run or Live."_s},
        &Entry::id,
        {{u"Time"_s, 140, time},
         {u"Mode"_s, 80, [](const Entry& entry) { return Cell(entry.mode, Theme::secondary); }},
         {u"Side"_s, 60, side},
         {u"Symbol"_s, 220, [](const Entry& entry) { return Cell(entry.symbol).mono(); }},
         {u"Qty"_s, 50, [](const Entry& entry) { return Cell(qformat("{}", entry.quantity)).mono(); }, Qt::AlignRight},
         {u"Price"_s, 80, [](const Entry& entry) { return Cell(Fmt::price(entry.price)).mono(); }, Qt::AlignRight},
         {u"Status"_s, 80, status},
         {u"Detail"_s, 0, [](const Entry& entry) { return Cell(entry.detail, Theme::secondary); }}});
    auto* panel = (new DeskPanel(u"Order log"_s, Icon::layers))->setContent(grow(table));
    setContent(Column{{.padding = 20}, grow(panel)});

    watch({&executor}, [table, panel, &executor] {
        const QList<Entry>& log = executor.log();
        // Counts only the entries for which isOrder holds, so the number can be lower than that of
        // the rows: five entries with three orders read "3 orders".
        panel->setSubtitle(qformat("{} orders · mode {}", std::ranges::count_if(log, &Entry::isOrder),
                                   ShellText::modeWord(executor.mode())));
        // Rows run from the back of the log to its front, so entries 1, 2, 3 appear as 3, 2, 1.
        table->setRows({log.rbegin(), log.rend()});
    });
}

} // namespace corvantine
