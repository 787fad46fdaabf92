/*
 * Answers date questions about an expiration kept as text. The cutoff and expiry go by the date in
 * New York, while the day count also takes the local zone.
 */
#include "trading/Expiry.h"

#include "core/Dates.h"

namespace corvantine::Expiry {
namespace {

// A date that cannot be read counts as far off, so a low floor of days does not sell on it.
constexpr int daysWhenUnreadable = 99;
constexpr int liveCutoffMinute = 15 * 60 + 45;

} // namespace

int daysToExp(const QString& expiration, const QDateTime& now, const QTimeZone& localZone)
{
    const auto day = Dates::parseDay(expiration);
    if (!day)
        return daysWhenUnreadable;
    return Dates::wholeDaysBetween(now, Dates::startOfDay(*day, Dates::newYork()), localZone);
}

bool isLiveExpiryCutoff(const QString& expiration, const QDateTime& now)
{
    const Dates::WallTime wall = Dates::wallTime(now, Dates::newYork());
    const QString today = Dates::dayText(wall.date);
    // 15:45 is minute 945 and already counts. Comparing days as text works only while both sides
    // put the year first and pad months and days to two digits.
    return expiration == today ? wall.minuteOfDay() >= liveCutoffMinute : expiration < today;
}

bool hasExpired(const QString& expiration, const QDateTime& now)
{
    return expiration < Dates::dayText(Dates::wallTime(now, Dates::newYork()).date);
}

QString prettyExpiration(const QString& expiration)
{
    const auto day = Dates::parseDay(expiration);
    return day ? Dates::format(*day, u"MM/dd/yyyy") : expiration;
}

} // namespace corvantine::Expiry
