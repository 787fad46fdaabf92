/*
 * Builds the month grid and its figures from the book of positions. The positions are first folded
 * into one map from day to realized result; the cell colours, the day counts and the streak all
 * read that map, so they agree on what an active day is. The count of closed trades comes from the
 * already filtered trades instead, by comparing exit instants with the month's bounds in the same
 * zone.
 */
#include "desk/JournalCalendar.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "desk/Fmt.h"

#include <QHash>

namespace corvantine::Journal {
namespace {

/// Every day on which a position was opened or closed, with what was realized if one was closed.
using ActiveDays = QHash<QDate, std::optional<double>>;

ActiveDays activeDays(const QList<PaperPosition>& positions, const QTimeZone& zone)
{
    ActiveDays days;
    for (const PaperPosition& position : positions) {
        // Inserts only when the day is absent: a plain insert would wipe out a result already
        // summed from another position's exit on that day.
        if (const QDate opened = Dates::wallTime(position.createdAt, zone).date; !days.contains(opened))
            days.insert(opened, std::nullopt);
        if (const auto pl = position.realizedPLDollars(); pl && position.exitedAt && !position.isOpen()) {
            std::optional<double>& realized = days[Dates::wallTime(*position.exitedAt, zone).date];
            realized = realized.value_or(0) + *pl;
        }
    }
    return days;
}

DayActivity activityOn(QDate day, const ActiveDays& days)
{
    if (const std::optional<double> realized = days.value(day))
        return *realized >= 0 ? DayActivity::green : DayActivity::red;
    // A day missing from the map and a day with entries alone both yield nullopt above; contains()
    // tells them apart.
    return days.contains(day) ? DayActivity::opened : DayActivity::none;
}

/// An idle weekend does not break a streak, but an idle today does.
int streakUpTo(QDate today, const ActiveDays& days)
{
    int count = 0;
    // From an active Monday over an idle weekend to an active Friday this gives 2: idle weekend
    // days are passed over, not counted, and an idle Thursday then ends it.
    for (QDate day = today; days.contains(day) || (count > 0 && day.dayOfWeek() >= Qt::Saturday); day = day.addDays(-1))
        count += days.contains(day) ? 1 : 0;
    return count;
}

} // namespace

ActivityCalendar activityCalendar(const Trades& inRange, const QList<PaperPosition>& positions, const QDateTime& now,
                                  const QTimeZone& zone)
{
    const QDate today = Dates::wallTime(now, zone).date;
    const QDate first(today.year(), today.month(), 1);
    const QDate next = first.addMonths(1);
    const ActiveDays active = activeDays(positions, zone);

    QList<DayActivity> days;
    int tradingDays = 0;
    int greenDays = 0;
    for (QDate day = first; day < next; day = day.addDays(1)) {
        days.append(activityOn(day, active));
        tradingDays += active.contains(day) ? 1 : 0;
        greenDays += active.value(day).value_or(0) > 0 ? 1 : 0;
    }
    const QDateTime from = Dates::startOfDay(first, zone);
    const QDateTime to = Dates::startOfDay(next, zone);
    const auto closed =
        std::ranges::count_if(inRange, [&](const ClosedTrade& trade) { return trade.exit >= from && trade.exit < to; });
    const int streak = streakUpTo(today, active);

    // Qt numbers Monday 1 to Sunday 7, so the remainder gives 0 blanks for a month starting on
    // Sunday and 3 for Wednesday.
    return {.month = Dates::format(first, u"MMMM yyyy"),
            .leadingBlanks = first.dayOfWeek() % Qt::Sunday,
            .days = days,
            .today = today.day(),
            .tradingDays = qformat("{}", tradingDays),
            .greenDays = qformat("{}", greenDays),
            .streak = qformat("{} day{}", streak, streak == 1 ? "" : "s"),
            .closedThisMonth = qformat("{}", closed),
            .tradesPerDay = tradingDays > 0 ? qformat("{:.1f}", static_cast<double>(closed) / tradingDays) : Fmt::dash};
}

} // namespace corvantine::Journal
