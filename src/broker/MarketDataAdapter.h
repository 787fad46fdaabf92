#pragma once

#include "broker/HistoricalCandlesFetcher.h"
#include "broker/TastytradeStore.h"
#include "market/EquityQuote.h"
#include "market/MarketMetrics.h"

namespace corvantine {

/// Quotes, metrics and daily bars for many symbols at once, keyed by upper-cased symbol. Of a symbol that a reply
/// repeats, the last row counts. Nothing is cached, and a failure of the source is thrown as it is.
class MarketDataAdapter : public QObject
{
public:
    MarketDataAdapter(Clock& clock, TastytradeStore& store);

    Task<QHash<QString, EquityQuote>> equityQuotes(QStringList symbols);
    Task<QHash<QString, MarketMetrics>> metrics(QStringList symbols);
    /// Empty, without a request, unless the session is signed in. At `timeout` it gives what has arrived.
    Task<DailyBars> dailyBars(QStringList symbols, int daysBack, Duration timeout);

    /// What went wrong during the latest fetch that gave a result.
    const std::optional<QString>& lastDailyBarsError() const { return m_lastDailyBarsError; }

private:
    Clock& m_clock;
    TastytradeStore& m_store;
    std::optional<QString> m_lastDailyBarsError;
};

} // namespace corvantine
