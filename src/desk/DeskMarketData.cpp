/*
 * Polls quotes for one shared list of symbols, refreshes their metrics less often, and fetches
 * daily bars when a page asks for them. start() sets the list and the timer, refresh() is the
 * timed pass, and loadBars() can extend the list and trigger a pass of its own. Results are merged
 * into tables by symbol, and changed() tells the pages to read them again. A broker error is kept
 * as text, while the figures already held stay in place.
 */
#include "desk/DeskMarketData.h"

#include "core/Dates.h"

#include <cmath>

namespace corvantine {
namespace {

constexpr Duration quoteInterval = 20s;
constexpr Duration metricsLifetime = 300s;
constexpr Duration barsLifetime = 600s;
constexpr int barsDaysBack = 90;
constexpr Duration barsTimeout = 25s;

QList<Candle> oneSoundBarADay(const QList<Candle>& candles, const QTimeZone& zone)
{
    // The map sorts by date, which puts the oldest bar first, and a later candle of the same day
    // replaces the earlier one.
    QMap<QDate, Candle> byDay;
    for (const Candle& candle : candles) {
        // One sum tests all four prices, because a NaN or an infinity in any of them makes the sum
        // non-finite.
        if (std::isfinite(candle.open + candle.high + candle.low + candle.close) && candle.low <= candle.high)
            byDay.insert(Dates::wallTime(candle.time, zone).date, candle);
    }
    return byDay.values();
}

} // namespace

DeskMarketData::DeskMarketData(Clock& clock, TastytradeStore& store)
    : m_clock(clock)
    , m_store(store)
    , m_adapter(clock, store)
    , m_poller(clock)
{}

void DeskMarketData::start(const QStringList& watchlist)
{
    m_symbols = indexSymbols;
    for (const QString& symbol : watchlist)
        m_symbols.append(symbol.toUpper());
    // The first of two equal symbols is kept, so the index symbols stay in front even when the
    // watchlist repeats them.
    m_symbols.removeDuplicates();
    m_poller.start(quoteInterval, [this](const CancelToken&) { return refresh(); });
}

Task<> DeskMarketData::refresh()
{
    if (!m_store.isSignedIn() || m_symbols.isEmpty())
        co_return;

    try {
        m_quotes.insert(co_await m_adapter.equityQuotes(m_symbols));
        m_refreshedAt = m_clock.now();
        m_lastError.reset();
    } catch (const Error& error) {
        m_lastError = error.message();
    }
    // Sent after a failure too, so that the pages can show the new error.
    Q_EMIT changed();

    // A failed fetch leaves this time untouched, so the metrics stay due and do not wait out
    // another lifetime.
    if (m_metricsFetchedAt && m_clock.uptime() - *m_metricsFetchedAt <= metricsLifetime)
        co_return;
    try {
        m_metrics.insert(co_await m_adapter.metrics(m_symbols));
        m_metricsFetchedAt = m_clock.uptime();
        Q_EMIT changed();
    } catch (const Error&) {
        // The next pass tries again, and the pages do without until then.
    }
}

void DeskMarketData::loadBars(const QString& symbol)
{
    const QString key = symbol.toUpper();
    // A symbol stays in the loading set until its fetch ends, which keeps a second request from
    // starting beside it.
    if (!m_store.isSignedIn() || m_barsLoading.contains(key))
        return;
    if (!m_symbols.contains(key)) {
        m_symbols.append(key);
        spawn(refresh());
    }
    if (!m_barsFetchedAt.contains(key) || m_clock.uptime() - m_barsFetchedAt.value(key) >= barsLifetime)
        spawn(fetchBars(key));
}

std::optional<double> DeskMarketData::changePct(const QString& symbol) const
{
    return m_quotes.value(symbol.toUpper()).dayChange();
}

// The symbol is taken by value because the coroutine can outlive the string its caller passed.
Task<> DeskMarketData::fetchBars(QString symbol)
{
    m_barsLoading.insert(symbol);
    Q_EMIT changed();
    try {
        const DailyBars reply = co_await m_adapter.dailyBars({symbol}, barsDaysBack, barsTimeout);
        const QList<Candle> bars = oneSoundBarADay(reply.value(symbol), m_clock.localZone());
        m_bars.insert(symbol, bars);
        // An empty reply counts as fetched as well and is not asked for again for ten minutes. An
        // error skips this line, so the next loadBars() may retry at once.
        m_barsFetchedAt.insert(symbol, m_clock.uptime());
        if (bars.isEmpty())
            m_barsError.insert(symbol, m_adapter.lastDailyBarsError().value_or(u"No bars returned"_s));
        else
            m_barsError.remove(symbol);
    } catch (const Error& error) {
        m_barsError.insert(symbol, error.message());
    }
    m_barsLoading.remove(symbol);
    Q_EMIT changed();
}

} // namespace corvantine
