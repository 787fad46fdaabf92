/*
 * Reads and writes OCC option symbols and counts the days to an expiration. Parsing works from the
 * end of the text, where the date, type and strike have a fixed width, so the root may have any
 * length.
 */
#include "market/OCCParser.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Text.h"

#include <QStringList>

namespace corvantine::OCCParser {
namespace {

constexpr qsizetype tailLength = 15;
constexpr qsizetype strikeDigits = 8;
constexpr double strikeScale = 1000;

} // namespace

std::optional<Parsed> parse(const QString& symbol)
{
    const QString text = trimmedBlanks(symbol);
    if (text.size() < tailLength)
        return std::nullopt;
    const QString tail = text.right(tailLength);
    const auto thousandths = parseInteger(tail.right(strikeDigits));
    if (!thousandths)
        return std::nullopt;
    // "SPY   250117C00450000" gives the root "SPY", the expiration "2025-01-17" and 450000 / 1000
    // = 450 as the strike.
    return Parsed{
        .root = trimmedBlanks(text.chopped(tailLength)),
        .expiration = u"20"_s + tail.mid(0, 2) + u'-' + tail.mid(2, 2) + u'-' + tail.mid(4, 2),
        .strike = static_cast<double>(*thousandths) / strikeScale,
        .optionType = tail[6].toUpper() == u'C' ? SignalDirection::call : SignalDirection::put,
    };
}

QString symbol(const QString& root, QDate expiration, SignalDirection optionType, double strike)
{
    // The format rounds the thousandths to a whole number, so float noise in the product does not
    // lower the strike by one. A strike of 2.5 becomes "00002500".
    return qformat("{:<6}{:02}{:02}{:02}{}{:08.0f}", root, expiration.year() % 100, expiration.month(),
                   expiration.day(), optionType == SignalDirection::call ? 'C' : 'P', strike * strikeScale);
}

QString shortSymbol(const QString& symbol)
{
    return symbol.split(u' ', Qt::SkipEmptyParts).join(u' ');
}

int computeDTE(const QString& expiration, const QDateTime& now)
{
    const auto day = Dates::parseDay(expiration);
    return day ? Dates::wholeDaysBetween(now, Dates::startOfDay(*day, Dates::newYork()), Dates::newYork()) : -1;
}

} // namespace corvantine::OCCParser
