#include "broker/TastytradeStreamer.h"

#include "core/PrivateFiles.h"
#include "standins/StandInDXLink.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

struct TastytradeStreamerTest : testing::Test, Rig {
    TastytradeStreamerTest()
    {
        QObject::connect(&streamer, &TastytradeStreamer::candleReceived,
                         [this](const Candle& candle) { candles += candle; });
        QObject::connect(&streamer, &TastytradeStreamer::quoteReceived, [this] { ++quotes; });
        QObject::connect(&streamer, &TastytradeStreamer::errorReported,
                         [this](const QString& text) { errors += text; });
        QObject::connect(&streamer, &TastytradeStreamer::connectionLost, [this] { ++losses; });
        QObject::connect(&streamer, &TastytradeStreamer::statusReported,
                         [this](const QString& text) { statuses += text; });
    }

    // The 200 ms cover the handshake and both subscriptions. They also shift later times: a test
    // that then advances by 2799 ms stands at 2999 ms after connecting.
    void open(const QString& token = StandInDXLink::token)
    {
        streamer.connect(feed.url(), token, u"AAPL"_s);
        clock.advance(200ms);
    }

    // Pushes a raw frame to the connected client and lets it be handled before returning, so a
    // test can check the result on the next line without advancing the clock.
    void receive(const QString& frame)
    {
        feed.broadcast(frame);
        ManualClock::settle();
    }

    QString logPath() const { return storage.logsFolder() + u'/' + DXLog::fileName; }
    QString logText() const { return QString::fromUtf8(PrivateFiles::read(logPath()).value()); }

    StandInDXLink feed{clock};
    QList<Candle> candles;
    // Holds blank texts too, which report that an error is over. Checks for a clean run therefore
    // ask that each entry is blank, not that the list is empty.
    QStringList errors;
    QStringList statuses;
    int quotes = 0;
    int losses = 0;
    // Declared last so that it is destroyed first, while the lists and counters that its signals
    // write to still exist.
    TastytradeStreamer streamer{clock, storage.logsFolder()};
};

TEST_F(TastytradeStreamerTest, SubscribesToTicksAndAWeekOfCandles)
{
    open();
    const auto subscriptions = feed.messages(u"FEED_SUBSCRIPTION"_s);
    ASSERT_EQ(subscriptions.size(), 2);
    EXPECT_EQ(Json::serialize(subscriptions[0]),
              R"({"add":[{"symbol":"AAPL","type":"Quote"},{"symbol":"AAPL","type":"Trade"},)"
              R"({"symbol":"AAPL","type":"Summary"}],"channel":3,"reset":true,"type":"FEED_SUBSCRIPTION"})");
    // The start is seven days before the moment of subscribing: 1762786800200 + 604800000 =
    // 1763391600200, which is 200 ms after the clock's start at 15:00 UTC.
    EXPECT_EQ(Json::serialize(subscriptions[1]),
              R"({"add":[{"fromTime":1762786800200,"symbol":"AAPL{=5m}","type":"Candle"}],)"
              R"("channel":5,"reset":true,"type":"FEED_SUBSCRIPTION"})");

    // A repeated AUTHORIZED must not open the channels again, so the count of requests stays at
    // two.
    receive(uR"({"type":"AUTH_STATE","channel":0,"state":"AUTHORIZED"})"_s);
    clock.advance(5s);
    EXPECT_EQ(feed.messages(u"CHANNEL_REQUEST"_s).size(), 2);
    EXPECT_THAT(errors, testing::Each(QString()));
}

