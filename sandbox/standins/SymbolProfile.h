#pragma once

#include "core/Literals.h"

namespace corvantine {

/// What stays the same about a symbol of the simulated market.
struct SymbolProfile {
    enum class Kind { stock, fund, index, future };

    /// The level around which it moves.
    double price = 0;
    /// Implied, as an annual fraction.
    double volatility = 0;
    /// Of an ordinary day, in millions.
    double volume = 0;
    Kind kind = Kind::stock;
    /// With the broad market.
    double correlation = 0.5;

    /// Well-known tickers are close to life; any other gets figures made up from its name.
    /// A future may be named by its product, its symbol ("/MESZ5") or its streamer symbol ("/MESZ25:XCME").
    static SymbolProfile of(const QString& symbol);
    /// "MES" for any name of that future; other symbols as they are.
    static QString rootOf(const QString& symbol);

    double beta() const;
    /// The broker's rating, from 2 to 4.
    int liquidityRating() const;
    double strikeStep() const;
    double tickSize() const { return kind == Kind::future ? 0.25 : 0.01; }
};

} // namespace corvantine
