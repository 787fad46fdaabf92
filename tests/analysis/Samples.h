/*
 * Builds the quote, metrics and option contract that the analysis tests start from. The values
 * agree with each other, so a test that changes one field sees the effect of that field.
 */
#pragma once

#include "market/OCCParser.h"
#include "market/TickerCandidate.h"

// A Monday on which AAPL makes a good case for calls. Tests spoil one thing at a time.

namespace corvantine::Samples {

inline EquityQuote risingQuote()
{
    return {.symbol = u"AAPL"_s, .last = 102.6, .dayOpen = 100.5, .dayHigh = 103, .dayLow = 99.8, .prevClose = 100};
}

inline MarketMetrics cheapMetrics()
{
    return {.symbol = u"AAPL"_s,
            .impliedVolatilityIndex = 0.25,
            .impliedVolatilityRank = 0.2,
            .impliedVolatilityPercentile = 0.25,
            .beta = 1.2,
            .liquidityRating = 4,
            .nextEarningsDate = u"2026-01-29"_s};
}

// The sign of delta picks the side, and zero counts as a call. Days are counted from 18 November,
// so 7 gives 2025-11-25. Contracts equal in days, side and strike share a symbol and would collide
// in a lookup. The spread is 0.05 / 1.25 = 4 %.
inline OptionContract liquidOption(double strike, double delta, int dte = 7)
{
    const SignalDirection side = delta < 0 ? SignalDirection::put : SignalDirection::call;
    const QDate expiry = QDate(2025, 11, 18).addDays(dte);
    return {.symbol = OCCParser::symbol(u"AAPL"_s, expiry, side, strike),
            .underlying = u"AAPL"_s,
            .expiration = expiry.toString(Qt::ISODate),
            .daysToExpiration = dte,
            .strike = strike,
            .optionType = side,
            .bid = 1.225,
            .ask = 1.275,
            .mid = 1.25,
            .openInterest = 1000,
            .volume = 100,
            .impliedVolatility = 0.3,
            .delta = delta,
            .theta = -0.095};
}

} // namespace corvantine::Samples