TEST_F(TastytradeStreamerTest, FoldsAFrameIntoOneQuoteAndSkipsWhatIsNoNumber)
{
    open();
    // Bad values are skipped one by one. The bid stays 1.5 because "NaN" is no number, and the ask
    // stays 1.75 because " 3" has a leading space, yet askSize 4 from the same event is taken. A
    // price in a Quote is ignored. A candle may lack its volume, but not its close, and its time
    // must fit a date, which 1e300 does not.
    receive(uR"({"type":"FEED_DATA","data":[
        {"eventType":"Quote","bidPrice":1.5,"askPrice":"1.75"}, 7, {"price":9},
        {"eventType":"Quote","bidPrice":"NaN","askPrice":" 3","askSize":4,"price":9},
        {"eventType":"Summary","prevDayClosePrice":2},
        {"eventType":"Candle","time":2000,"open":1,"high":3,"low":0.5,"close":2,"volume":"NaN"},
        {"eventType":"Candle","time":3000,"open":1,"high":3,"low":0.5,"close":"NaN"},
        {"eventType":"Candle","time":1e300,"open":1,"high":3,"low":0.5,"close":2}]})"_s);
    // Broken JSON, a wrong top level, a type that is no text and data that is no list: none of
    // them may add a signal to the counts below.
    for (const QString& junk : {u"{"_s, u"[]"_s, uR"({"type":1})"_s, uR"({"type":"FEED_DATA","data":{}})"_s})
        receive(junk);

    // Two Quote events and a Summary in one frame give one signal, after all of them have been
    // applied.
    EXPECT_EQ(quotes, 1);
    const LiveQuote expected{
        .symbol = u"AAPL"_s, .bidPrice = 1.5, .askPrice = 1.75, .askSize = 4, .prevClose = 2, .updatedAt = clock.now()};
    EXPECT_EQ(streamer.quote(), expected);
    EXPECT_EQ(candles, (QList<Candle>{{QDateTime::fromSecsSinceEpoch(2, Qt::UTC), 1, 3, 0.5, 2, {}}}));
    EXPECT_THAT(logText(), HasText("] FEED_DATA: +1 candles\n"));
}

TEST_F(TastytradeStreamerTest, PricesAndCandlesFlowWhenTheFeedAnswersCompact)
{
    feed.setDataFormat(u"COMPACT"_s);
    // In an order of the feed's own, with a field that the client does not read and without one that it does.
    feed.setEventFields(u"Quote"_s, {u"askPrice"_s, u"eventSymbol"_s, u"sequence"_s, u"bidPrice"_s, u"eventType"_s});
    feed.setQuote({.symbol = u"AAPL"_s,
                   .last = 101,
                   .bid = 100.5,
                   .ask = 101.5,
                   .dayOpen = 99,
                   .dayHigh = 102,
                   .dayLow = 98,
                   .prevClose = 97,
                   .dayVolume = 1234});
    // Given oldest first but expected below newest first, in the order in which the feed delivers
    // them. The second bar has no volume, which must stay empty and not become 0.
    const QList<Candle> bars{{clock.now().addSecs(-600), 100, 102, 99, 101, 500},
                             {clock.now().addSecs(-300), 101, 103, 100, 102.5, {}}};
    feed.setCandles(u"AAPL"_s, bars);
    open();

    const LiveQuote expected{.symbol = u"AAPL"_s,
                             .bidPrice = 100.5,
                             .askPrice = 101.5,
                             .lastPrice = 101,
                             .dayVolume = 1234,
                             .dayHigh = 102,
                             .dayLow = 98,
                             .dayOpen = 99,
                             .prevClose = 97,
                             .updatedAt = clock.now()};
    EXPECT_EQ(streamer.quote(), expected);
    EXPECT_EQ(quotes, 3);
    EXPECT_EQ(candles, (QList{bars[1], bars[0]}));
    EXPECT_THAT(statuses,
                testing::IsSupersetOf({u"Subscribed to live ticks · AAPL"_s, u"Subscribed to candles · AAPL{=5m}"_s}));
    EXPECT_THAT(errors, testing::Each(QString()));
    EXPECT_FALSE(logText().contains(u"unreadable"_s));
}

