/*
 * Fetches daily candles, quotes and metrics through the adapter from a simulated market, with the
 * rig's session, broker and DXLink feed around it. A fetch works through its symbols in waves of
 * eight on one clock, so the tests can cut it short at a known point and see which series are
 * complete. Trouble shows in two ways: a fetch with something to return gives its bars and leaves
 * a message in lastDailyBarsError(), while one that fails outright throws.
 */
#include "broker/MarketDataAdapter.h"

#include "core/Text.h"
#include "standins/SimulatedMarket.h"
#include "support/BrokerRig.h"

namespace corvantine {
namespace {

struct MarketDataAdapterTest : testing::Test, BrokerRig {
    /// The weekdays of the 90 days up to the rig's Monday.
    static constexpr qsizetype sessions = 64;

    MarketDataAdapterTest()
    {
        useMarket(market);
        signIn();
        offerFeed();
    }

    Task<DailyBars> fetch(int count, Duration timeout = 90s)
    {
        QStringList symbols;
        // The names are lower case on purpose: the results are looked up as "S0", "S1" and so on,
        // since the adapter keys them in upper case.
        for (int index = 0; index < count; ++index)
            symbols += qformat("s{}", index);
        return adapter.dailyBars(symbols, 90, timeout);
    }

    SimulatedMarket market{clock};
    MarketDataAdapter adapter{clock, session};
};

TEST_F(MarketDataAdapterTest, BarsArriveForSeventySymbolsWhileTodaysCandlesKeepUpdating)
{
    const QDateTime start = clock.now();
    const DailyBars bars = await(fetch(70));
    // Seventy symbols make nine waves, eight of 8 and one of 6. Each takes 2000 ms, with 300 ms in
    // each of the 8 gaps between them: 20,400 ms in all.
    EXPECT_EQ(start.msecsTo(clock.now()), 9 * 2000 + 8 * 300);
    EXPECT_FALSE(adapter.lastDailyBarsError());
    ASSERT_EQ(bars.size(), 70);
    for (const QList<Candle>& series : bars) {
        ASSERT_EQ(series.size(), sessions);
        EXPECT_TRUE(std::ranges::is_sorted(series, {}, &Candle::time));
    }

    QStringList changes;
    QSet<qint64> fromTimes;
    for (const QJsonObject& change : dxlink.messages(u"FEED_SUBSCRIPTION"_s)) {
        changes += qformat("{}+{}-{}", change.contains(u"reset") ? "reset" : "", change[u"add"].toArray().size(),
                           change[u"remove"].toArray().size());
        for (const QString& side : {u"add"_s, u"remove"_s}) {
            for (const auto& series : change[side].toArray())
                fromTimes.insert(series[u"fromTime"].toInteger(-1));
        }
    }
    // Only the first subscription resets the feed. Each wave is then removed in a message of its
    // own before the next is added.
    EXPECT_EQ(changes.first(4).join(u' '), u"reset+8-0 +0-8 +8-0 +0-8"_s);
    EXPECT_EQ(fromTimes, QSet{start.addDays(-90).toMSecsSinceEpoch()});
}

TEST_F(MarketDataAdapterTest, BarsArriveInTheCompactFormatAndAFormatThatCannotBeReadIsSaid)
{
    dxlink.setDataFormat(u"COMPACT"_s);
    // The fields come in an unusual order and without a volume, so values must be matched by the
    // names the feed announces. The volume then stays empty.
    dxlink.setEventFields(u"Candle"_s, {u"close"_s, u"eventSymbol"_s, u"low"_s, u"time"_s, u"high"_s, u"open"_s});
    const DailyBars bars = await(fetch(10));
    EXPECT_FALSE(adapter.lastDailyBarsError());
    ASSERT_EQ(bars.size(), 10);
    const QList<Candle>& series = bars[u"S3"_s];
    ASSERT_EQ(series.size(), sessions);
    const Candle& last = series.last();
    EXPECT_EQ(last.close, market.quote(u"S3"_s).value().last);
    EXPECT_TRUE(last.low <= last.open && last.open <= last.high);
    EXPECT_FALSE(last.volume);

    dxlink.setDataFormat(u"ARROW"_s);
    // An unreadable format does not throw: the symbol keeps an empty series and the reason goes to
    // lastDailyBarsError().
    EXPECT_TRUE(await(fetch(1))[u"S0"_s].isEmpty());
    EXPECT_EQ(adapter.lastDailyBarsError(), u"The feed's data format \"ARROW\" cannot be read"_s);

    dxlink.setDataFormat(u"COMPACT"_s);
    dxlink.misnameEventFields(u"Candle"_s, {});
    EXPECT_TRUE(await(fetch(1))[u"S0"_s].isEmpty());
    EXPECT_EQ(adapter.lastDailyBarsError(),
              u"The feed's Candle data cannot be read: the feed did not name its fields"_s);
}

TEST_F(MarketDataAdapterTest, TheLastVersionOfACandleIsKept)
{
    // Both spellings mean one symbol, so the result has a single key.
    auto fetching = adapter.dailyBars({u"spy"_s, u"SPY"_s}, 90, 90s);
    clock.advance(1s);
    // One second in, the first wave is still open, so the moved price arrives as a newer version
    // of today's candle and must replace the one already received.
    market.push(u"SPY"_s, 0.1);
    const DailyBars bars = await(std::move(fetching));
    ASSERT_EQ(bars.keys(), QStringList{u"SPY"_s});
    EXPECT_EQ(bars[u"SPY"_s].last().close, market.quote(u"SPY"_s).value().last);
}

TEST_F(MarketDataAdapterTest, TheDeadlineOrABrokenSocketGivesWhatHasArrived)
{
    // At 3 s the second wave, begun at 2.3 s, has delivered S8 to S15, but the third would begin
    // only at 4.6 s. S16 still has its key, with an empty series, and running out of time is not
    // an error.
    const DailyBars late = await(fetch(20, 3s));
    EXPECT_EQ(late[u"S15"_s].size(), sessions);
    EXPECT_TRUE(late.contains(u"S16"_s) && late[u"S16"_s].isEmpty());
    EXPECT_FALSE(adapter.lastDailyBarsError());

    auto fetching = fetch(20);
    clock.advance(3s);
    dxlink.dropConnections();
    EXPECT_EQ(await(std::move(fetching))[u"S15"_s].size(), sessions);
    EXPECT_TRUE(adapter.lastDailyBarsError());

    dxlink.setRefusing(true);
    // With no connection at all there is nothing to hand back, so this fetch fails instead of
    // returning partial bars.
    EXPECT_EQ(failureOf(fetch(1)), u"The connection was lost."_s);
}

TEST_F(MarketDataAdapterTest, ServerErrorsEndOnlyTheirOwnWave)
{
    dxlink.refuseCandles(u"S1"_s);
    // Both refused symbols are in the first wave, and the later message is the one kept. S8 and
    // S19 belong to the second and third waves, which still run.
    dxlink.refuseCandles(u"S2"_s);
    const DailyBars bars = await(fetch(20));
    EXPECT_EQ(adapter.lastDailyBarsError(), u"No candles for S2{=1d}"_s);
    EXPECT_EQ(bars[u"S8"_s].size(), sessions);
    EXPECT_EQ(bars[u"S19"_s].size(), sessions);

    await(fetch(1));
    // The error belongs to the latest fetch, so one that succeeds clears it.
    EXPECT_FALSE(adapter.lastDailyBarsError());
}

TEST_F(MarketDataAdapterTest, AFetchThatWasNeverAuthorizedSaysSo)
{
    broker.setStreamer(dxlink.url(), u"expired"_s);
    EXPECT_TRUE(await(fetch(1, 25s))[u"S0"_s].isEmpty());
    EXPECT_EQ(adapter.lastDailyBarsError(), u"DXLink did not authorize the quote token."_s);

    // The feed hangs up before a deadline this long.
    EXPECT_THAT(failureOf(fetch(1, 90s)), HasText("DXLink did not authorize the quote token."));
}

TEST_F(MarketDataAdapterTest, NoBarsAreFetchedWithoutSymbolsOrASession)
{
    EXPECT_TRUE(await(fetch(0)).isEmpty());
    session.signOut();
    EXPECT_TRUE(await(fetch(1)).isEmpty());
    EXPECT_EQ(dxlink.connectionAttempts(), 0);
}

TEST_F(MarketDataAdapterTest, AFetchEndsWithItsAdapter)
{
    auto owner = std::make_unique<MarketDataAdapter>(clock, session);
    spawn(owner->dailyBars({u"SPY"_s}, 90, 90s));
    clock.advance(1s);
    EXPECT_EQ(dxlink.openConnections(), 1);
    owner.reset();
    // The fetch was left running without anyone awaiting it. This short step gives the closing of
    // its socket time to happen.
    clock.advance(1ms);
    EXPECT_EQ(dxlink.openConnections(), 0);
}

TEST_F(MarketDataAdapterTest, RowsAreKeyedInUpperCaseAndTheLastOneCounts)
{
    broker.script({.reply = StandInServer::Reply{
                       .body = R"({"data":{"items":[{"symbol":"SPY","last":"1"},{"symbol":"spy","last":"2"}]}})"}});
    const auto quotes = await(adapter.equityQuotes({u"SPY"_s}));
    ASSERT_EQ(quotes.size(), 1);
    // The two rows differ only in case and share one key, so the second, with 2, replaces the
    // first.
    EXPECT_EQ(quotes[u"SPY"_s].last, 2);
    EXPECT_EQ(await(adapter.metrics({u"SPY"_s}))[u"SPY"_s].liquidityRating, 4);
}

} // namespace
} // namespace corvantine
