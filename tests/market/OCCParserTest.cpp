/*
 * Checks reading and writing of option symbols and the count of days to expiration. A symbol ends
 * in a fixed tail of six date digits, C or P, and eight digits for the strike in thousandths, so
 * 00002500 is 2.5.
 */
#include "market/OCCParser.h"

#include "support/Rig.h"

namespace corvantine {
namespace {

TEST(OCCParser, ReadsPaddedAndBareSymbolsAndWritesThePaddedOne)
{
    const OCCParser::Parsed spy{u"SPY"_s, u"2025-01-17"_s, 450, SignalDirection::call};
    for (const QString& text : {u"SPY   250117C00450000"_s, u"SPY250117C00450000"_s, u"\tSPY 250117c00450000 "_s})
        EXPECT_EQ(OCCParser::parse(text), spy) << text;
    // The ticker may be missing altogether, while a date one digit short or a letter in the strike
    // rejects the whole text.
    EXPECT_EQ(OCCParser::parse(u"250117X00002500"_s),
              (OCCParser::Parsed{{}, u"2025-01-17"_s, 2.5, SignalDirection::put}));
    for (const QString& text : {u""_s, u"SPY"_s, u"50117C00450000"_s, u"SPY   250117C0045000x"_s})
        EXPECT_EQ(OCCParser::parse(text), std::nullopt) << text;

    EXPECT_EQ(OCCParser::symbol(u"F"_s, {2026, 3, 6}, SignalDirection::put, 12.35), u"F     260306P00012350"_s);
}

TEST(OCCParser, CountsWholeDaysToTheNewYorkMidnightThatBeginsTheExpiration)
{
    // Part days are cut toward zero: the midnight of the 17th is ten hours past and gives 0, that
    // of the 16th is 34 hours past and gives -1. A date that cannot be read gives -1 too.
    const std::pair<const char*, int> cases[] = {{"2025-11-16", -1}, {"2025-11-17", 0},  {"2025-11-18", 0},
                                                 {"2025-11-21", 3},  {"2026-02-30", -1}, {"20ab-cd-ef", -1}};
    for (const auto& [day, days] : cases)
        EXPECT_EQ(OCCParser::computeDTE(QString::fromLatin1(day), newYorkTime("2025-11-17 10:00")), days) << day;
}

} // namespace
} // namespace corvantine
