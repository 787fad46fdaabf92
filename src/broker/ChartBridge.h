#pragma once

#include "broker/ScriptSink.h"
#include "core/Timer.h"
#include "market/Candle.h"

#include <QPointer>
#include <QStringList>

namespace corvantine {

/// Carries live candles to a chart page that defines resetChart() and pushCandlesBatch(rows). It batches them, and
/// holds the newest scripts back until the page is ready. The page's host attaches it and passes on what it says.
class ChartBridge
{
public:
    explicit ChartBridge(Clock& clock);

    void appendCandle(const Candle& candle);
    /// Drops the candles that are not yet sent and clears the chart.
    void reset();

    /// The sink is not owned, and may go away at any time.
    void setSink(ScriptSink* sink) { m_sink = sink; }
    /// A message from the page: "ready" under the name "chart" says that it can take calls.
    void didReceiveMessage(const QString& name, const QString& body);
    /// A page that does not say so counts as ready shortly after it has loaded.
    void didFinishNavigation();

private:
    void flushCandles();
    void run(const QString& script);
    void markReady();

    QPointer<ScriptSink> m_sink;
    bool m_ready = false;
    QStringList m_queue;
    QList<Candle> m_candles;
    Timer m_flush;
    Timer m_readiness;
};

} // namespace corvantine
