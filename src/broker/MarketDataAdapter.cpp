/*
 * Joins the store's REST client to the candle feed. Quotes and metrics are a REST request whose
 * rows become a hash, while daily bars first need a streaming token from REST, which then goes to
 * a fetcher made for that one call.
 */
#include "broker/MarketDataAdapter.h"

#include "market/Lookup.h"

namespace corvantine {

MarketDataAdapter::MarketDataAdapter(Clock& clock, TastytradeStore& store)
    : m_clock(clock)
    , m_store(store)
{}

Task<QHash<QString, EquityQuote>> MarketDataAdapter::equityQuotes(QStringList symbols)
{
    co_return keyedBySymbol(co_await m_store.api().getEquityQuotes(symbols));
}

Task<QHash<QString, MarketMetrics>> MarketDataAdapter::metrics(QStringList symbols)
{
    co_return keyedBySymbol(co_await m_store.api().getMarketMetrics(symbols));
}

Task<DailyBars> MarketDataAdapter::dailyBars(QStringList symbols, int daysBack, Duration timeout)
{
    if (!m_store.isSignedIn())
        co_return {};
    const ApiQuoteToken access = co_await m_store.api().getApiQuoteToken();

    // A child, so that it ends with the adapter; deleted later, since this code resumes inside one of its signals.
    auto* fetcher = new HistoricalCandlesFetcher(m_clock, this);
    try {
        const DailyBars bars = co_await fetcher->fetch(access.dxlinkURL, access.token, symbols, daysBack, timeout);
        // Copied out before the fetcher goes. When the fetch throws, this is skipped and the text
        // from the previous result stays.
        m_lastDailyBarsError = fetcher->lastServerError();
        fetcher->deleteLater();
        co_return bars;
    } catch (const Error&) {
        fetcher->deleteLater();
        throw;
    }
}

} // namespace corvantine
