/*
 * Keeps two fixed ticker lists, each built on first use, and derives from them the list that a
 * scan walks and a check that they share no symbol.
 */
#include "scanner/GenerateSignalConfig.h"

namespace corvantine::GenerateSignalConfig {

const QStringList& watchlist()
{
    static const QStringList tickers =
        u"TSLA AAPL MSFT GOOGL AMZN META IBM FDX NVDA AMD NFLX COIN PLTR AVGO ORCL CRM ADBE SNOW INTC MU QCOM AMAT "
        "ARM TSM MSTR HOOD SQ PYPL SOFI RIOT MARA BA CAT DE GE UPS JPM GS MS BAC WFC V MA LLY UNH ABBV PFE MRNA COST "
        "WMT HD DIS NKE SBUX MCD UBER ABNB RIVN F GM ROKU RBLX SHOP SPOT XOM CVX OXY BABA JD PDD GME AMC"_s.split(u' ');
    return tickers;
}

const QSet<QString>& blocklist()
{
    static const QStringList symbols =
        u"SPY QQQ IWM DIA VOO VTI VXX UVXY NDX SPX RUT VIX DJX ES NQ RTY YM CL GC ZB ZN "
        "6E 6J MES MNQ M2K MYM MCL MGC XLE XLF XLK GLD SLV TLT HYG LQD USO UNG"_s.split(u' ');
    // Both iterators must come from the same list, which is why the split result has a name of its
    // own.
    static const QSet<QString> set(symbols.begin(), symbols.end());
    return set;
}

QStringList universe()
{
    return withoutBlocked(watchlist(), blocklist());
}

QStringList withoutBlocked(QStringList tickers, const QSet<QString>& blocked)
{
    // Only the comparison is in upper case: "spy" is dropped for "SPY", while "tsla" stays as
    // "tsla".
    tickers.removeIf([&blocked](const QString& ticker) { return blocked.contains(ticker.toUpper()); });
    return tickers;
}

std::optional<QString> validate()
{
    QStringList overlap = watchlist();
    // The reverse of withoutBlocked(): what remains is the symbols on both lists.
    overlap.removeIf([](const QString& ticker) { return !blocklist().contains(ticker.toUpper()); });
    if (overlap.isEmpty())
        return std::nullopt;
    return u"GenerateSignalConfig watchlist/blocklist overlap: "_s + overlap.join(u", "_s);
}

} // namespace corvantine::GenerateSignalConfig
