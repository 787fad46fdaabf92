/*
 * Feeds typed contract descriptions to the parser and compares strike, side and expiration as one
 * line of text. The tables show how ambiguous numbers, commas and dates are settled.
 */
#include "analysis/ContractInputParser.h"

#include "core/Text.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

// Input that gives no request is expected as an empty string. Trimming removes the space left when
// there is no expiration.
void expectReadings(std::initializer_list<std::pair<const char*, const char*>> cases)
{
    // Already the 18th in UTC.
    const QDateTime now = newYorkTime("2025-11-17 22:00");
    for (const auto& [typed, expected] : cases) {
        const auto request = ContractInputParser::parse(QString::fromUtf8(typed), now);
        const QString reading = request ? qformat("{:g} {} {}", request->strike, toText(request->side),
                                                  request->expiration.value_or(QString()))
                                        : QString();
        EXPECT_EQ(reading.trimmed(), QString::fromUtf8(expected)) << typed;
    }
}

TEST(ContractInputParserTest, ReadsStrikeAndSideInAnyOrder)
{
    // A side standing alone overrides the letter attached to a strike, wherever it stands; between
    // two attached letters the first wins. Without a usable strike or side there is no request.
    expectReadings({{"252.5c", "252.5 CALL"},
                    {"250, p", "250 PUT"},
                    {" AAPL\t$250 puts\n", "250 PUT"},
                    {"250C P", "250 PUT"},
                    {"P 250C", "250 PUT"},
                    {"250C 260P", "250 CALL"},
                    {"0.5C", ""},
                    {"250", ""},
                    {"12/19 calls", ""},
                    {"infC", ""},
                    {" , ,", ""}});
}

TEST(ContractInputParserTest, ReadsDatesAndCompletesTheYear)
{
    // A date without a year means its next occurrence, today included: 11/17 stays in 2025 and
    // 11/16 moves to 2026. A numeric date beats a named month, and an impossible one is dropped
    // without losing the strike.
    expectReadings({{"$250 PUT 2025-12-19", "250 PUT 2025-12-19"},
                    {"250C 2026/1/2", "250 CALL 2026-01-02"},
                    {"SPY 12/19/2025 250 C", "250 CALL 2025-12-19"},
                    {"12/11/25 250C", "250 CALL 2025-12-11"},
                    {"11/17 250C", "250 CALL 2025-11-17"},
                    {"11/16 250C", "250 CALL 2026-11-16"},
                    {"250 calls Dec 19", "250 CALL 2025-12-19"},
                    {"250C january 2", "250 CALL 2026-01-02"},
                    {"Dec 19 250C 12/26", "250 CALL 2025-12-26"},
                    {"2/30 250C", "250 CALL"}});
}

TEST(ContractInputParserTest, NeitherADateNorAThousandsCommaSpoilsTheStrike)
{
    // A comma joins digits as in 1,250 unless what precedes it belongs to a date, so 12/19,1,250C
    // has one separating and one thousands comma. An attached letter claims its number as the
    // strike: 2025C is a strike, while a loose 2025 after a day is the year.
    expectReadings({{"DEC 19 250C", "250 CALL 2025-12-19"},
                    {"2 250C", "250 CALL"},
                    {"Dec 19 250 calls", "250 CALL 2025-12-19"},
                    {"Dec 19 2025 250 C", "250 CALL 2025-12-19"},
                    {"Dec 19 2025 C", "19 CALL 2025-12-19"},
                    {"RUT Dec 19 2025C", "2025 CALL 2025-12-19"},
                    {"1,250C", "1250 CALL"},
                    {"$1,252.5 put", "1252.5 PUT"},
                    {"12/19,250C", "250 CALL 2025-12-19"},
                    {"12/19,1,250C", "1250 CALL 2025-12-19"},
                    {"Dec 19,250C", "250 CALL 2025-12-19"}});
}

} // namespace
} // namespace corvantine
