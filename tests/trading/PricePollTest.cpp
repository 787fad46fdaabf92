#include "support/TradingRig.h"

namespace corvantine {
namespace {

struct PricePollTest : testing::Test, TradingRig {
    using Status = PaperPositions::PriceStatus;

    const PaperPosition position = buy(spyCall(2, 1.00, ManageStrategy::runner));
    // Built from position, so it has to stay declared after it.
    const QString symbol = position.contractSymbol;
    const QString quoteCall = u"by-type?equity="_s;

    PricePollTest()
    {
        broker.setQuote(u"SPY"_s, 505, 500);
        broker.setOption(symbol, 1.00, 1.25);
    }

    // Asks the book again, since position is the record as it was at the buy.
    bool isOpen() const { return book.find(position.id)->isOpen(); }
};

TEST_F(PricePollTest, OneTickPricesEveryPositionWithTwoCalls)
{
    // An entry price of zero still has a gain in dollars, 0.50 × 100 × 3 = 150, but no percentage.
    PaperBuy gift = spyCall(3, 0);
    gift.ticker = u"AAPL"_s;
    gift.contract.symbol = u"AAPL  251219C00270000"_s;
    gift.autoManageEnabled = false;
    buy(gift);
    buy(spyCall(1, 1.10));
    broker.setOption(gift.contract.symbol, 0.25, 0.75);
    signIn();
    clock.advance(5s);

    ASSERT_EQ(broker.requests().size(), 2);
    EXPECT_EQ(broker.requests("GET", quoteCall).first().query(u"equity"_s), u"AAPL,SPY"_s);
    // 505 against 500 is +0.01, and 0.125 × 100 × 2 contracts makes 25 dollars. The contract's
    // last price is copied from the result, so it isn't checked.
    EXPECT_EQ(book.livePrices()[symbol], (LivePriceSnapshot{.underlyingLast = 505,
                                                            .underlyingChangePct = 0.01,
                                                            .contractBid = 1.00,
                                                            .contractAsk = 1.25,
                                                            .contractMid = 1.125,
                                                            .contractLast = book.livePrices()[symbol].contractLast,
                                                            .pnlPctVsEntry = 0.125,
                                                            .pnlDollarsPerContract = 25,
                                                            .refreshedAt = clock.now()}));
    EXPECT_EQ(book.livePrices()[gift.contract.symbol].pnlDollarsPerContract, 150);
    EXPECT_EQ(book.livePrices()[gift.contract.symbol].pnlPctVsEntry, std::nullopt);
    EXPECT_EQ(book.suggestedExit(position), 1.125);
}

TEST_F(PricePollTest, ATickWithoutExitsSignalsOnlyThePricesAndSavesItsPeak)
{
    QStringList seen;
    QObject::connect(&book, &PaperPositions::changed, [&seen] { seen << u"book"_s; });
    QObject::connect(&book, &PaperPositions::pricesChanged, [&seen] { seen << u"prices"_s; });
    signIn();
    clock.advance(5s);
    EXPECT_EQ(seen, QStringList{u"prices"_s});
    EXPECT_EQ(savedPositions()[0].peakMidSinceOpen, 1.125);

    // The peak of 1.125 puts Runner's trailing stop at 0.90, so a mid of 0.85 sells. The sale is
    // announced before the prices.
    broker.setOption(symbol, 0.80, 0.90);
    clock.advance(5s);
    EXPECT_EQ(seen, (QStringList{u"prices"_s, u"book"_s, u"prices"_s}));

    broker.clearRequests();
    clock.advance(5s);
    // With nothing open the tick makes no call and drops the old prices, but it still counts as a
    // tick.
    EXPECT_TRUE(book.livePrices().isEmpty());
    EXPECT_TRUE(broker.requests().isEmpty());
    EXPECT_EQ(book.lastTickAt(), clock.now());
    EXPECT_EQ(book.priceStatus(), Status::idle);
}

TEST_F(PricePollTest, AFailedTickKeepsThePricesAndSellsNothing)
{
    signIn();
    clock.advance(5s);
    // A mid of 0.15 makes a sale due, but it must wait until a call succeeds and brings that price
    // in.
    broker.setOption(symbol, 0.10, 0.20);
    broker.script({.target = quoteCall, .reply = StandInServer::Reply{500, "down"}});
    clock.advance(5s);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(book.midOf(position), 1.125);
    EXPECT_THAT(*book.livePrices()[symbol].error, HasText("HTTP 500"));
    EXPECT_EQ(book.priceStatus(), Status::stale);

    clock.advance(5s);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(book.priceError(), std::nullopt);
}

TEST_F(PricePollTest, AContractThatTheBrokerLeavesOutIsNotSold)
{
    broker.forget(symbol);
    signIn();
    clock.advance(5s);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(book.suggestedExit(position), 1.00);
}

TEST_F(PricePollTest, AViewOnlyDevicePricesButLeavesTheExitsToTheOther)
{
    gate.setForcedPause(true);
    broker.setOption(symbol, 0.25, 0.75);
    signIn();
    clock.advance(5s);
    EXPECT_EQ(book.midOf(position), 0.50);
    EXPECT_TRUE(isOpen());

    gate.setForcedPause(false);
    book.refreshNow();
    ManualClock::settle();
    EXPECT_FALSE(isOpen());
}

TEST_F(PricePollTest, APositionSoldWhileItsPriceIsOnTheWayIsNotSoldAgain)
{
    broker.setOption(symbol, 0.10, 0.20);
    broker.script({.target = quoteCall, .delay = 3s});
    signIn();
    clock.advance(6s);
    ASSERT_TRUE(book.fakeSell(position.id, 0.90, {}, PaperPositions::manualSellReason));
    // The quotes asked for at 5 seconds arrive at 8, after the sale at 6. The unchanged exit price
    // and the single log entry show that the late mid of 0.15 found nothing to sell.
    clock.advance(3s);
    EXPECT_EQ(book.find(position.id)->exitPrice, 0.90);
    EXPECT_EQ(book.autoLog().size(), 1);
}

TEST_F(PricePollTest, ATickUnderWayWhenThePollRestartsRunsToItsEnd)
{
    broker.setOption(symbol, 0.10, 0.20);
    broker.script({.target = quoteCall, .delay = 3s});
    // The restarted loop's own call is held for 10 seconds, so a price at 8 seconds can only come
    // from the first tick.
    broker.script({.target = quoteCall, .delay = 10s});
    signIn();
    clock.advance(5s);
    // As the sync manager's resume does, while the first tick waits for its quotes.
    book.startLivePolling();
    clock.advance(3s);
    EXPECT_DOUBLE_EQ(book.midOf(position).value_or(0), 0.15);
    EXPECT_FALSE(isOpen());
}

TEST_F(PricePollTest, TheStatusTellsWhenPricesCannotBeTrusted)
{
    clock.advance(10s);
    EXPECT_EQ(book.priceStatus(), Status::paused);
    EXPECT_EQ(book.lastTickAt(), std::nullopt);
    signIn();
    EXPECT_EQ(book.priceStatus(), Status::waiting);
    clock.advance(5s);
    EXPECT_EQ(book.priceStatus(), Status::live);
    // No tick runs during the 31 seconds of sleep, so the prices are too old on waking.
    clock.suspend(31s);
    EXPECT_EQ(book.priceStatus(), Status::stale);
    book.stopLivePolling();
    EXPECT_EQ(book.priceStatus(), Status::paused);
}

TEST_F(PricePollTest, ARestartLeavesOneLoop)
{
    signIn();
    book.startLivePolling();
    book.startLivePolling();
    ManualClock::settle();
    broker.clearRequests();
    clock.advance(20s);
    // One loop makes four calls in 20 seconds; three would make twelve.
    EXPECT_EQ(broker.requests("GET", quoteCall).size(), 4);
}

} // namespace
} // namespace corvantine
