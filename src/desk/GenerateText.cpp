/*
 * Words the Generate Signal page: the scan countdown, the watchlist tiles, the contract and greek
 * figures, the sizing advice and the live price line. Each function works only from its arguments,
 * and those that depend on the time are handed it as "now". Gains and losses get their tone from
 * gainOrLoss(), and missing quotes become dashes.
 */
#include "desk/GenerateText.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "desk/Fmt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace corvantine::GenerateText {

namespace {

Tone gainOrLoss(double value)
{
    return signTone(value, Tone::positive);
}

/// The tier's word and its exit plan.
std::pair<QString, QString> tierOf(int confidence)
{
    // The floors are tested from the top down, so 90 is HIGH, 89 is ELEVATED, 79 is STANDARD and
    // 69 is BASE. The last two differ in name but share one exit plan.
    if (confidence >= 90)
        return {u"HIGH"_s, u"TP1 trim · TP2 trim · runner"_s};
    if (confidence >= 80)
        return {u"ELEVATED"_s, u"TP1 trim · TP2 close"_s};
    return {confidence >= 70 ? u"STANDARD"_s : u"BASE"_s, u"TP1 = full exit (qty 1)"_s};
}

} // namespace

QString formatInterval(int seconds)
{
    // From one minute on, the division drops the spare seconds: 90 reads "1m".
    return seconds >= 60 ? qformat("{}m", seconds / 60) : qformat("{}s", seconds);
}

TonedText countdown(const QDateTime& nextScanAt, const QDateTime& now, bool signedIn)
{
    if (!signedIn)
        return {u"paused · signed out"_s, Tone::muted};
    // Rounded to the nearest second, then held at zero, so a scan that is overdue reads "next: 0s"
    // and not a negative count.
    const double left = std::max(std::round(Dates::secondsBetween(now, nextScanAt)), 0.0);
    return {qformat("next: {}s", saturatingInteger(left)), Tone::positive};
}

TonedText totalPL(double dollars)
{
    return {qformat("Total paper P/L: {:+.2f}", dollars), gainOrLoss(dollars)};
}

QList<WatchlistTile> watchlistTiles(QStringList tickers, const QHash<QString, EquityQuote>& quotes)
{
    // The size of the move counts and not its direction, so a fall of 3% ranks above a rise of 2%.
    const auto move = [&quotes](const QString& ticker) {
        return std::abs(quotes.value(ticker).dayChange().value_or(1));
    };
    // Sorting by name first matters because the next sort is stable: tickers with equal moves stay
    // in alphabetical order, and the tiles don't swap places between refreshes.
    tickers.sort();
    std::ranges::stable_sort(tickers, std::greater(), move);

    QList<WatchlistTile> tiles;
    for (const QString& ticker : std::as_const(tickers)) {
        const EquityQuote quote = quotes.value(ticker);
        const auto change = quote.dayChange();
        tiles.append({.ticker = ticker,
                      .change = change ? TonedText{qformat("{:+.2f}%", *change * 100), gainOrLoss(*change)}
                                       : TonedText{Fmt::dash, Tone::muted},
                      .price = quote.last ? dollars(*quote.last) : Fmt::dash,
                      .bidAsk = bidAskLabel(quote)});
    }
    return tiles;
}

QString bidAskLabel(const std::optional<EquityQuote>& quote)
{
    // An empty optional compares as less than any number, so this test also rejects a missing
    // side, and the values can then be read without a further check.
    if (quote && quote->bid > 0 && quote->ask > 0)
        return qformat("{:.2f}/{:.2f}", *quote->bid, *quote->ask);
    return u"—/—"_s;
}

QString freshness(const std::optional<QDateTime>& refreshedAt, const QDateTime& now, bool signedIn)
{
    // The age of the quotes is shown even after signing out. The request to sign in appears only
    // when there has never been a refresh.
    if (refreshedAt)
        return qformat("updated {}s ago", saturatingInteger(Dates::secondsBetween(*refreshedAt, now)));
    return signedIn ? QString() : u"Sign in to start live polling"_s;
}

QList<Figure> contractFigures(const GeneratedSignal& signal)
{
    return {{u"Expiration"_s, signal.expiration},
            {u"Strike"_s, dollars(signal.strike)},
            {u"DTE"_s, qformat("{}", signal.dte)},
            {u"Bid"_s, dollars(signal.bid)},
            {u"Ask"_s, dollars(signal.ask)},
            {u"Mid"_s, dollars(signal.mid)},
            {u"Last"_s, signal.last ? dollars(*signal.last) : Fmt::dash}};
}

QList<Figure> greeksFigures(const GeneratedSignal& signal)
{
    return {{u"Δ"_s, qformat("{:.3f}", signal.delta)},        {u"Θ"_s, qformat("{:.3f}", signal.theta)},
            {u"Γ"_s, qformat("{:.4f}", signal.gamma)},        {u"IV"_s, Fmt::pct(signal.impliedVolatility, 1)},
            {u"Volume"_s, qformat("{}", signal.volume)},      {u"Open int"_s, qformat("{}", signal.openInterest)},
            {u"Underlying"_s, dollars(signal.underlyingLast)}};
}

QString dollars(double amount)
{
    return qformat("${:.2f}", amount);
}

Sizing sizing(const GeneratedSignal& signal)
{
    const auto [word, exitPlan] = tierOf(signal.confidence);
    // Trimming at TP1 needs at least two contracts, since one has to be left for TP2.
    const bool canTrim = signal.suggestedContracts >= 2;
    const QString note =
        canTrim
            ? u"Auto-manager will trim at TP1 and close the remainder at TP2."_s
            : u"Sized to 1 contract — TP1 will fully exit (the 2% hard cap clipped the tier floor; raise paper-account balance for partials)."_s;
    // The tier and its plan come from the confidence alone, the tone and the note from the number
    // of contracts. A signal of confidence 95 with 3 contracts reads HIGH in the warning tone,
    // with the note about trimming.
    return {
        .tier = word,
        .tone = canTrim ? Tone::warning : Tone::muted,
        .tip = qformat("Confidence tier {} → {}. {}", word, exitPlan, note),
        .buyTip =
            signal.suggestedContracts >= 1
                ? u"Open a paper position from this signal."_s
                : u"Position sizing rounded to 0 contracts at 1% risk — raise starting balance or use the PAPER tab to enter manually."_s};
}

TonedText liveLine(const LivePriceSnapshot& snapshot)
{
    if (!snapshot.contractMid)
        return {};
    // A missing change against the entry is shown as "+0.0%" in the positive tone. Only a missing
    // mid empties the line.
    const double change = snapshot.pnlPctVsEntry.value_or(0);
    return {qformat("Live mid ${:.2f} · {:+.1f}% vs entry", *snapshot.contractMid, change * 100), gainOrLoss(change)};
}

} // namespace corvantine::GenerateText
