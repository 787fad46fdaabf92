/*
 * Formats money, percentages, strikes, expirations and times for the pages, so that they all read
 * alike. The money and percentage functions and price() turn a number that is not finite into the
 * dash. The functions for instants differ in pattern and zone, and those that take no zone use New
 * York.
 */
#include "desk/Fmt.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Text.h"

#include <cmath>

namespace corvantine::Fmt {

namespace {

QString unsignedAmount(double amount, Cents cents)
{
    // Drops the sign, because the callers write it themselves in front of the dollar sign.
    return groupedNumber(std::abs(amount), cents == Cents::shown ? 2 : 0);
}

} // namespace

QString usd(double amount, Cents cents)
{
    if (!std::isfinite(amount))
        return dash;
    return (amount < 0 ? u"-$"_s : u"$"_s) + unsignedAmount(amount, cents);
}

QString signedUSD(double amount, Cents cents)
{
    if (!std::isfinite(amount))
        return dash;
    // Zero counts as a gain here and reads "+$0.00".
    return (amount < 0 ? u"-$"_s : u"+$"_s) + unsignedAmount(amount, cents);
}

QString pct(double fraction, int digits)
{
    if (!std::isfinite(fraction))
        return dash;
    // Minus zero would be printed with its sign.
    return qformat("{:.{}f}%", fraction == 0 ? 0.0 : fraction * 100, std::max(digits, 0));
}

QString signedPct(double fraction, int digits)
{
    // Only the plus is added, since pct() writes the minus itself. The finite test keeps a plus
    // from landing in front of the dash for an infinite value.
    return (fraction >= 0 && std::isfinite(fraction) ? u"+"_s : QString()) + pct(fraction, digits);
}

QString price(std::optional<double> dollars)
{
    return dollars && std::isfinite(*dollars) ? qformat("{:.2f}", *dollars) : dash;
}

QString strike(double price)
{
    // Whole strikes avoid the general format, which would switch to an exponent from a million on.
    // For the others that format drops trailing zeros, so 152.50 reads "152.5".
    return std::fmod(price, 1) == 0 ? qformat("{:.0f}", price) : qformat("{:g}", price);
}

QString expiry(const std::optional<QString>& expiration)
{
    if (!expiration)
        return dash;
    const auto day = Dates::parseDay(*expiration);
    return day ? Dates::format(*day, u"MMM d") : *expiration;
}

QString contract(const std::optional<QString>& expiration, std::optional<double> strikePrice, const QString& type)
{
    // A type that does not begin with P, in either case, is shown as a call, even an empty one. A
    // missing strike becomes a question mark.
    return qformat("{} {} {}", expiry(expiration), strikePrice ? strike(*strikePrice) : u"?"_s,
                   type.startsWith(u'P', Qt::CaseInsensitive) ? 'P' : 'C');
}

std::optional<QDateTime> isoDay(const QString& text)
{
    const auto day = Dates::parseDay(text);
    return day ? std::optional(Dates::startOfDay(*day, Dates::newYork())) : std::nullopt;
}

QString shortDay(const QDateTime& instant)
{
    return shortDay(instant, Dates::newYork());
}

QString shortDay(const QDateTime& instant, const QTimeZone& zone)
{
    return Dates::format(instant, zone, u"MMM d");
}

QString longDay(const QDateTime& instant, const QTimeZone& zone)
{
    return Dates::format(instant, zone, u"MMM d, yyyy");
}

QString clock(const QDateTime& instant, const QTimeZone& zone)
{
    return Dates::format(instant, zone, u"HH:mm:ss");
}

QString etStamp(const QDateTime& instant)
{
    return Dates::format(instant, Dates::newYork(), u"MMM d, h:mm AP");
}

} // namespace corvantine::Fmt
