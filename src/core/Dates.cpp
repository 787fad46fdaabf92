/*
 * Converts between UTC instants, wall times in a named zone, and their texts. Most of it works on
 * plain milliseconds since 1970: a wall time is counted as if it were UTC, and the zone's offset
 * is added or taken away around that count. Offsets come from a cache by zone and UTC day, which
 * keeps repeated conversions quick. The parsers check the shape of a text against a mask before
 * they read digits from it, and return nothing for text that does not fit.
 */
#include "core/Dates.h"

#include "core/Text.h"

#include <QHash>
#include <QLocale>

namespace corvantine::Dates {
namespace {

constexpr qint64 msPerDay = 86'400'000;
constexpr qint64 julianDayOfEpoch = 2'440'588;

QDateTime fromMs(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

qint64 dayOf(qint64 ms)
{
    // Rounds down, where plain division would cut toward zero: -1 ms belongs to day -1, not to day
    // 0.
    return ms / msPerDay - (ms % msPerDay < 0 ? 1 : 0);
}

WallTime split(qint64 ms)
{
    const qint64 day = dayOf(ms);
    return {QDate::fromJulianDay(julianDayOfEpoch + day),
            QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms - day * msPerDay))};
}

qint64 join(QDate date, QTime time)
{
    return (date.toJulianDay() - julianDayOfEpoch) * msPerDay + time.msecsSinceStartOfDay();
}

/// QTimeZone needs microseconds for each look-up, so the offset is kept for every day on which it does not change.
qint64 offsetMs(qint64 ms, const QTimeZone& zone)
{
    // One cache for each thread, so no lock is needed. An empty value marks a day on which the
    // offset changes.
    thread_local QHash<std::pair<QByteArray, qint64>, std::optional<int>> steadyOffsets;
    const qint64 day = dayOf(ms);
    const std::pair key{zone.id(), day};
    auto known = steadyOffsets.constFind(key);
    if (known == steadyOffsets.cend()) {
        // Compares the first and last millisecond of the UTC day. For New York on 2025-03-09 they
        // give -18,000 and -14,400 seconds, so that day is marked as changing and each look-up
        // asks the zone.
        const int first = zone.offsetFromUtc(fromMs(day * msPerDay));
        const int last = zone.offsetFromUtc(fromMs((day + 1) * msPerDay - 1));
        known = steadyOffsets.insert(key, first == last ? std::optional(first) : std::nullopt);
    }
    return 1000LL * (*known ? **known : zone.offsetFromUtc(fromMs(ms)));
}

/// True when `text` has the shape of `mask`, in which 9 stands for a digit.
bool fits(QStringView text, QStringView mask)
{
    // Lengths must match too, and only ASCII digits pass, which digitsAt() relies on because it
    // checks nothing itself.
    return std::equal(text.begin(), text.end(), mask.begin(), mask.end(),
                      [](QChar c, QChar m) { return m == u'9' ? c >= u'0' && c <= u'9' : c == m; });
}

int digitsAt(QStringView text, qsizetype at, qsizetype count)
{
    int value = 0;
    for (const QChar c : text.sliced(at, count))
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

} // namespace

const QTimeZone& newYork()
{
    static const QTimeZone zone("America/New_York");
    return zone;
}

WallTime wallTime(const QDateTime& instant, const QTimeZone& zone)
{
    const qint64 ms = instant.toMSecsSinceEpoch();
    // 14:30 UTC in a New York January has an offset of -5 hours, so the shifted count splits into
    // 09:30.
    return split(ms + offsetMs(ms, zone));
}

QDateTime instantAt(QDate date, QTime time, const QTimeZone& zone)
{
    const qint64 wall = join(date, time);
    // Tries the offsets in force a day earlier and a day later, and takes the later one only if it
    // alone is consistent. In New York, 01:30 on 2025-11-02 occurs twice; the earlier offset, -4
    // hours, fits and gives the first, 05:30 UTC. On 2025-03-09, 02:30 does not exist and neither
    // fits, so -5 hours gives 07:30 UTC, which is 03:30 on the wall.
    const qint64 before = offsetMs(wall - msPerDay, zone);
    const qint64 after = offsetMs(wall + msPerDay, zone);
    const bool onlyAfterFits = offsetMs(wall - before, zone) != before && offsetMs(wall - after, zone) == after;
    return fromMs(wall - (onlyAfterFits ? after : before));
}

QDateTime startOfDay(QDate date, const QTimeZone& zone)
{
    return instantAt(date, QTime(0, 0), zone);
}

QDateTime addDays(const QDateTime& instant, qint64 days, const QTimeZone& zone)
{
    const WallTime wall = wallTime(instant, zone);
    // Keeps the clock time, not the elapsed hours: noon in New York on 2025-03-08 plus one day is
    // only 23 hours later.
    return instantAt(wall.date.addDays(days), wall.time, zone);
}

double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    return static_cast<double>(from.msecsTo(to)) / 1000;
}

