/*
 * Plays two devices against one server to check that they do not trade at the same time, whichever
 * replies are lost, late or out of order. Each test starts with the desk trading and the laptop
 * following, scripts faults for coming requests, and then moves the manual clock to just before
 * and just after a deadline. Two spans recur: a grant keeps its holder's gate open for 15 s, and a
 * taker waits 20 s, so the old grant has run out before the new holder trades.
 */
#include "SyncRig.h"

namespace corvantine {
namespace {

struct SyncLease : SyncRig {
    void SetUp() override { joinBoth(); }
};

TEST_F(SyncLease, ATakeOverWaitsTwentySecondsWhateverTheDateDoes)
{
    // An answer that arrives but says the lease is not held counts as a failure, and no wait
    // begins.
    server.script({.target = u"/v1/lease"_s, .reply = Reply{.body = R"({"held":false,"stale":false})"}});
    EXPECT_EQ(await(laptop->sync.takeOver()).error(), u"Could not take over. Try again."_s);
    EXPECT_EQ(laptop->sync.phase(), Phase::viewOnly);

    ASSERT_TRUE(await(laptop->sync.takeOver()));
    // Only the date jumps here. A wait measured by the date would be over at once, yet after 19 s
    // it still runs.
    clock.setNow(clock.now().addDays(1));
    clock.advance(19s);
    EXPECT_EQ(laptop->sync.phase(), Phase::handover);
    EXPECT_EQ(desk->sync.activeDevice(), u"Laptop"_s);
    EXPECT_FALSE(desk->gate.allowsTrading() || laptop->gate.allowsTrading());

    clock.advance(1s);
    EXPECT_EQ(laptop->sync.phase(), Phase::active);
    EXPECT_TRUE(laptop->gate.allowsTrading());
    EXPECT_EQ(laptop->resumes, 1);
}

TEST_F(SyncLease, ARestartDoesNotCutTheWaitShortEvenIfTheTakeOverWasNeverAnswered)
{
    server.script({.target = u"/v1/lease"_s, .drop = true, .takesEffect = true});
    EXPECT_FALSE(await(laptop->sync.takeOver()));
    laptop.restart();
    ManualClock::settle();
    // The desk has not yet heard of its loss, so a laptop that traded right after its restart
    // would trade alongside it.
    EXPECT_TRUE(desk->gate.allowsTrading());
    EXPECT_FALSE(laptop->gate.allowsTrading());

    clock.advance(20s);
    EXPECT_TRUE(laptop->gate.allowsTrading());
    // A wait that is over is not begun again by the next restart.
    laptop.restart();
    ManualClock::settle();
    EXPECT_TRUE(laptop->gate.allowsTrading());
}

TEST_F(SyncLease, ATakeOverThatTookEffectUnheardStillEndsWithThisDeviceTrading)
{
    struct Loss {
        SyncDevice& taker;
        SyncDevice& holder;
        QString takerName;
        StandInServer::Fault fault;
    };
    // The server moves the lease either way: one reply never comes, the other comes after the time-out.
    const QList<Loss> losses{
        {laptop, desk, u"Laptop"_s, {.target = u"/v1/lease"_s, .drop = true, .takesEffect = true}},
        {desk, laptop, u"Desk"_s, {.target = u"/v1/lease"_s, .delay = 21s}},
    };
    // The order counts: the first round leaves the laptop holding the lease that the desk takes in
    // the second.
    for (const auto& [taker, holder, takerName, fault] : losses) {
        server.script(fault);
        const int resumed = taker->resumes;
        EXPECT_FALSE(await(taker->sync.takeOver()));
        clock.advance(5s);
        EXPECT_EQ(taker->sync.phase(), Phase::handover);
        EXPECT_EQ(holder->sync.phase(), Phase::viewOnly);
        EXPECT_EQ(holder->sync.activeDevice(), takerName);

        // 5 + 14 = 19 s after the failure nobody trades. The loss is found within 5 s and the wait
        // takes 20 s, so by 25 s the taker is active.
        clock.advance(14s);
        EXPECT_FALSE(taker->gate.allowsTrading() || holder->gate.allowsTrading());
        clock.advance(6s);
        EXPECT_EQ(taker->sync.phase(), Phase::active);
        EXPECT_TRUE(taker->gate.allowsTrading());
        EXPECT_EQ(taker->resumes, resumed + 1);
        EXPECT_EQ(errorOf(taker), QString());
    }
}

TEST_F(SyncLease, ATakeOverThatTheServerActsOnLateWaitsFromWhenItIsFound)
{
    // The request is lost, and the server acts on it only well after the laptop gave up waiting. The desk's last
    // grant can then hold its gate open for 15 s from then, unheard of by the laptop.
    server.script({.target = u"/v1/lease"_s, .drop = true});
    EXPECT_FALSE(await(laptop->sync.takeOver()));
    clock.advance(10s);
    // A client of the test's own sends the request with the laptop's token, in place of the server
    // acting late. The laptop learns of it only from its next pass.
    SyncAPI late(http, SyncEndpoint(server.baseUrl()));
    ASSERT_TRUE(await(late.forceLease(laptop.token())).held);
    ASSERT_TRUE(clock.advanceUntil([this] { return laptop->sync.phase() == Phase::handover; }, 6s));

    // A wait counted from the lost request would end within these 18 s, while the desk's last
    // grant could still be running.
    clock.advance(18s);
    EXPECT_FALSE(laptop->gate.allowsTrading());
    clock.advance(8s);
    EXPECT_EQ(laptop->sync.phase(), Phase::active);
    EXPECT_TRUE(laptop->gate.allowsTrading());
    EXPECT_FALSE(desk->gate.allowsTrading());
}

TEST_F(SyncLease, AManifestFromBeforeATakeOverDoesNotUndoIt)
{
    clock.advance(4s);
    // The pull that goes out in the next 2 s is held for 3 s, so its answer arrives after the
    // take-over and still names the desk as holder.
    server.script({.method = "GET", .delay = 3s});
    clock.advance(2s);
    ASSERT_TRUE(await(laptop->sync.takeOver()));
    clock.advance(20s);
    EXPECT_EQ(laptop->sync.phase(), Phase::active);
}

TEST_F(SyncLease, AnOutagePausesTradingUntilTheServerAnswersAgain)
{
    server.script({.times = StandInServer::always, .reply = Reply{.status = 502}});
    clock.advance(5s);
    EXPECT_EQ(desk->sync.phase(), Phase::unreachable);
    EXPECT_EQ(errorOf(desk), u"Sync server error: http_502"_s);
    EXPECT_EQ(desk->pauses, 1);
    EXPECT_FALSE(desk->gate.allowsTrading());

    server.clearScript();
    clock.advance(5s);
    EXPECT_TRUE(desk->gate.allowsTrading());
    // The first resume was that of joining, the second ends the outage.
    EXPECT_EQ(desk->resumes, 2);
    EXPECT_EQ(errorOf(desk), QString());

    // Signing out frees the lease, but a follower does not take it unasked: the laptop only stops
    // naming an active device.
    await(desk->sync.signOut());
    clock.advance(25s);
    EXPECT_EQ(laptop->sync.phase(), Phase::viewOnly);
    EXPECT_EQ(laptop->sync.activeDevice(), std::nullopt);
}

TEST_F(SyncLease, TheLeaseRunsFromWhenItWasAskedFor)
{
    // The desk asks 4 s from now and is answered at 8 s. Its grant ends at 4 + 15 = 19 s; counted
    // from the answer it would last until 23 s. The next request goes out at 13 s and is answered
    // at 23 s, when trading resumes.
    server.script({.target = u"/v1/lease"_s, .delay = 4s});
    server.script({.target = u"/v1/lease"_s, .delay = 10s});
    clock.advance(18s);
    EXPECT_TRUE(desk->gate.allowsTrading());
    clock.advance(1s);
    EXPECT_FALSE(desk->gate.allowsTrading());
    clock.advance(4s);
    EXPECT_TRUE(desk->gate.allowsTrading());
    EXPECT_EQ(desk->resumes, 2);
}

TEST_F(SyncLease, ADeviceWhoseLeaseLapsedPullsWhatWasTradedMeanwhile)
{
    // One slow pass, none of whose requests fails, keeps the desk from hearing that it lost the lease.
    desk->settings.set(&ScannerSettings::Values::minScore, 61);
    ASSERT_TRUE(desk->account.set(&PaperAccount::Values::riskPerTradePct, 0.02));
    ASSERT_TRUE(desk->keychain.set(Keychain::labelKey, u"label"_s));
    // Three uploads of 19 s take 57 s, longer than the 45 s in which the laptop takes over, waits,
    // trades and signs out.
    server.script({.method = "PUT", .times = 3, .delay = 19s});
    clock.advance(5s);
    ASSERT_TRUE(await(laptop->sync.takeOver()));
    clock.advance(39s);
    laptop->trade(u"meanwhile"_s);
    clock.advance(1s);
    await(laptop->sync.signOut());
    clock.advance(19s);
    // No pause was ever reported, so the desk has to conclude from its own lapsed grant that it
    // must pull before it trades again.
    EXPECT_EQ(desk->pauses, 0);

    clock.advance(2s);
    EXPECT_TRUE(desk->gate.allowsTrading());
    EXPECT_EQ(desk->trades(), QStringList{u"meanwhile"_s});
}

TEST_F(SyncLease, WakingPausesTheActiveDeviceAndAsksAgainAtOnce)
{
    server.script({.target = u"/v1/lease"_s, .delay = 1s});
    // 3 s is well within the grant of 15 s, so it is the waking that pauses the desk, not a lapse.
    // The delayed reply keeps the connecting phase in view for a moment.
    clock.suspend(3s);
    clock.advance(1s);
    EXPECT_EQ(desk->sync.phase(), Phase::connecting);
    EXPECT_FALSE(desk->gate.allowsTrading());
    EXPECT_EQ(desk->pauses, 1);
    EXPECT_EQ(laptop->sync.phase(), Phase::viewOnly);

    clock.advance(1s);
    EXPECT_TRUE(desk->gate.allowsTrading());
}

} // namespace
} // namespace corvantine
