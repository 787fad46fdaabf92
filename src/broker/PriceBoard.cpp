/*
 * Gathers stock quotes and option prices into two hashes in one pass, from which snapshots are
 * then read without another request.
 */
#include "broker/PriceBoard.h"

#include "market/Lookup.h"

namespace corvantine {

Task<PriceBoard> PriceBoard::fetch(TastytradeAPI& api, QStringList tickers, QStringList occSymbols)
{
    tickers.removeDuplicates();
    tickers.sort();
    occSymbols.removeDuplicates();
    // Both tasks exist before either is awaited, so the option request does not wait for the
    // quotes.
    const auto quoting = api.getEquityQuotes(tickers);
    const auto pricing = api.getOptionMarketData(occSymbols);

    PriceBoard board;
    board.quotes = keyedBySymbol(co_await quoting);
    board.contracts = keyedBySymbol(co_await pricing);
    co_return board;
}

LivePriceSnapshot PriceBoard::snapshot(const QString& ticker, const QString& occSymbol,
                                       std::optional<double> entryPremium, const QDateTime& now, qint64 quantity) const
{
    // The keys are upper-cased, so "aapl" finds the row of "AAPL".
    return LivePriceSnapshot::of(recordFor(quotes, ticker.toUpper()), recordFor(contracts, occSymbol.toUpper()),
                                 entryPremium, now, quantity);
}

} // namespace corvantine
