#pragma once

#include "broker/MarketDataAdapter.h"
#include "core/Poller.h"

#include <QSet>

namespace corvantine {

/// The quotes, metrics and daily bars that the pages share, keyed by upper-case symbol. It asks the broker only while
/// the session is signed in, and stores nothing.
class DeskMarketData : public QObject
{
    Q_OBJECT

public:
    /// Always polled, ahead of the watchlist.
    static inline const QStringList indexSymbols{u"SPY"_s, u"QQQ"_s, u"IWM"_s, u"DIA"_s};

    DeskMarketData(Clock& clock, TastytradeStore& store);

    /// Replaces the poll list and polls it, beginning now.
    void start(const QStringList& watchlist);
    /// One pass over the quotes and, when they are due, the metrics. It never fails: see lastError().
    Task<> refresh();
    /// Loads a symbol's daily bars in the background unless they are fresh, and adds it to the poll list.
    void loadBars(const QString& symbol);

    const QHash<QString, EquityQuote>& quotes() const { return m_quotes; }
    const QHash<QString, MarketMetrics>& metrics() const { return m_metrics; }
    /// Oldest first, one a day.
    const DailyBars& bars() const { return m_bars; }
    const QSet<QString>& barsLoading() const { return m_barsLoading; }
    const QHash<QString, QString>& barsError() const { return m_barsError; }
    const std::optional<QDateTime>& refreshedAt() const { return m_refreshedAt; }
    const std::optional<QString>& lastError() const { return m_lastError; }
    /// The day's change as a fraction.
    std::optional<double> changePct(const QString& symbol) const;

Q_SIGNALS:
    void changed();

private:
    Task<> fetchBars(QString symbol);

    Clock& m_clock;
    const TastytradeStore& m_store;
    MarketDataAdapter m_adapter;
    QStringList m_symbols;
    QHash<QString, EquityQuote> m_quotes;
    QHash<QString, MarketMetrics> m_metrics;
    DailyBars m_bars;
    QSet<QString> m_barsLoading;
    QHash<QString, QString> m_barsError;
    std::optional<QDateTime> m_refreshedAt;
    std::optional<QString> m_lastError;
    /// Uptimes.
    std::optional<Duration> m_metricsFetchedAt;
    QHash<QString, Duration> m_barsFetchedAt;
    Poller m_poller;
};

} // namespace corvantine
