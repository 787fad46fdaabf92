#pragma once

#include "broker/TastytradeAPI.h"
#include "market/LivePriceSnapshot.h"

#include <QHash>

namespace corvantine {

/// What one pass of a price poll brought back, by symbol.
struct PriceBoard {
    QHash<QString, EquityQuote> quotes;
    QHash<QString, OptionContract> contracts;

    /// Asks for both at once, each symbol once, and throws if either request fails.
    static Task<PriceBoard> fetch(TastytradeAPI& api, QStringList tickers, QStringList occSymbols);

    /// What the broker left out is absent.
    LivePriceSnapshot snapshot(const QString& ticker, const QString& occSymbol, std::optional<double> entryPremium,
                               const QDateTime& now, qint64 quantity = 1) const;
};

} // namespace corvantine
