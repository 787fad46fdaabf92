#pragma once

#include "market/EquityQuote.h"
#include "market/MarketMetrics.h"
#include "market/OptionContract.h"
#include "market/RawChain.h"

namespace corvantine {

/// A market as it stands now, for the stand-in broker to quote and fill from. Nothing means an unknown symbol.
class MarketSource
{
public:
    MarketSource() = default;
    virtual ~MarketSource() = default;
    Q_DISABLE_COPY_MOVE(MarketSource)

    virtual std::optional<EquityQuote> quote(const QString& symbol) const = 0;
    virtual std::optional<MarketMetrics> metrics(const QString& symbol) const = 0;
    virtual std::optional<RawChain> chain(const QString& symbol) const = 0;
    virtual std::optional<OptionContract> option(const QString& occSymbol) const = 0;
};

} // namespace corvantine
