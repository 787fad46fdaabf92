/*
 * Candles gather in a list until a short timer turns them into pushCandlesBatch() calls. These,
 * like the resetChart() call, pass through one gate that queues scripts until the page counts as
 * ready, then hands them to the sink. Readiness comes from the page's own message or from the
 * delay after loading, and is never withdrawn.
 */
#include "broker/ChartBridge.h"

#include "core/Text.h"

namespace corvantine {

namespace {

constexpr Duration chartFlushDelay = 60ms;
constexpr Duration readinessDelay = 800ms;
constexpr qsizetype rowsPerScript = 500;
constexpr qsizetype mostQueuedScripts = 5000;

/// The shortest text that reads back as the same number, with ".0" after a whole one.
QString scriptNumber(double value)
{
    const QString text = qformat("{}", value);
    return text.contains(u'.') || text.contains(u'e') ? text : text + u".0"_s;
}

QString scriptRow(const Candle& candle)
{
    return qformat("[{},{},{},{},{},{}]", candle.time.toMSecsSinceEpoch() / 1000, scriptNumber(candle.open),
                   scriptNumber(candle.high), scriptNumber(candle.low), scriptNumber(candle.close),
                   scriptNumber(candle.volume.value_or(0)));
}

} // namespace

ChartBridge::ChartBridge(Clock& clock)
    : m_flush(clock)
    , m_readiness(clock)
{}

void ChartBridge::appendCandle(const Candle& candle)
{
    m_candles.append(candle);
    // Later candles join the running wait without extending it, so a steady stream still goes out
    // 60 ms after its first candle.
    if (!m_flush.isActive())
        m_flush.start(chartFlushDelay, [this] { flushCandles(); });
}

void ChartBridge::reset()
{
    m_candles.clear();
    run(u"resetChart()"_s);
}

void ChartBridge::didReceiveMessage(const QString& name, const QString& body)
{
    if (name == u"chart" && body == u"ready")
        markReady();
}

void ChartBridge::didFinishNavigation()
{
    if (!m_readiness.isActive())
        m_readiness.start(readinessDelay, [this] { markReady(); });
}

void ChartBridge::flushCandles()
{
    const QList<Candle> candles = std::exchange(m_candles, {});
    // 1200 candles become three scripts of 500, 500 and 200 rows; an empty list, as after a reset,
    // runs none.
    for (qsizetype start = 0; start < candles.size(); start += rowsPerScript) {
        QStringList rows;
        for (const Candle& candle : candles.mid(start, rowsPerScript))
            rows.append(scriptRow(candle));
        run(u"pushCandlesBatch(["_s + rows.join(u',') + u"])"_s);
    }
}

void ChartBridge::run(const QString& script)
{
    if (!m_ready) {
        m_queue.append(script);
        if (m_queue.size() > mostQueuedScripts)
            m_queue.removeFirst();
    } else if (m_sink) {
        m_sink->evaluate(script);
    }
}

void ChartBridge::markReady()
{
    // Must be set before the queue is replayed, or run() would queue each script again.
    m_ready = true;
    for (const QString& script : std::exchange(m_queue, {}))
        run(script);
}

} // namespace corvantine
