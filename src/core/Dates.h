#pragma once

#include "core/Literals.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>

/// Calendar arithmetic and date texts. An instant is a QDateTime in UTC; a zone is always named, never implied.
namespace corvantine::Dates {

/// What the calendar and the clock on the wall show somewhere.
struct WallTime {
    QDate date;
    QTime time;

    int minuteOfDay() const { return time.hour() * 60 + time.minute(); }
    Qt::DayOfWeek weekday() const { return static_cast<Qt::DayOfWeek>(date.dayOfWeek()); }
};

/// The zone of the US markets.
const QTimeZone& newYork();

/// Far quicker than QDateTime::toTimeZone(), so it may be called for every trade of a long book.
WallTime wallTime(const QDateTime& instant, const QTimeZone& zone);
/// The instant of a wall time: the first one where it repeats, and past the gap where it does not exist.
QDateTime instantAt(QDate date, QTime time, const QTimeZone& zone);
QDateTime startOfDay(QDate date, const QTimeZone& zone);
/// The same wall time `days` calendar days later.
QDateTime addDays(const QDateTime& instant, qint64 days, const QTimeZone& zone);

double secondsBetween(const QDateTime& from, const QDateTime& to);
/// The calendar days that fit wholly between two instants, cut toward zero: 10:00 to the next midnight is 0.
int wholeDaysBetween(const QDateTime& from, const QDateTime& to, const QTimeZone& zone);

/// Reads exactly "yyyy-MM-dd".
std::optional<QDate> parseDay(QStringView text);
/// "yyyy-MM-dd".
QString dayText(QDate date);

enum class Fraction { refused, allowed };
/// Reads "2025-01-17T14:30:00Z", or the same with an offset such as "+01:00".
std::optional<QDateTime> parseIso(QStringView text, Fraction fraction = Fraction::refused);
/// "2025-01-17T14:30:00Z", to the second.
QString isoText(const QDateTime& instant);

/// Prints with a Qt pattern and English names: "AP" is AM or PM, "dddd" the weekday, "zzz" the milliseconds.
QString format(const QDateTime& instant, const QTimeZone& zone, QStringView pattern);
QString format(QDate date, QStringView pattern);

} // namespace corvantine::Dates
