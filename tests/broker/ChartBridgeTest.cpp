/*
 * Drives a chart bridge against a page that records its scripts and a clock moved by hand, and
 * checks which scripts arrive and when. Candles gather and leave in batches as the clock advances,
 * while scripts made before the page reports ready wait in a queue.
 */
#include "broker/ChartBridge.h"

#include "support/Rig.h"

namespace corvantine {
namespace {

struct ChartBridgeTest : testing::Test, Rig {
    struct Page : ScriptSink {
        void evaluate(const QString& script) override { scripts += script; }
        QStringList scripts;
    };

    ChartBridgeTest() { bridge.setSink(page.get()); }

    const Candle candle{QDateTime::fromMSecsSinceEpoch(100'900, Qt::UTC), 4512.25, 4513, 4511.5, 4512.75, {}};
    std::unique_ptr<Page> page = std::make_unique<Page>();
    ChartBridge bridge{clock};
};

TEST_F(ChartBridgeTest, ABurstGoesOutInBatchesAndAResetDropsIt)
{
    bridge.didReceiveMessage(u"chart"_s, u"ready"_s);
    for (int count = 0; count < 1001; ++count)
        bridge.appendCandle(candle);
    clock.advance(60ms);
    ASSERT_EQ(page->scripts.size(), 3);
    // The 1001 candles leave as 500, 500 and 1. The time of 100'900 ms is written in whole
    // seconds, 100, and the absent volume as 0.0.
    EXPECT_EQ(page->scripts[0].count(u"[100,"_s), 500);
    EXPECT_EQ(page->scripts[2], u"pushCandlesBatch([[100,4512.25,4513.0,4511.5,4512.75,0.0]])"_s);

    bridge.appendCandle(candle);
    bridge.reset();
    clock.advance(1s);
    EXPECT_EQ(page->scripts.mid(3), QStringList{u"resetChart()"_s});

    // A page that has gone is not called.
    page.reset();
    bridge.reset();
}

TEST_F(ChartBridgeTest, TheNewestScriptsWaitForThePage)
{
    bridge.appendCandle(candle);
    clock.advance(60ms);
    for (int count = 0; count < 5000; ++count)
        bridge.reset();
    bridge.didReceiveMessage(u"chart"_s, u"loading"_s);
    bridge.didFinishNavigation();
    clock.advance(799ms);
    EXPECT_TRUE(page->scripts.isEmpty());

    clock.advance(1ms);
    bridge.didReceiveMessage(u"chart"_s, u"ready"_s);
    // The candle's batch was queued first, and the 5000 resets after it have displaced it.
    EXPECT_TRUE(page->scripts == QStringList(5000, u"resetChart()"_s));
}

} // namespace
} // namespace corvantine