// One way in which a feed can be unreadable. The script runs before the client connects, and the
// problem is the bare text that both the reported error and the log line contain.
struct UnreadableFeed {
    const char* name;
    std::function<void(StandInDXLink&)> script;
    const char* problem;
};

TEST_F(TastytradeStreamerTest, DataThatCannotBeReadIsAnErrorAndNoLiveTicks)
{
    const UnreadableFeed cases[] = {
        {"a format of its own", [](StandInDXLink& feed) { feed.setDataFormat(u"ARROW"_s); },
         "The feed's data format \"ARROW\" cannot be read"},
        {"no field list",
         [](StandInDXLink& feed) {
             feed.setDataFormat(u"COMPACT"_s);
             feed.misnameEventFields(u"Quote"_s, {});
         },
         "The feed's Quote data cannot be read: the feed did not name its fields"},
        {"fields that do not divide the values",
         [](StandInDXLink& feed) {
             // The feed sends seven values for one Quote but names three fields. 7 = 2 × 3 + 1
             // leaves a value over, so no value can be matched to its name.
             feed.setDataFormat(u"COMPACT"_s);
             feed.misnameEventFields(u"Quote"_s, {u"eventType"_s, u"eventSymbol"_s, u"bidPrice"_s});
         },
         "The feed's Quote data cannot be read: 7 values do not make whole events of 3 fields"},
    };
    for (const auto& [name, script, problem] : cases) {
        SCOPED_TRACE(name);
        errors.clear();
        statuses.clear();
        // A new feed for each case, while the streamer and its log are shared. The lists are
        // cleared above for that reason.
        StandInDXLink unreadable(clock);
        script(unreadable);
        unreadable.setQuote({.symbol = u"AAPL"_s, .last = 101, .bid = 100.5, .ask = 101.5});
        streamer.connect(unreadable.url(), StandInDXLink::token, u"AAPL"_s);
        clock.advance(5s);

        EXPECT_FALSE(streamer.quote().bidPrice);
        EXPECT_THAT(errors, testing::Contains(u"DXLink error: "_s + QString::fromUtf8(problem)));
        const QStringList ticks = statuses.filter(u"live ticks"_s);
        // Stops here if nothing was reported, since last() must not be called on an empty list.
        ASSERT_FALSE(ticks.isEmpty());
        EXPECT_EQ(ticks.last(), u"Cannot read live ticks · AAPL"_s);
        // Logged once, however many frames arrive in the 5 s. The problem texts differ between the
        // cases, so lines of an earlier case are not counted.
        EXPECT_EQ(logText().count(u"] ⚠ channel 3 unreadable: "_s + QString::fromUtf8(problem) + u'\n'), 1);
        // Closes the connection while this case's feed still exists; the feed is destroyed at the
        // end of the loop's body.
        streamer.disconnect();
    }
}

TEST_F(TastytradeStreamerTest, ANewFeedConfigLetsTheTicksBeReadAgain)
{
    feed.setDataFormat(u"COMPACT"_s);
    // The feed announces three fields but sends two values per Quote, so its data cannot be read
    // until a config names the two that are really sent.
    feed.misnameEventFields(u"Quote"_s, {u"eventType"_s, u"eventSymbol"_s, u"bidPrice"_s});
    feed.setEventFields(u"Quote"_s, {u"eventType"_s, u"bidPrice"_s});
    feed.setQuote({.symbol = u"AAPL"_s, .bid = 100.5});
    open();
    EXPECT_EQ(statuses.filter(u"live ticks"_s).last(), u"Cannot read live ticks · AAPL"_s);

    // The new config alone takes the error back, before any further data arrives. The price
    // follows with the next tick.
    receive(
        uR"({"type":"FEED_CONFIG","channel":3,"dataFormat":"COMPACT","eventFields":{"Quote":["eventType","bidPrice"]}})"_s);
    EXPECT_EQ(statuses.filter(u"live ticks"_s).last(), u"Subscribed to live ticks · AAPL"_s);
    ASSERT_THAT(errors, testing::Not(testing::IsEmpty()));
    EXPECT_EQ(errors.last(), QString());
    clock.advance(StandInDXLink::tickInterval);
    EXPECT_EQ(streamer.quote().bidPrice, 100.5);
}

