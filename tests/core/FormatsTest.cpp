/*
 * Pins down the parsing, rounding, text cutting and date arithmetic that the rest of the program
 * builds on, mostly with values at the edges. The functions are called directly, without a
 * fixture.
 */
#include "core/Numbers.h"
#include "core/Text.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

TEST(Numbers, OnlyAWholeFiniteNumberIsRead)
{
    EXPECT_EQ(parseNumber(u"-1.25e1"), -12.5);
    EXPECT_EQ(parseNumber(u"+.5"), 0.5);
    EXPECT_EQ(parseNumber(u"5."), 5);
    // The whole text has to be a number: spaces and a decimal comma are refused, and so is 1e999,
    // which overflows a double.
    for (const auto* text : {u"", u" 1", u"1 ", u"1,5", u"NaN", u"inf", u"1e999", u"1.2.3", u"-"})
        EXPECT_FALSE(parseNumber(text)) << QString::fromUtf16(text);
    EXPECT_EQ(parseInteger(u"+0042"), 42);
    // The last one is one more than the largest 64-bit integer.
    for (const auto* text : {u"", u"4.0", u"+-4", u"9223372036854775808"})
        EXPECT_FALSE(parseInteger(text)) << QString::fromUtf16(text);
}

TEST(Numbers, ConversionsSaturate)
{
    EXPECT_EQ(saturatingInteger(-3.9), -3);
    // 2^63 is one above the maximum. Fractions are cut towards zero, and NaN becomes 0.
    EXPECT_EQ(saturatingInteger(0x1p63), std::numeric_limits<qint64>::max());
    EXPECT_EQ(saturatingInt(-qInf()), std::numeric_limits<int>::min());
    EXPECT_EQ(saturatingInteger(qQNaN()), 0);
}

TEST(Numbers, TiesRoundAsPrintfDoes)
{
    // 1.125 is exact in binary and so a true tie, which goes to the even digit: 1.12, not 1.13.
    // Likewise 123456.5 gives 123,456.
    EXPECT_EQ(qformat("{:.2f}", 1.125), u"1.12"_s);
    EXPECT_EQ(groupedNumber(-123456.5, 0), u"-123,456"_s);
    EXPECT_EQ(groupedNumber(1234567.891, 2), u"1,234,567.89"_s);
}

TEST(Text, IsCutBetweenCharacters)
{
    // Four visible characters in eight UTF-16 units: the thumb with its skin tone takes four, and
    // the e with its accent two.
    const QString text = u"a👍🏽e\u0301z"_s;
    EXPECT_EQ(characterCount(text), 4);
    EXPECT_EQ(firstCharacters(text, 2), u"a👍🏽"_s);
    EXPECT_EQ(lastCharacters(text, 2), u"e\u0301z"_s);
    EXPECT_EQ(lastCharacters(text, 9), text);
    // The last byte opens a two-byte sequence that never ends.
    EXPECT_FALSE(decodeUtf8("ab\xc3"));
}

TEST(Dates, WholeDaysAreCountedOnTheWallClock)
{
    const auto daysTo = [](const char* from, const char* to) {
        return Dates::wholeDaysBetween(newYorkTime(from), newYorkTime(to), Dates::newYork());
    };
    EXPECT_EQ(daysTo("2025-11-17 10:00", "2025-11-18 00:00"), 0);
    EXPECT_EQ(daysTo("2025-11-17 10:00", "2025-11-21 00:00"), 3);
    // One day and 14 hours back counts as -1, as part days are dropped towards zero.
    EXPECT_EQ(daysTo("2025-11-17 10:00", "2025-11-16 00:00"), -1);
    EXPECT_EQ(daysTo("2025-03-09 00:00", "2025-03-10 00:00"), 1) << "a day of 23 hours";
}

TEST(Dates, WallTimesAroundAChangeOfTheClocks)
{
    // 02:30 is skipped that night and is read with the winter offset, five hours.
    EXPECT_EQ(Dates::isoText(newYorkTime("2025-03-09 02:30")), u"2025-03-09T07:30:00Z"_s);
    EXPECT_EQ(Dates::isoText(newYorkTime("2025-03-09 09:30")), u"2025-03-09T13:30:00Z"_s);
    // 01:30 comes twice that night; the first, in summer time, is taken.
    EXPECT_EQ(Dates::isoText(newYorkTime("2025-11-02 01:30")), u"2025-11-02T05:30:00Z"_s);
    const auto instant = Dates::parseIso(u"2025-11-02T20:03:00.250+01:00", Dates::Fraction::allowed);
    EXPECT_EQ(Dates::format(instant.value(), Dates::newYork(), u"MMM d, h:mm:ss.zzz AP"), u"Nov 2, 2:03:00.250 PM"_s);
}

} // namespace
} // namespace corvantine
