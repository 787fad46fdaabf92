/*
 * Checks how a position under the moonshot strategy is sold down in rungs and added to as its
 * price moves. The tests put a position in the book, feed it prices and read back what is held,
 * logged or saved. A price is what sets the selling or adding off, so limits and positions must be
 * in place before it.
 */
#include "support/TradingRig.h"

namespace corvantine {
namespace {

struct MoonshotTest : testing::Test, TradingRig {
    // Adds count against this cap. The default 8% of $10,000 is $800, less than ten contracts at
    // $1.00 already cost, so no add to them could pass.
    MoonshotTest() { account.set(&PaperAccount::Values::maxPortfolioRiskPct, 0.50); }

    static PaperBuy moonshot(qint64 quantity) { return spyCall(quantity, 1.00, ManageStrategy::moonshot); }
    // Reads the first open position only; with none open, value(0) gives a default-built record
    // instead of failing.
    qint64 held() const { return book.openPositions().value(0).quantity; }
};

TEST_F(MoonshotTest, EachRungFiresOnceAndAFifthIsLeftToRun)
{
    buy(moonshot(20));
    enableDiscord();
    for (const auto& [mid, left] : {std::pair{1.49, 20}, {1.50, 17}, {1.50, 17}})
        EXPECT_EQ((tick(mid), held()), left) << mid;
    ManualClock::settle();
    EXPECT_EQ(discord.webhookPosts(),
              (QList<StandInDiscord::Embed>{{u"🚀 MOONSHOT +50%  rung · SPY"_s,
                                             u"Sold 3 of 20 at $1.50 (avg entry $1.00) · next at +100%"_s, 0xE67E22}}));
    EXPECT_EQ(book.autoLog().first().reason, u"Moonshot +50%  rung: 3/20 contracts at +50%"_s);
    EXPECT_EQ(book.positions().first().strategy(), ManageStrategy::moonshot);

    // 3.10 passes +100% and +200% together and sells 6; +500% sells 4 and +1000% sells 3. That
    // leaves 20 − 3 − 6 − 4 − 3 = 4, which no further rung sells at 50.00.
    for (const auto& [mid, left] : {std::pair{3.10, 11}, {6.00, 7}, {11.00, 4}, {50.00, 4}})
        EXPECT_EQ((tick(mid), held()), left) << mid;
    EXPECT_EQ(book.lastAutoAction(), u"SPY MOON +1000% MOONSHOT · sold 3/20 · all rungs hit — trailing the runner"_s);
    EXPECT_EQ(savedPositions().last().ladderRungsHit, (QList{0.5, 1.0, 2.0, 5.0, 10.0}));
    EXPECT_TRUE(notifier.posted.isEmpty());
}

TEST_F(MoonshotTest, AJumpPastEveryRungSellsNoMoreThanIsHeld)
{
    signIn();
    book.stopLivePolling();
    const PaperPosition position = buyLive(moonshot(2));
    // Eight of these ten do not belong to the position. The first two rungs sell one contract each
    // and close it, so the other rungs must not touch the eight.
    broker.setHolding(position.contractSymbol, 10);
    tick(20.00, 0.01);
    clock.advance(1min);

    EXPECT_EQ(book.autoLog().size(), 2);
    EXPECT_EQ(book.find(position.id)->closeReason, u"Moonshot +100% rung — final close (+100%)"_s);
    EXPECT_EQ(book.find(position.id)->ladderRungsHit, (QList{0.5, 1.0}));
    EXPECT_EQ(broker.holding(position.contractSymbol), 8);
}

TEST_F(MoonshotTest, AWinnerIsAddedToTwiceAndTrailsFromTheAdd)
{
    const PaperPosition position = buy(moonshot(10));
    // Sets a peak of 1.45, which the add below replaces with 1.25; otherwise the trail would start
    // from a price older than the add.
    tick(1.45);
    tick(1.2499, 0.01);
    EXPECT_EQ(held(), 10);

    tick(1.25, 0.01);
    EXPECT_EQ(held(), 15);
    EXPECT_EQ(savedPositions()[0].peakMidSinceOpen, 1.25);
    EXPECT_EQ(savedPositions()[0].entryFees, position.entryFees);
    EXPECT_EQ(book.lastAutoAction(), u"SPY MOON +5 at $1.25 (avg entry now $1.08)"_s);
    EXPECT_EQ(notifier.posted.last().body,
              u"Added 5 at $1.25 — Trust criteria met: premium +25.0%, underlying +1.00%, add 1/2"_s);

    // The average entry is now (10 × 1.00 + 5 × 1.25) ÷ 15 ≈ 1.083, so 1.40 is about +29% and
    // brings the second add.
    tick(1.40, 0.01);
    EXPECT_EQ(held(), 17);
    // Against an average of about 1.12 this is +43%: enough for an add and short of the first
    // rung, so the limit of two adds is what holds the count at 17.
    tick(1.60, 0.01);
    EXPECT_EQ(held(), 17);
}

TEST_F(MoonshotTest, AGainExactlyOnATriggerReachesIt)
{
    // (0.50 − 0.40) ÷ 0.40 and (0.30 − 0.20) ÷ 0.20 come out a hair below +25 % and +50 %.
    buy(spyCall(10, 0.40, ManageStrategy::moonshot));
    tick(0.50, 0.01);
    EXPECT_EQ(held(), 15);

    setPositions({});
    buy(spyCall(10, 0.20, ManageStrategy::moonshot));
    tick(0.30);
    EXPECT_EQ(held(), 9);
}

TEST_F(MoonshotTest, EveryConditionOfAnAddCanStopIt)
{
    using Values = PaperAccount::Values;
    struct Case {
        PaperBuy order = moonshot(10);
        LivePriceSnapshot market{
            .underlyingChangePct = 0.01, .contractBid = 1.20, .contractAsk = 1.30, .contractMid = 1.25};
        /// Exactly what the position and its add cost.
        double balance = 3250;
        bool halted = false;
    };
    // A fresh Case and both account values are set on each call, so no change leaks into the next
    // one.
    const auto adds = [this](const std::function<void(Case&)>& change) {
        Case test;
        change(test);
        account.set(&Values::startingBalance, test.balance);
        account.set(&Values::autoBuyHalted, test.halted);
        setPositions({test.order.toPosition(clock.now())});
        book.applyPrices({{test.order.contract.symbol, test.market}});
        return held() > test.order.quantity;
    };

    EXPECT_TRUE(adds([](Case&) {}));
    EXPECT_TRUE(adds([](Case& c) { c.market.contractBid = 0; }));
    EXPECT_TRUE(adds(
        [](Case& c) { c.order.contract.optionType = SignalDirection::put, c.market.underlyingChangePct = -0.01; }));
    EXPECT_FALSE(adds([](Case& c) { c.order.contract.optionType = SignalDirection::put; }));
    EXPECT_FALSE(adds([](Case& c) { c.market.underlyingChangePct = 0; }));
    EXPECT_FALSE(adds([](Case& c) { c.market.underlyingChangePct.reset(); }));
    // (1.39 − 1.20) ÷ 1.25 is a spread of 15.2%, against 8% in the unchanged case.
    EXPECT_FALSE(adds([](Case& c) { c.market.contractAsk = 1.39; }));
    // Exactly 15 %, which float arithmetic makes a hair narrower.
    EXPECT_FALSE(adds([](Case& c) {
        c.order = spyCall(10, 3.84, ManageStrategy::moonshot);
        c.market = {.underlyingChangePct = 0.01, .contractBid = 4.44, .contractAsk = 5.16, .contractMid = 4.80};
        // Position and add cost $3,840 + $2,400, so the balance is raised to leave the spread as
        // the only obstacle.
        c.balance = 100'000;
    }));
    EXPECT_FALSE(adds([](Case& c) { c.order.liveAccount = StandInBroker::account; }));
    EXPECT_FALSE(adds([](Case& c) { c.order.autoManageEnabled = false; }));
    EXPECT_FALSE(adds([](Case& c) { c.halted = true; }));
    // 330 open and 140 to add fill a cap of 470 exactly, though float arithmetic puts them a hair above.
    EXPECT_TRUE(adds([](Case& c) {
        c.order = spyCall(3, 1.10, ManageStrategy::moonshot);
        c.market = {.underlyingChangePct = 0.01, .contractBid = 1.39, .contractAsk = 1.41, .contractMid = 1.40};
        c.balance = 940;
    }));
    // Half of 3,249 is 1,624.50, just under the 1,000 + 625 needed.
    EXPECT_FALSE(adds([](Case& c) { c.balance -= 1; }));
    EXPECT_EQ(book.lastAutoAction(), u"SPY MOON add skipped — portfolio cap"_s);
}

} // namespace
} // namespace corvantine