TEST_F(TastytradeStreamerTest, OneBrokenFrameIsTakenBackOnceTheChannelsDataDecodesAgain)
{
    feed.setDataFormat(u"COMPACT"_s);
    feed.setQuote({.symbol = u"AAPL"_s, .bid = 100.5});
    open();
    clock.advance(StandInDXLink::tickInterval);
    ASSERT_EQ(statuses.filter(u"live ticks"_s).last(), u"Subscribed to live ticks · AAPL"_s);

    // Three values where the feed named its Quote fields four at a time, or whatever it named.
    receive(uR"({"type":"FEED_DATA","channel":3,"data":["Quote",["Quote","AAPL",1]]})"_s);
    // A status that was good has to turn bad on a single frame, even though earlier frames on the
    // channel decoded.
    EXPECT_EQ(statuses.filter(u"live ticks"_s).last(), u"Cannot read live ticks · AAPL"_s);
    ASSERT_THAT(errors, testing::Not(testing::IsEmpty()));
    EXPECT_TRUE(errors.last().startsWith(u"DXLink error: The feed's Quote data cannot be read"_s))
        << errors.last().toStdString();

    // The next regular tick is a whole event, and decoding it is what clears the error.
    feed.setQuote({.symbol = u"AAPL"_s, .bid = 100.75});
    clock.advance(StandInDXLink::tickInterval);
    EXPECT_EQ(streamer.quote().bidPrice, 100.75);
    EXPECT_EQ(statuses.filter(u"live ticks"_s).last(), u"Subscribed to live ticks · AAPL"_s);
    EXPECT_EQ(errors.last(), QString());

    // Quote data that decodes takes back no error of another type's, in its own frame or a later one.
    receive(uR"({"type":"FEED_DATA","channel":3,"data":["Quote",["Quote","AAPL",0,101,1,100.5,1],"Trade"]})"_s);
    receive(uR"({"type":"FEED_DATA","channel":3,"data":["Quote",["Quote","AAPL",0,101,1,100.25,1]]})"_s);
    // 100.25 comes from the second frame, so Quote data is still read while the Trade error
    // stands. Errors are held per event type, and the status stays bad until the failing type
    // decodes.
    EXPECT_EQ(streamer.quote().bidPrice, 100.25);
    EXPECT_EQ(statuses.filter(u"live ticks"_s).last(), u"Cannot read live ticks · AAPL"_s);
    EXPECT_EQ(errors.last(), u"DXLink error: The feed's Trade data cannot be read: no values follow its name"_s);
}

