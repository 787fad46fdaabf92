/*
 * Checks the polling of quotes and metrics and the loading of bars against a scripted broker and
 * candle feed. Advancing the clock drives the passes, and the tests then count requests or
 * connection attempts. Nothing is requested before signIn, and symbols are matched whatever their
 * case.
 */
#include "desk/DeskMarketData.h"

#include "support/BrokerRig.h"

namespace corvantine {
namespace {

struct DeskMarketDataTest : testing::Test, BrokerRig {
    DeskMarketData market{clock, session};

    qsizetype requestsTo(const char16_t* target) const
    {
        return broker.requests("GET", QString::fromUtf16(target)).size();
    }
};

TEST_F(DeskMarketDataTest, PollsQuotesOftenAndMetricsRarelyAndOnlyWhileSignedIn)
{
    market.start({u"MSFT"_s});
    market.loadBars(u"MSFT"_s);
    clock.advance(1min);
    EXPECT_TRUE(broker.requests().isEmpty());

    signIn();
    market.start({u"qqq"_s, u"AAPL"_s, u"aapl"_s});
    clock.advance(300s);
    // Passes at 0, 20 and so on up to 300 seconds make 16. The symbols are upper-cased and joined
    // to the four fixed ones without repeats.
    EXPECT_EQ(requestsTo(u"equity=SPY,QQQ,IWM,DIA,AAPL"), 16);
    EXPECT_EQ(requestsTo(u"market-metrics"), 1);
    clock.advance(20s);
    EXPECT_EQ(requestsTo(u"market-metrics"), 2);
}

TEST_F(DeskMarketDataTest, AFailedPassKeepsTheOldQuotesAndSaysWhy)
{
    signIn();
    broker.setQuote(u"SPY"_s, 505, 500);
    market.start({});
    clock.settle();
    // This one failure hits the pass at 20 seconds; the quote and refresh time stay those of
    // 10:00, and the next good pass clears the error.
    broker.script({.target = u"by-type"_s, .reply = {{.status = 503, .body = "down"}}});
    clock.advance(20s);
    EXPECT_EQ(market.lastError(), u"HTTP 503: down"_s);
    EXPECT_EQ(market.refreshedAt(), newYorkTime("2025-11-17 10:00"));
    EXPECT_EQ(market.changePct(u"spy"_s), 0.01);
    clock.advance(20s);
    EXPECT_FALSE(market.lastError());
}

TEST_F(DeskMarketDataTest, BarsAreCleanedAndReusedForTenMinutes)
{
    signIn();
    offerFeed();
    const Candle sound{newYorkTime("2025-11-13 19:00"), 10, 12, 9, 11};
    // The first candle has a high of 9 under a low of 12 and is dropped.
    dxlink.setCandles(u"AMD"_s, {{newYorkTime("2025-11-12 19:00"), 10, 9, 12, 11}, sound});
    market.start({});
    const auto load = [&](const QString& symbol) {
        market.loadBars(symbol);
        market.loadBars(symbol);
        clock.advance(30s);
    };
    load(u"amd"_s);
    load(u"AMD"_s);
    EXPECT_EQ(market.bars().value(u"AMD"_s).size(), 1);
    EXPECT_EQ(dxlink.connectionAttempts(), 1);
    EXPECT_GT(requestsTo(u"DIA,AMD"), 0);

    // The loads so far shared one connection; after ten more minutes the bars are too old and a
    // new one is made.
    clock.advance(10min);
    load(u"AMD"_s);
    EXPECT_EQ(dxlink.connectionAttempts(), 2);
    load(u"NONE"_s);
    EXPECT_EQ(market.barsError().value(u"NONE"_s), u"No bars returned"_s);
}

} // namespace
} // namespace corvantine
