#pragma once

#include "core/Clock.h"
#include "standins/FeedSource.h"
#include "standins/PricePath.h"

#include <QHash>

namespace corvantine {

/// A made-up market for the stand-in broker and the stand-in feed: quotes, bars, metrics and weekly option chains of
/// any symbol. All of it follows from the seed and the clock, so a run repeats, a restart finds the same prices, and
/// nothing is kept. Prices move in the regular session and rest at the close outside it.
class SimulatedMarket : public FeedSource
{
public:
    explicit SimulatedMarket(const Clock& clock, quint64 seed = 1);

    /// From now on the symbol stands higher by this fraction (or lower, down to -0.99), and its options follow.
    void push(const QString& symbol, double fraction);

    std::optional<EquityQuote> quote(const QString& symbol) const override;
    std::optional<MarketMetrics> metrics(const QString& symbol) const override;
    std::optional<RawChain> chain(const QString& symbol) const override;
    /// Prices any strike and date, listed in the chain or not, until that date has passed.
    std::optional<OptionContract> option(const QString& occSymbol) const override;
    /// Daily bars, or else bars of a multiple of five minutes; five years of the first at most, a month of the second.
    QList<Candle> candles(const QString& symbol, Duration period, const QDateTime& from) const override;

private:
    PricePath path(const QString& symbol, qint64 session) const;

    const Clock& m_clock;
    SeededNoise m_noise;
    QHash<QString, QList<PricePath::Push>> m_pushes;
};

} // namespace corvantine
