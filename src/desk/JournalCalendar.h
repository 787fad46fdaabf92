#pragma once

#include "desk/JournalTrades.h"

namespace corvantine::Journal {

/// Green includes a day that broke even; `opened` is one with entries and no exits.
enum class DayActivity { none, opened, green, red };

/// The current month, in the trader's own zone.
struct ActivityCalendar {
    /// "December 2026".
    QString month;
    /// The empty cells before the 1st, in a week that starts on Sunday.
    int leadingBlanks = 0;
    QList<DayActivity> days;
    /// The day of the month.
    int today = 0;

    QString tradingDays;
    QString greenDays;
    QString streak;
    QString closedThisMonth;
    QString tradesPerDay;
};

/// The days are those of the whole book. Only the count of closed trades, and so the average, is of `inRange`.
ActivityCalendar activityCalendar(const Trades& inRange, const QList<PaperPosition>& positions, const QDateTime& now,
                                  const QTimeZone& zone);

} // namespace corvantine::Journal
