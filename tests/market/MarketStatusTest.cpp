/*
 * Checks how a moment maps to a trading session and to the next opening or closing time, and how
 * the time left is written. A table of New York times pins both sides of the session boundaries,
 * and two UTC times check the conversion in winter and summer.
 */
#include "market/MarketStatus.h"

#include "support/Rig.h"

namespace corvantine {

TEST(MarketStatusTest, BandsFollowTheNewYorkWallClock)
{
    using enum MarketStatus::Session;
    // A band includes its first minute and excludes its last: 09:29:59 is still pre-market, 09:30
    // is regular. Friday at 20:00 is closed, not yet weekend, though its next open is already
    // Monday's.
    const struct {
        const char* at;
        MarketStatus::Session session;
        const char* next;
        const char* label;
    } cases[] = {
        {"2025-11-17 03:59", closed, "2025-11-17 09:30", "next open"},
        {"2025-11-17 04:00", preMarket, "2025-11-17 09:30", "opens"},
        {"2025-11-17 09:29:59", preMarket, "2025-11-17 09:30", "opens"},
        {"2025-11-17 09:30", regular, "2025-11-17 16:00", "closes"},
        {"2025-11-17 15:59:59", regular, "2025-11-17 16:00", "closes"},
        {"2025-11-17 16:00", afterHours, "2025-11-18 09:30", "next open"},
        {"2025-11-17 19:59", afterHours, "2025-11-18 09:30", "next open"},
        {"2025-11-21 20:00", closed, "2025-11-24 09:30", "next open"},
        {"2025-11-22 09:00", weekend, "2025-11-24 09:30", "opens"},
        // Christmas is an ordinary day, and the clocks change during these two weekends.
        {"2025-12-25 12:00", regular, "2025-12-25 16:00", "closes"},
        {"2025-03-08 12:00", weekend, "2025-03-10 09:30", "opens"},
        {"2025-10-31 16:00", afterHours, "2025-11-03 09:30", "next open"},
    };
    for (const auto& row : cases) {
        // The next open has to be built from the date and the wall clock. Adding 48 hours to
        // Saturday 09:30 in March would give Monday 10:30, and 72 hours from Friday 09:30 in
        // October would give 08:30.
        const MarketStatus::Snapshot expected{row.session, newYorkTime(row.next), QString::fromLatin1(row.label)};
        EXPECT_EQ(MarketStatus::current(newYorkTime(row.at)), expected) << row.at;
    }
    // 14:30 UTC is 09:30 in New York in winter; 13:15 UTC is 09:15 in summer.
    EXPECT_EQ(toText(MarketStatus::current(Dates::parseIso(u"2026-01-06T14:30:00Z").value()).session),
              u"MARKET OPEN"_s);
    EXPECT_EQ(toText(MarketStatus::current(Dates::parseIso(u"2026-07-07T13:15:00Z").value()).session), u"PRE-MARKET"_s);
}

TEST(MarketStatusTest, CountdownDropsTheSmallerUnits)
{
    const QDateTime from = newYorkTime("2025-11-17 10:00");
    // Remainders are cut off, not rounded: 7,530 seconds are 2h 5m 30s and read "2h 5m". A moment
    // already past reads "0s".
    const std::pair<qint64, QString> cases[] = {{-5'000, u"0s"_s},       {59'999, u"59s"_s},
                                                {60'000, u"1m"_s},       {3'599'000, u"59m"_s},
                                                {3'600'000, u"1h 0m"_s}, {7'530'000, u"2h 5m"_s}};
    for (const auto& [milliseconds, text] : cases)
        EXPECT_EQ(MarketStatus::formatRemaining(from, from.addMSecs(milliseconds)), text);
}

} // namespace corvantine
