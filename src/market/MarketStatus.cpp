/*
 * Places an instant on New York's wall clock, names the trading session it falls in and finds the
 * next open or close. A separate helper words the time left until then.
 */
#include "market/MarketStatus.h"

#include "core/Dates.h"
#include "core/Text.h"

namespace corvantine::MarketStatus {

namespace {

const QTime preMarketOpen(4, 0);
const QTime regularOpen(9, 30);
const QTime regularClose(16, 0);
const QTime afterHoursClose(20, 0);

bool isWeekend(QDate date)
{
    return date.dayOfWeek() >= Qt::Saturday;
}

QDateTime nextRegularOpen(const Dates::WallTime& after)
{
    // At 9:30 sharp today's open no longer counts as the next one. From Friday 17:00 the search
    // starts on Saturday and ends at Monday 9:30.
    QDate day = after.time < regularOpen ? after.date : after.date.addDays(1);
    while (isWeekend(day))
        day = day.addDays(1);
    return Dates::instantAt(day, regularOpen, Dates::newYork());
}

} // namespace

Snapshot current(const QDateTime& date)
{
    const Dates::WallTime wall = Dates::wallTime(date, Dates::newYork());
    // The end is excluded, so 16:00 sharp is already after-hours and no instant falls into two
    // sessions.
    const auto within = [&wall](QTime start, QTime end) { return wall.time >= start && wall.time < end; };

    // Must come first, because the tests below look only at the time of day.
    if (isWeekend(wall.date))
        return {Session::weekend, nextRegularOpen(wall), u"opens"_s};
    if (within(regularOpen, regularClose))
        return {Session::regular, Dates::instantAt(wall.date, regularClose, Dates::newYork()), u"closes"_s};
    if (within(preMarketOpen, regularOpen))
        return {Session::preMarket, nextRegularOpen(wall), u"opens"_s};
    return {within(regularClose, afterHoursClose) ? Session::afterHours : Session::closed, nextRegularOpen(wall),
            u"next open"_s};
}

QString formatRemaining(const QDateTime& from, const QDateTime& to)
{
    const qint64 seconds = std::max<qint64>(from.msecsTo(to) / 1000, 0);
    if (seconds < 60)
        return qformat("{}s", seconds);
    if (seconds < 3600)
        return qformat("{}m", seconds / 60);
    return qformat("{}h {}m", seconds / 3600, seconds % 3600 / 60);
}

} // namespace corvantine::MarketStatus
