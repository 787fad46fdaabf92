#include "analysis/ContractInputParser.h"

#include "core/Dates.h"
#include "core/Numbers.h"

#include <QRegularExpression>

#include <algorithm>

namespace corvantine::ContractInputParser {
namespace {

constexpr std::array<QStringView, 12> monthNames{u"JANUARY",   u"FEBRUARY", u"MARCH",    u"APRIL",
                                                 u"MAY",       u"JUNE",     u"JULY",     u"AUGUST",
                                                 u"SEPTEMBER", u"OCTOBER",  u"NOVEMBER", u"DECEMBER"};

/// From 1, for a full or three-letter name; 0 for any other word.
int monthNamed(QStringView word)
{
    const auto found =
        std::ranges::find_if(monthNames, [word](QStringView name) { return word == name || word == name.first(3); });
    return found == monthNames.end() ? 0 : static_cast<int>(found - monthNames.begin()) + 1;
}

/// A text of `fewest` to `most` digits as a number.
std::optional<int> digitsIn(QStringView text, qsizetype fewest, qsizetype most)
{
    if (text.size() < fewest || text.size() > most || !text.front().isDigit())
        return std::nullopt;
    return parseInteger(text);
}

/// True when the comma between two pieces groups thousands, as in "1,250C" and unlike in "DEC 19,250C".
bool groupsThousands(const QStringList& before, const QString& after)
{
    if (!digitsIn(before.last(), 1, 3) || (before.size() > 1 && monthNamed(before[before.size() - 2]) != 0))
        return false;
    static const QRegularExpression threeDigits(uR"(^\d{3}(\.\d*)?[CP]?$)"_s);
    return threeDigits.match(after).hasMatch();
}

QStringList tokensOf(const QString& text)
{
    QStringList tokens;
    for (const QString& word : text.toUpper().remove(u'$').simplified().split(u' ')) {
        bool followsPiece = false;
        for (const QString& piece : word.split(u',')) {
            if (followsPiece && groupsThousands(tokens, piece))
                tokens.last() += piece;
            else if (!piece.isEmpty())
                tokens.append(piece);
            followsPiece = !piece.isEmpty();
        }
    }
    return tokens;
}

std::optional<SignalDirection> sideNamed(QStringView word)
{
    if (word == u"C" || word == u"CALL" || word == u"CALLS")
        return SignalDirection::call;
    if (word == u"P" || word == u"PUT" || word == u"PUTS")
        return SignalDirection::put;
    return std::nullopt;
}

std::optional<double> strikeIn(QStringView text)
{
    const auto number = parseNumber(text);
    return number >= 1.0 ? number : std::nullopt;
}

/// 0, which no calendar has, for anything but one or two digits.
int monthOrDayIn(QStringView text)
{
    return digitsIn(text, 1, 2).value_or(0);
}

// The date readers give an invalid date for what is none.

QDate nextOccurrence(int month, int day, QDate today)
{
    const QDate thisYear(today.year(), month, day);
    return thisYear.isValid() && thisYear >= today ? thisYear : QDate(today.year() + 1, month, day);
}

/// "2025-12-19", "2025/12/19", "12/19/2025", "12/19/25" or "12/19".
QDate numericDate(QStringView token, QDate today)
{
    const bool slashed = token.contains(u'/');
    const auto fields = token.split(slashed ? u'/' : u'-');
    if (slashed && fields.size() == 2)
        return nextOccurrence(monthOrDayIn(fields[0]), monthOrDayIn(fields[1]), today);
    if (fields.size() != 3)
        return {};
    if (const auto year = digitsIn(fields[0], 4, 4))
        return {*year, monthOrDayIn(fields[1]), monthOrDayIn(fields[2])};
    const auto year = digitsIn(fields[2], 2, 4);
    if (!slashed || !year || fields[2].size() == 3)
        return {};
    return {fields[2].size() == 2 ? 2000 + *year : *year, monthOrDayIn(fields[0]), monthOrDayIn(fields[1])};
}

/// What the tokens have said so far.
struct Reading {
    std::optional<SignalDirection> side;
    /// From a token such as "250C".
    std::optional<double> suffixedStrike;
    std::optional<double> bareStrike;
    /// The 19 and the 2025 of "DEC 19 2025", which are the strike only when nothing else can be.
    std::optional<double> dayAsStrike;
    QDate date;
    /// From the first pair such as "DEC 19". It counts when no single token gave a date.
    QDate namedDate;
    /// The token before was the day of such a pair.
    bool followsNamedDay = false;

    void take(QStringView previous, QStringView token, QDate today)
    {
        const bool afterNamedDay = std::exchange(followsNamedDay, false);
        const auto suffix = sideNamed(token.last(1));
        if (const auto named = sideNamed(token)) {
            side = named;
        } else if (const auto strike = suffix ? strikeIn(token.chopped(1)) : std::nullopt) {
            suffixedStrike = suffixedStrike.value_or(*strike);
            side = side.value_or(*suffix);
        } else if (const auto number = strikeIn(token)) {
            const QDate pair = nextOccurrence(monthNamed(previous), monthOrDayIn(token), today);
            // The year is not read: a date typed with one is completed like any other.
            const bool yearOfPair = afterNamedDay && digitsIn(token, 4, 4);
            auto& slot = pair.isValid() || yearOfPair ? dayAsStrike : bareStrike;
            slot = slot.value_or(*number);
            followsNamedDay = pair.isValid();
            if (!namedDate.isValid())
                namedDate = pair;
        } else if (const QDate day = numericDate(token, today); day.isValid()) {
            date = day;
        }
    }
};

} // namespace

std::optional<ContractRequest> parse(const QString& text, const QDateTime& now)
{
    const QDate today = Dates::wallTime(now, Dates::newYork()).date;
    const QStringList tokens = tokensOf(text);
    Reading reading;
    for (qsizetype at = 0; at < tokens.size(); ++at)
        reading.take(tokens.value(at - 1), tokens[at], today);

    const auto strike = reading.suffixedStrike ? reading.suffixedStrike
                        : reading.bareStrike   ? reading.bareStrike
                                               : reading.dayAsStrike;
    if (!strike || !reading.side)
        return std::nullopt;
    ContractRequest request{.strike = *strike, .side = *reading.side};
    if (const QDate date = reading.date.isValid() ? reading.date : reading.namedDate; date.isValid())
        request.expiration = Dates::dayText(date);
    return request;
}

} // namespace corvantine::ContractInputParser
