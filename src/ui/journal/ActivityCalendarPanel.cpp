/*
 * Paints a month as a grid of coloured day cells and lists its counts beside it. The panel's
 * display() passes the calendar to MonthGrid, which keeps a copy, sizes itself to the month's rows
 * and repaints. Sizing and painting both go through calendarCell(), so the widget's bounds follow
 * the cells.
 */
#include "ui/journal/ActivityCalendarPanel.h"

#include "core/Text.h"
#include "ui/kit/Paint.h"

#include <QPainter>

namespace corvantine {
namespace {

using Journal::DayActivity;

constexpr std::array weekdayNames{u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
constexpr int daysInWeek = weekdayNames.size();

/// Counted row by row, from the first weekday name.
QRect calendarCell(int place)
{
    // A column takes 28 + 3 = 31 pixels and a row 20 + 3 = 23. Place 10 is column 3 of row 1, both
    // counted from 0, so its corner is at (93, 23).
    constexpr QSize size(28, 20);
    constexpr int gap = 3;
    return {QPoint(place % daysInWeek * (size.width() + gap), place / daysInWeek * (size.height() + gap)), size};
}

Ink dayFill(DayActivity activity)
{
    // With no default case, the compiler can warn about an activity that is not handled. A day
    // with none leaves the switch and gets the neutral fill.
    switch (activity) {
    case DayActivity::green: return Theme::positive.faded(0.35);
    case DayActivity::red: return Theme::negative.faded(0.35);
    case DayActivity::opened: return Theme::accent.faded(0.3);
    case DayActivity::none: break;
    }
    return Theme::raised.faded(0.6);
}

ValueLine* calStat(const QString& label)
{
    return new ValueLine(label, {.valueFont = Font::mono(12).semibold()});
}

} // namespace

class ActivityCalendarPanel::MonthGrid : public QWidget
{
public:
    void display(const Journal::ActivityCalendar& calendar)
    {
        m_calendar = calendar;
        setAccessibleName(calendar.month);
        // QRect::right() and bottom() give the last pixel inside, hence the + 1. The width is 6 ×
        // 31 + 28 = 214. The height follows the last day: 31 days after 3 blanks end at place 40,
        // in row 5, which gives 5 × 23 + 20 = 135.
        setFixedSize(calendarCell(daysInWeek - 1).right() + 1,
                     cellOf(static_cast<int>(calendar.days.size())).bottom() + 1);
        // A month with as many rows as the one before leaves the size unchanged, so the repaint
        // has to be asked for.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The names fill places 0 to 6, the row that cellOf() skips.
        for (int place = 0; const char16_t* name : weekdayNames)
            Paint::text(painter, calendarCell(place++), QString::fromUtf16(name), Font::meta, Theme::secondary,
                        Qt::AlignHCenter);
        for (int day = 1; day <= m_calendar.days.size(); ++day) {
            const DayActivity activity = m_calendar.days.at(day - 1);
            Paint::box(painter, cellOf(day), 4, dayFill(activity),
                       day == m_calendar.today ? Theme::positive : Theme::clear);
            Paint::text(painter, cellOf(day), qformat("{}", day), Font::meta.medium(),
                        activity == DayActivity::none ? Theme::muted : Theme::text, Qt::AlignHCenter);
        }
    }

private:
    // Days count from 1. With 3 leading blanks, day 1 lands on place 7 + 3 + 1 - 1 = 10, under
    // Wed.
    QRect cellOf(int day) const { return calendarCell(daysInWeek + m_calendar.leadingBlanks + day - 1); }

    Journal::ActivityCalendar m_calendar;
};

ActivityCalendarPanel::ActivityCalendarPanel()
    : DeskPanel(u"Trading Activity"_s, Icon::calendar)
    , m_grid(new MonthGrid)
    , m_tradingDays(calStat(u"Trading days"_s))
    , m_greenDays(calStat(u"Green days"_s))
    , m_streak(calStat(u"Current streak"_s))
    , m_closed(calStat(u"Closed this month"_s))
    , m_perDay(calStat(u"Avg trades / day"_s))
{
    setContent(
        Row{{.spacing = 18, .align = Align::top},
            m_grid,
            Column{{.spacing = 11, .padding = {0, 2}}, m_tradingDays, m_greenDays, m_streak, m_closed, m_perDay}});
}

void ActivityCalendarPanel::display(const Journal::ActivityCalendar& calendar)
{
    setSubtitle(calendar.month);
    m_grid->display(calendar);
    m_tradingDays->set(calendar.tradingDays);
    m_greenDays->set(calendar.greenDays, Theme::positive);
    m_streak->set(calendar.streak, Theme::positive);
    m_closed->set(calendar.closedThisMonth);
    m_perDay->set(calendar.tradesPerDay);
}

} // namespace corvantine
