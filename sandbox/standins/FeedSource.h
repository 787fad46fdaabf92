#pragma once

#include "market/Candle.h"
#include "standins/MarketSource.h"

namespace corvantine {

/// A market that also has a past, for the stand-in DXLink feed.
class FeedSource : public MarketSource
{
public:
    static constexpr Duration daily = 24h;

    /// The bars that begin at or after `from`, earliest first. The last one may still be forming.
    virtual QList<Candle> candles(const QString& symbol, Duration period, const QDateTime& from) const = 0;
};

} // namespace corvantine
