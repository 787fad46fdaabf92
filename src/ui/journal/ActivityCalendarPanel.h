#pragma once

#include "desk/JournalCalendar.h"
#include "ui/kit/Kit.h"

namespace corvantine {

/// This month's days, coloured by what was traded on them, beside the month's counts.
class ActivityCalendarPanel : public DeskPanel
{
    Q_OBJECT

public:
    ActivityCalendarPanel();

    void display(const Journal::ActivityCalendar& calendar);

private:
    class MonthGrid;

    MonthGrid* m_grid;
    ValueLine* m_tradingDays;
    ValueLine* m_greenDays;
    ValueLine* m_streak;
    ValueLine* m_closed;
    ValueLine* m_perDay;
};

} // namespace corvantine
