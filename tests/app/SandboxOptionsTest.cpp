#include "demo/SandboxOptions.h"

#include "demo/SandboxHome.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

SandboxOptions sandboxOptions(const QStringList& arguments)
{
    return SandboxOptions::parse(QStringList{u"corvantine-sandbox"_s} + arguments);
}

TEST(SandboxOptions, TheRealHomeIsRefusedUnderAnyName)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(QFile::link(QDir::homePath(), folder.filePath(u"link"_s)));
    for (const QString& home : {QDir::homePath(), QDir::homePath() + u"/not-there/.."_s, folder.filePath(u"link"_s)})
        EXPECT_THROW(sandboxOptions({u"--home"_s, home}), Error) << home;
    EXPECT_NO_THROW(sandboxOptions({u"--home"_s, folder.filePath(u"new"_s)}));
}

TEST(SandboxOptions, BadValuesAreRefused)
{
    for (const QString& line : {u"--broker https://api.tastyworks.com"_s, u"--broker http://127.0.0.1.example.com"_s,
                                u"--now noon"_s, u"--history -1"_s, u"--seconds nan"_s, u"--live"_s, u"stray"_s})
        EXPECT_THROW(sandboxOptions(line.split(u' ')), Error) << line;
    EXPECT_EQ(sandboxOptions({u"--screenshots=x"_s}).lifetime, 5s);
}

TEST(SandboxOptions, ItOpensInMarketHours)
{
    EXPECT_EQ(duringMarketHours(newYorkTime("2025-11-18 11:11")), newYorkTime("2025-11-18 11:11"));
    EXPECT_EQ(duringMarketHours(newYorkTime("2025-11-18 15:30")), newYorkTime("2025-11-18 10:30"));
    EXPECT_EQ(duringMarketHours(newYorkTime("2025-11-23 12:00")), newYorkTime("2025-11-21 10:30"));
}

TEST(SandboxOptions, AClockStartedAgainGoesOnAfterTheNewestRecord)
{
    struct Case {
        const char* start;
        const char* newestRecord;
        const char* expected;
    };
    // 2025-11-17 is a Monday.
    for (const Case& each : std::initializer_list<Case>{
             {"2025-11-17 10:30", nullptr, "2025-11-17 10:30"},
             {"2025-11-17 10:30", "2025-11-17 10:29:59", "2025-11-17 10:30"},
             {"2025-11-17 10:30", "2025-11-17 10:30", "2025-11-17 10:31"},
             {"2025-11-17 10:30", "2025-11-17 11:18:07", "2025-11-17 11:19:07"},
             // Less than an hour before the close, and after it.
             {"2025-11-17 10:30", "2025-11-17 15:00", "2025-11-18 10:30"},
             {"2025-11-17 10:30", "2025-11-17 19:00", "2025-11-18 10:30"},
             {"2025-11-17 10:30", "2025-11-21 15:30", "2025-11-24 10:30"},
             {"2025-11-17 10:30", "2025-11-22 12:00", "2025-11-24 10:30"},
             // Before the open, the same morning.
             {"2025-11-17 10:30", "2025-11-18 07:00", "2025-11-18 10:30"},
         }) {
        const auto newest = each.newestRecord ? std::optional(newYorkTime(each.newestRecord)) : std::nullopt;
        EXPECT_EQ(SandboxHome::after(newYorkTime(each.start), newest), newYorkTime(each.expected))
            << each.start << " " << (each.newestRecord ? each.newestRecord : "none");
    }
}

} // namespace
} // namespace corvantine
