/*
 * Checks how money, percentages, strikes, contracts and dates are written, first through a table
 * of results and expected texts, then for one instant seen in two zones.
 */
#include "desk/Fmt.h"

#include "support/Rig.h"

#include <QtNumeric>

namespace corvantine {

namespace {

TEST(Fmt, WritesFiguresTheDesksWay)
{
    // Halves go to the even dollar, so 2.5 gives $2 and 3.5 gives $4. usd keeps the minus of
    // -0.004 even though the digits are zeros, while the signed forms write negative zero with a
    // plus. Text that is no date passes through expiry unchanged.
    const std::pair<QString, const char*> cases[] = {
        {Fmt::usd(1234567.891), "$1,234,567.89"},
        {Fmt::usd(-0.004), "-$0.00"},
        {Fmt::usd(2.5, Fmt::whole), "$2"},
        {Fmt::usd(3.5, Fmt::whole), "$4"},
        {Fmt::signedUSD(-1500, Fmt::whole), "-$1,500"},
        {Fmt::signedUSD(-0.0), "+$0.00"},
        {Fmt::pct(0.5, 0), "50%"},
        {Fmt::signedPct(0.1234, 1), "+12.3%"},
        {Fmt::signedPct(-0.05, 2), "-5.00%"},
        {Fmt::signedPct(-0.0, 1), "+0.0%"},
        {Fmt::strike(1e6), "1000000"},
        // A figure that could not be worked out is shown as missing, never as "$nan".
        {Fmt::usd(qQNaN()), "—"},
        {Fmt::signedUSD(-qInf()), "—"},
        {Fmt::signedPct(qInf(), 1), "—"},
        {Fmt::price(qQNaN()), "—"},
        {Fmt::expiry(u"next Friday"_s), "next Friday"},
        {Fmt::contract(u"2025-01-17"_s, 152.5, u"put"_s), "Jan 17 152.5 P"},
        {Fmt::contract(std::nullopt, std::nullopt, {}), "— ? C"},
    };
    for (const auto& [written, expected] : cases)
        EXPECT_EQ(written.toStdString(), expected);
}

TEST(Fmt, MarketDatesAreNewYorksAndTheRestFollowTheZoneGiven)
{
    const QDateTime instant = newYorkTime("2025-01-17 14:03:27");
    const QTimeZone tokyo("Asia/Tokyo");
    EXPECT_EQ(Fmt::etStamp(instant), u"Jan 17, 2:03 PM"_s);
    EXPECT_EQ(Fmt::shortDay(instant), u"Jan 17"_s);
    // 14:03:27 in New York is 19:03:27 UTC, so Tokyo already has 04:03:27 on the 18th.
    EXPECT_EQ(Fmt::longDay(instant, tokyo), u"Jan 18, 2025"_s);
    EXPECT_EQ(Fmt::clock(instant, tokyo), u"04:03:27"_s);
    EXPECT_EQ(Fmt::isoDay(u"2025-01-17"_s), newYorkTime("2025-01-17 00:00"));
}

} // namespace

} // namespace corvantine
