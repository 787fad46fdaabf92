/*
 * Checks when a recap is sent automatically, which trades it counts and where it goes. The fixture
 * builds the reporter on the rig's clock, storage, gate and channels; recapsFrom then jumps to a
 * time, lets the clock run and counts the desktop notifications. Time moves forward through each
 * test, because whether a recap is due depends on what was sent before.
 */
#include "discord/SummaryReporter.h"

#include "support/TradingRig.h"

namespace corvantine {
namespace {

struct SummaryReporterTest : testing::Test, TradingRig {
    using Values = SummaryReporter::Values;
    using enum SummaryReporter::Cadence;

    std::optional<SummaryReporter> reporter;

    SummaryReporterTest() { launch(); }

    // emplace destroys the old reporter before it builds the new one on the same storage, so a
    // second call acts as a restart.
    void launch() { reporter.emplace(clock, storage, gate, book, account, webhook, notifications); }

    /// How many recaps the next few ticks send, from a New York time on.
    qsizetype recapsFrom(const char* time)
    {
        notifier.posted.clear();
        // The jump itself is followed by three minutes of running time, so a call for 16:11 ends
        // at 16:14, just before the 16:15 recap.
        clock.setNow(newYorkTime(time));
        clock.advance(3min);
        return notifier.posted.size();
    }

    static PaperPosition closedAt(const char* time, double exitPrice)
    {
        PaperPosition position = spyCall(2, 1.00).toPosition(newYorkTime("2025-11-10 10:00"));
        position.status = PaperPosition::Status::closed;
        position.exitPrice = exitPrice;
        position.exitedAt = newYorkTime(time);
        return position;
    }
};

TEST_F(SummaryReporterTest, TheDailyRecapGoesOutOnceANewYorkDay)
{
    EXPECT_EQ(recapsFrom("2025-11-17 17:00"), 0);
    reporter->set(&Values::cadence, daily);
    EXPECT_EQ(recapsFrom("2025-11-18 16:11"), 0);
    // A manual send does not use up the day's automatic one, which still follows a minute later.
    reporter->sendNow();
    EXPECT_EQ(reporter->lastSendStatus(), u"Manually sent at 4:14 PM ET"_s);
    EXPECT_EQ(recapsFrom("2025-11-18 16:14"), 1);
    EXPECT_EQ(reporter->lastSendStatus(), u"Auto-sent at 4:15 PM ET"_s);

    launch();
    // The status text is lost in a restart, but the day's recap is not sent again at 23:00.
    EXPECT_EQ(reporter->lastSendStatus(), std::nullopt);
    EXPECT_EQ(recapsFrom("2025-11-18 23:00"), 0);
    // A forced pause holds the recap back without marking it as sent, so it goes out once the
    // pause ends.
    gate.setForcedPause(true);
    EXPECT_EQ(recapsFrom("2025-11-19 17:00"), 0);
    gate.setForcedPause(false);
    EXPECT_EQ(recapsFrom("2025-11-19 18:00"), 1);
}

TEST_F(SummaryReporterTest, TheWeeklyRecapGoesOutOnFridays)
{
    reporter->set(&Values::cadence, weekly);
    // 1200 minutes after midnight is 20:00, and the last step shows that this minute itself
    // already counts.
    reporter->set(&Values::fireMinutesET, 1200);
    const std::pair<const char*, int> steps[]{{"2025-11-20 21:00", 0},
                                              {"2025-11-21 19:00", 0},
                                              {"2025-11-21 21:00", 1},
                                              {"2025-11-22 21:00", 0},
                                              {"2025-11-28 20:00", 1}};
    for (const auto& [time, recaps] : steps)
        EXPECT_EQ(recapsFrom(time), recaps) << time;
}

TEST_F(SummaryReporterTest, CountsOnlyTheTradesOfThePeriod)
{
    enableDiscord();
    // Two contracts cost 2.48 in fees both ways, so the trades net +97.52, −102.48 and −22.48, or
    // −27.44 for the week. The last one closed on the Sunday before, and its large gain would show
    // at once if it were counted.
    setPositions({spyCall(1, 1.00).toPosition(clock.now()), closedAt("2025-11-19 00:00", 1.50),
                  closedAt("2025-11-18 23:59", 0.50), closedAt("2025-11-17 10:00", 0.90),
                  closedAt("2025-11-16 23:59", 9.00)});
    clock.setNow(newYorkTime("2025-11-19 21:00"));
    reporter->sendNow();
    clock.settle();
    reporter->set(&Values::cadence, weekly);
    reporter->sendNow();
    // Settling lets the first recap finish before the cadence changes and the second one starts,
    // which also fixes their order below.
    clock.settle();

    EXPECT_EQ(notifier.titles(), (QStringList{u"Daily recap · Wed Nov 19"_s, u"Weekly recap · week of Nov 17"_s}));
    ASSERT_EQ(discord.webhookPosts().size(), 2);
    EXPECT_THAT(discord.webhookPosts().at(0).description,
                testing::AllOf(HasText("1 (1W / 0L)\nRealized P/L: +$97.52\nOpen positions: 1"), HasText("**SPY")));
    EXPECT_THAT(discord.webhookPosts().at(1).description, HasText("3 (1W / 2L)\nRealized P/L: -$27.44"));
    EXPECT_TRUE(discord.directMessages().isEmpty());
}

TEST_F(SummaryReporterTest, WithoutAChannelItSaysSoAndKeepsTheRecapDue)
{
    notifications.set(&Notifications::Values::enabled, false);
    reporter->sendNow();
    EXPECT_THAT(reporter->lastSendStatus(), testing::Optional(HasText("Not sent")));
    reporter->set(&Values::cadence, daily);
    EXPECT_EQ(recapsFrom("2025-11-17 17:00"), 0);
    // A recap that reached no channel must leave lastSentAt empty, or the one at 18:00 would be
    // held back as a repeat.
    EXPECT_EQ(reporter->values().lastSentAt, std::nullopt);

    notifications.set(&Notifications::Values::enabled, true);
    EXPECT_EQ(recapsFrom("2025-11-17 18:00"), 1);
}

} // namespace
} // namespace corvantine
