/*
 * Checks coroutines, timers and a polling loop against a clock that the tests move by hand.
 * Napper's members sleep on that clock and then count or throw; await hands the outcome to the
 * test, while spawn leaves the task in the background until the clock is advanced.
 */
#include "core/Poller.h"
#include "core/Timer.h"
#include "support/Rig.h"

#include <gtest/gtest-spi.h>

namespace corvantine {
namespace {

struct TaskTest : testing::Test, Rig {
};

class Napper : public QObject
{
public:
    Task<int> napThenCount(Clock& clock, int* count)
    {
        co_await clock.sleep(5s);
        co_return ++*count;
    }

    Task<> napThenFail(Clock& clock)
    {
        co_await clock.sleep(1s);
        throw Error(u"It broke."_s);
    }
};

TEST_F(TaskTest, ResultsAndErrorsReachTheCaller)
{
    Napper napper;
    int count = 0;
    EXPECT_EQ(await(napper.napThenCount(clock, &count)), 1);
    EXPECT_EQ(clock.now(), newYorkTime("2025-11-17 10:00:05"));
    EXPECT_EQ(failureOf(napper.napThenFail(clock)), u"It broke."_s);
}

TEST_F(TaskTest, ATaskNeverResumesAfterItsOwnerIsGone)
{
    int count = 0;
    auto napper = std::make_unique<Napper>();
    spawn(napper->napThenCount(clock, &count));
    napper.reset();
    // Ten seconds outlast the nap of five, so a surviving task would raise count to 1.
    clock.advance(10s);
    EXPECT_EQ(count, 0);
}

TEST_F(TaskTest, ABackgroundFailureIsReported)
{
    Napper napper;
    spawn(napper.napThenFail(clock));
    EXPECT_NONFATAL_FAILURE(clock.advance(1s), "It broke.");
}

TEST_F(TaskTest, TimersFireInOrderAndStandStillWhileTheMachineSleeps)
{
    QString fired;
    Timer once(clock);
    Timer repeating(clock);
    once.start(3s, [&] { fired += u'o'; });
    repeating.repeat(2s, [&] { fired += u'r'; });
    // This temporary Timer dies at the end of the statement, before its second is up, so no x
    // appears.
    Timer(clock).start(1s, [&] { fired += u'x'; });

    const Duration before = clock.uptime();
    clock.suspend(1h);
    clock.advance(4s);
    EXPECT_EQ(fired, u"ror"_s);
    EXPECT_EQ(clock.uptime() - before, 1h + 4s);
}

TEST_F(TaskTest, ARestartedPollerRunsOneLoopOnly)
{
    int passes = 0;
    Poller poller(clock);
    const auto pass = [&](CancelToken token) {
        ++passes;
        return clock.sleep(1s, token);
    };
    poller.start(5s, pass);
    poller.start(5s, pass);
    // One pass comes from the first start and three from the second loop; two live loops would
    // make six.
    clock.advance(12s);
    EXPECT_EQ(passes, 4);

    poller.stop();
    clock.advance(1min);
    EXPECT_EQ(passes, 4);
}

} // namespace
} // namespace corvantine
