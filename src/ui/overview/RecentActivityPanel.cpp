/*
 * Merges the positions, the detected signals, the gate log and the executor's log into one table,
 * narrowed by the chosen tab. A change in the stores and a click on a tab both lead to the same
 * refresh, which builds the rows afresh from the current state. The columns only format an item;
 * picking and ordering the items is left to ActivityItem::newest.
 */
#include "ui/overview/RecentActivityPanel.h"

#include "desk/ActivityItem.h"
#include "desk/Fmt.h"
#include "desk/OverviewFigures.h"
#include "desk/Stores.h"
#include "trading/PaperPositions.h"
#include "ui/kit/Kit.h"
#include "ui/kit/Paint.h"

namespace corvantine {
namespace {

/// A link whose arrow follows its text.
class OnwardLink : public Button
{
public:
    OnwardLink(const QString& label, Action onClick)
        : Button(label, ButtonStyle::plain(Theme::text, Font::body), std::move(onClick), Icon::arrowRight)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Takes over the drawing of the whole label, so the text and the arrow are both placed here,
    // inside the button's rectangle less the style's padding at left and right.
    void paintLabel(QPainter& painter) override
    {
        const ButtonStyle& look = buttonStyle();
        const QRect room = rect() - QMargins(look.padding, 0, look.padding, 0);
        const int side = look.font.size;
        Paint::text(painter, room, label(), look.font, look.color);
        // Cutting all but `side` from the left leaves a strip at the right edge: in a room 100
        // wide with a font size of 13, the margin is 87 and the arrow gets the last 13 pixels.
        Paint::icon(painter, room - QMargins(room.width() - side, 0, 0, 0), symbol(), side, look.color);
    }
};

Cell kindIcon(ActivityItem::Kind kind)
{
    switch (kind) {
    case ActivityItem::Kind::signal: return Cell::icon(Icon::broadcast, Tone::secondary);
    case ActivityItem::Kind::execution: return Cell::icon(Icon::layers, Tone::secondary);
    case ActivityItem::Kind::exit: return Cell::icon(Icon::swap, Tone::secondary);
    case ActivityItem::Kind::order: return Cell::icon(Icon::send, Tone::secondary);
    // Leaves the switch for the warning icon below, which also serves a value outside the listed
    // ones, so every path returns a cell.
    case ActivityItem::Kind::alert: break;
    }
    return Cell::icon(Icon::warning, Tone::warning);
}

Table<ActivityItem>* activityTable(const Clock& clock)
{
    using Item = const ActivityItem&;
    // The clock is held by reference and read whenever a cell is made, so it must outlive the
    // table.
    const auto time = [&clock](Item item) {
        return Cell(Fmt::clock(item.time, clock.localZone()), Tone::secondary).mono();
    };
    return new Table<ActivityItem>(
        {.name = u"Activity"_s,
         .emptyText = u"Nothing yet today."_s,
         .rowHeight = 30,
         .spacing = 10,
         .maxRows = ActivityItem::maxShown},
        &ActivityItem::id,
        {{u"Time"_s, 72, time},
         {u"Type"_s, 96,
          [](Item item) {
              return Cells{kindIcon(item.kind), Cell(toText(item.kind))};
          }},
         {u"Details"_s, 0, [](Item item) { return Cell(item.details); }},
         {u"Status"_s, 72, [](Item item) { return Cell::pill(item.status.text, item.status.tone); }},
         {u"P&L"_s, 90, [](Item item) { return Cell(OverviewFigures::profit(item.pl)).mono(); }},
         {u"Notes"_s, 0, [](Item item) { return Cell(item.note.simplified(), Tone::secondary); }}});
}

} // namespace

RecentActivityPanel::RecentActivityPanel(const Stores& stores, Action viewJournal)
    : DeskPanel(u"Recent Activity"_s, Icon::clock)
{
    using Filter = ActivityItem::Filter;
    auto* tabs = new PillTabs<Filter>(
        {{Filter::all, u"All"_s},
         {Filter::executions, u"Executions"_s},
         {Filter::signals, u"Signals"_s},
         {Filter::orders, u"Orders"_s},
         {Filter::alerts, u"Alerts"_s}},
        [this](Filter) { refresh(); }, PillStrip::compact);
    auto* table = activityTable(stores.clock);
    setLeading(tabs);
    setTrailing(new OnwardLink(u"View Journal"_s, std::move(viewJournal)));
    setContent(table);

    // The tab is read when the refresh runs, which is why the callback of the tabs can ignore its
    // argument.
    watch({&stores.positions, &stores.monitor, &stores.executor}, [tabs, table, &stores] {
        const ActivityItem::Sources sources{stores.positions.positions(), stores.monitor.detected(),
                                            stores.monitor.gateLog(), stores.executor.log()};
        table->setRows(ActivityItem::newest(sources, tabs->value()));
    });
}

} // namespace corvantine
