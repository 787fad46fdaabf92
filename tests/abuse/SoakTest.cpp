/*
 * Runs the whole desk with its window open through five days of repeated outages on a clock that
 * the test moves. Each simulated minute may change the page, sets or ends an outage and lets the
 * clock run on. At the end of a day the polls must be fresh again and the heap is measured; then
 * the clock is suspended until the next morning. The last line compares the heap of the fifth day
 * with that of the third.
 */
#include "core/Text.h"
#include "demo/AlertFeed.h"
#include "rig/DeskRig.h"
#include "ui/shell/ContentView.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace corvantine {
namespace {

double heapMegabytes()
{
#ifdef __GLIBC__
    const struct mallinfo2 heap = mallinfo2();
    // Adds the blocks in use in the arenas to those that malloc mapped separately, which large
    // allocations are. Dividing by 2^20 gives megabytes.
    return static_cast<double>(heap.uordblks + heap.hblkhd) / (1 << 20);
#else
    // Without glibc each day counts as 0, so the comparison at the end says nothing about memory
    // there.
    return 0;
#endif
}

/// Five trading days with the window open. A day lasts 16 minutes unless CORVANTINE_SOAK_MINUTES says otherwise; a
/// whole one has 390.
struct SoakTest : testing::Test, DeskRig {
    // The variable can lengthen the day but not shorten it: unset reads as 0, and both 0 and 10
    // give 16.
    const int minutesADay = std::max(16, qEnvironmentVariableIntValue("CORVANTINE_SOAK_MINUTES"));

    void setOutage(bool down)
    {
        world.dxlink.setRefusing(down);
        world.discord.gateway().setRefusing(down);
        // Called for every minute, so the old scripts go first. Otherwise the faults of the first
        // outage minute would pile up with those of the second.
        world.broker.clearScript();
        world.discord.clearScript();
        if (!down)
            return;
        world.broker.script({.times = 10, .drop = true});
        world.broker.script({.times = 5, .delay = 1min});
        // Goes last because it has no end. The limited faults before it get their turn first.
        world.broker.script({.times = StandInServer::always, .reply = {{.status = 503}}});
        world.discord.script({.times = StandInServer::always, .reply = {{.status = 502}}});
        // Refusing concerns new connections; those already open have to be cut as well.
        world.dxlink.dropConnections();
        world.discord.gateway().dropConnections();
    }

    void expectEveryPollAlive()
    {
        // A poll that never succeeded counts as 9999 seconds old, which is over each limit below.
        const auto age = [this](const std::optional<QDateTime>& at) { return at ? at->secsTo(clock.now()) : 9999; };
        EXPECT_THAT(stores().positions.priceStatus(),
                    testing::AnyOf(PaperPositions::PriceStatus::live, PaperPositions::PriceStatus::idle));
        EXPECT_LE(age(stores().generator.watchlistRefreshedAt()), 5);
        EXPECT_LE(age(stores().market.refreshedAt()), 20);
        EXPECT_LE(age(stores().engine.lastResult().value().timestamp), 300);
        EXPECT_EQ(stores().monitor.state(), DiscordMonitor::State::ready);
    }
};

TEST_F(SoakTest, FiveDaysOfOutagesLeaveEveryPollRunningAndMemoryLevel)
{
    fillBook(200, 4);
    world.keepNoRecords();
    stores().engine.startAutoScan(300);
    // A scan every 1800 seconds would hardly come round in a day of 16 minutes, so short days go
    // without it.
    if (minutesADay > 60)
        stores().generator.startAutoScan(1800);
    stores().monitor.set(&MonitorPrefs::autoBuyEnabled, true);
    AlertFeed alerts(world);
    spawn(alerts.run());
    ContentView window(stores());
    window.show();

    QList<double> heap;
    for (int day = 0; day < 5; ++day) {
        // The first day begins when the rig does, later than the open; every day ends by the close.
        const QDate today = Dates::wallTime(clock.now(), Dates::newYork()).date;
        const qint64 untilClose = clock.now().secsTo(Dates::instantAt(today, QTime(16, 0), Dates::newYork())) / 60;
        for (int minute = 0; minute < std::min<qint64>(minutesADay, untilClose); ++minute) {
            // Stays two minutes on a page: minutes 0 and 1 show the first, 2 and 3 the second, and
            // so on round.
            window.setPage(allCases<DeskPage>()[minute / 2 % allCases<DeskPage>().size()]);
            // An outage of two minutes in every 90. A day of 16 minutes has one, at minutes 3 and
            // 4, and then 11 minutes to recover before the polls are checked. A day of 390 has
            // five, the last beginning at minute 363.
            setOutage(minute % 90 == 3 || minute % 90 == 4);
            clock.advance(1min);
        }
        expectEveryPollAlive();
        // Each measurement is taken on the same page, with the posted notifications dropped and
        // pending work settled, so that the days can be compared.
        window.setPage(DeskPage::overview);
        stores().account.resumeAutoBuy();
        world.notifier.posted.clear();
        clock.settle();
        heap.append(heapMegabytes());
        fmt::print("Day {}: {:.1f} MB on the heap, {} positions\n", day + 1, heap.last(),
                   stores().positions.positions().size());

        const QDate tomorrow = Dates::wallTime(clock.now(), Dates::newYork()).date.addDays(1);
        // Skips the night in one step, to 9:30 in New York on the next calendar day.
        clock.suspend(Duration(clock.now().msecsTo(Dates::instantAt(tomorrow, QTime(9, 30), Dates::newYork()))));
    }
    // The book itself grows, and the logs and caches fill up during the first days.
    EXPECT_LT(heap[4] - heap[2], 5);
}

} // namespace
} // namespace corvantine