TEST_F(TastytradeStreamerTest, LogsWhatTheFeedSaysButNeitherItsDataNorItsKeepAlives)
{
    open();
    clock.advance(30s);
    receive(uR"({"type":"FEED_DATA","channel":3,"data":[{"eventType":"Quote","bidPrice":1}]})"_s);
    // Longer than the log's limit, to show where an entry is cut.
    receive(uR"({"type":"NOTICE","text":"%1"})"_s.arg(QString(1000, u'x')));

    // Only lines with the incoming arrow are collected. The client's own keep-alives do appear in
    // the log, as outgoing lines.
    QStringList heard;
    for (const QString& line : logText().split(u'\n')) {
        if (line.contains(u"] ← "))
            heard.append(line.section(u"] ← "_s, 1));
    }
    EXPECT_EQ(heard.filter(u"\"FEED_CONFIG\""_s).size(), 2);
    EXPECT_THAT(heard.filter(u"\"SETUP\""_s), testing::SizeIs(1));
    EXPECT_THAT(heard.filter(u"KEEPALIVE"_s), testing::IsEmpty());
    EXPECT_THAT(heard.filter(u"FEED_DATA"_s), testing::IsEmpty());
    // An entry is cut at 800 characters. The text before the first x takes 25 of them, so 775 x
    // remain and the closing quote and brace are lost.
    EXPECT_THAT(heard, testing::Contains(uR"({"type":"NOTICE","text":")"_s + QString(800 - 25, u'x')));
    EXPECT_EQ(quotes, 1);
    EXPECT_THAT(errors, testing::Each(QString()));
}

TEST_F(TastytradeStreamerTest, ARejectedTokenIsReportedAfterThreeSeconds)
{
    open(u"expired"_s);
    // With the 200 ms from open this is 2999 ms, one short of the limit, so the next millisecond
    // must bring the report.
    clock.advance(2799ms);
    EXPECT_THAT(errors, testing::IsEmpty());
    clock.advance(1ms);
    EXPECT_THAT(errors, testing::ElementsAre(HasText("DXLink rejected the quote token")));
}

TEST_F(TastytradeStreamerTest, OnlyALossThatTheOwnerDidNotCauseIsReported)
{
    open();
    // Connecting again replaces the open socket. Neither this nor the disconnect that follows
    // counts as a loss, because the owner asked for it.
    open();
    streamer.disconnect();
    open();
    EXPECT_EQ(losses, 0);
    feed.dropConnections();
    // Long enough for a second report to show, if one drop were reported twice.
    clock.advance(1min);
    EXPECT_EQ(losses, 1);
    EXPECT_THAT(logText(), HasText("⚠ connection lost: read failed: "));
    EXPECT_THAT(logText(), testing::Not(HasText("send failed")));
}

TEST_F(TastytradeStreamerTest, TheLogSaysWhenASendFailed)
{
    open();
    feed.breakClientsSending();
    // The fault shows only when the client next sends something, which is its keep-alive. The log
    // then has to name the send as the cause, and not a failed read as well.
    clock.advance(30s);
    EXPECT_EQ(losses, 1);
    EXPECT_THAT(logText(), HasText("] → {\"channel\":0,\"type\":\"KEEPALIVE\"}\n"));
    EXPECT_THAT(logText(), HasText("⚠ connection lost: send failed: "));
    EXPECT_THAT(logText(), testing::Not(HasText("read failed")));
}

TEST_F(TastytradeStreamerTest, TheLogIsPrivateAndNeverHoldsTheToken)
{
    // Leftover text that opening the stream must replace: the log has to begin with its new
    // heading.
    ASSERT_TRUE(PrivateFiles::write(logPath(), "the last run"));
    open();
    // The feed echoes the token back. It has to be removed both from the error shown to the user
    // and from the log.
    receive(uR"({"type":"ERROR","message":"Bad token %1"})"_s.arg(StandInDXLink::token));
    EXPECT_EQ(errors.last(), u"DXLink error: Bad token <redacted>"_s);
    // The heading is in UTC and the lines are in New York time, so 15:00:00 and 10:00:00.000 are
    // the same instant.
    EXPECT_TRUE(logText().startsWith(u"=== Corvantine DXLink log · 2025-11-17 15:00:00 +0000 ===\n[10:00:00.000] → {"));
    EXPECT_THAT(logText(), HasText(R"("type":"AUTH")"));
    EXPECT_FALSE(logText().contains(StandInDXLink::token));
    EXPECT_EQ(modeOf(logPath()), 0600U);

    // Removed during a run, the log is created again by the next line written, without a heading
    // but again readable by its owner alone.
    ASSERT_TRUE(QFile::remove(logPath()));
    clock.advance(30s);
    EXPECT_EQ(logText(), u"[10:00:30.000] → {\"channel\":0,\"type\":\"KEEPALIVE\"}\n"_s);
    EXPECT_EQ(modeOf(logPath()), 0600U);
}

} // namespace
} // namespace corvantine