int wholeDaysBetween(const QDateTime& from, const QDateTime& to, const QTimeZone& zone)
{
    const WallTime start = wallTime(from, zone);
    const WallTime end = wallTime(to, zone);
    // Subtracts wall times, so a day of 23 or 25 hours still counts as one.
    return static_cast<int>((join(end.date, end.time) - join(start.date, start.time)) / msPerDay);
}

std::optional<QDate> parseDay(QStringView text)
{
    if (!fits(text, u"9999-99-99"))
        return std::nullopt;
    // The mask lets 2025-02-30 through; isValid() turns it away.
    const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    return date.isValid() ? std::optional(date) : std::nullopt;
}

QString dayText(QDate date)
{
    return qformat("{:04}-{:02}-{:02}", date.year(), date.month(), date.day());
}

std::optional<QDateTime> parseIso(QStringView text, Fraction fraction)
{
    constexpr QStringView mask = u"9999-99-99T99:99:99";
    if (!fits(text.left(mask.size()), mask))
        return std::nullopt;
    const auto date = parseDay(text.first(10));
    const QTime time(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
    if (!date || !time.isValid())
        return std::nullopt;

    qint64 ms = join(*date, time);
    QStringView rest = text.sliced(mask.size());
    if (fraction == Fraction::allowed && fits(rest.left(2), u".9")) {
        rest = rest.sliced(1);
        // Weights run 100, 10, 1 and then 0, so digits past the third are consumed but add
        // nothing: ".1239" gives 123 ms. If fractions are refused, the dot stays in the rest and
        // fails the checks below.
        for (int weight = 100; fits(rest.left(1), u"9"); weight /= 10, rest = rest.sliced(1))
            ms += weight * digitsAt(rest, 0, 1);
    }
    if (rest == u"Z")
        return fromMs(ms);
    if (!fits(rest, u"+99:99") && !fits(rest, u"-99:99"))
        return std::nullopt;
    const qint64 offset = (digitsAt(rest, 1, 2) * 60 + digitsAt(rest, 4, 2)) * 60'000LL;
    // A zone ahead of UTC shows a later clock, so its offset is taken away: 15:30+01:00 is 14:30
    // UTC.
    return fromMs(rest.front() == u'+' ? ms - offset : ms + offset);
}

QString isoText(const QDateTime& instant)
{
    const auto [date, time] = split(instant.toMSecsSinceEpoch());
    const auto day = QCalendar().partsFromDate(date);
    return qformat("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", day.year, day.month, day.day, time.hour(), time.minute(),
                   time.second());
}

QString format(const QDateTime& instant, const QTimeZone& zone, QStringView pattern)
{
    const auto [date, time] = wallTime(instant, zone);
    // The wall time is labelled UTC so that Qt prints it unshifted. A pattern that asks for the
    // zone would therefore show UTC, not the given zone.
    return QLocale::c().toString(QDateTime(date, time, Qt::UTC), pattern);
}

QString format(QDate date, QStringView pattern)
{
    return QLocale::c().toString(date, pattern);
}

} // namespace corvantine::Dates
