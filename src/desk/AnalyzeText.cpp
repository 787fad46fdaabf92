/*
 * Formats an analysis, its contract and the latest price poll for display, and turns an analysis
 * into a journal idea. Polled prices take precedence over those of the analysis, chosen value by
 * value, and a figure with neither source shows a dash. The live figures combine most of the
 * helpers here: the short contract name, the bid and ask pair, the move tone and the poll line.
 * Nothing is stored between calls, so each result depends on the arguments passed in.
 */
#include "desk/AnalyzeText.h"

#include "analysis/TickerAnalyzer.h"
#include "core/Dates.h"
#include "core/Text.h"
#include "desk/Fmt.h"

namespace corvantine::AnalyzeText {
namespace {

// The value is formatted only when there is one, so a zero prints as "0.00" or "0" and stays
// distinct from the dash of a missing value.
template <typename T>
QString orDash(fmt::format_string<const T&> pattern, const std::optional<T>& value)
{
    return value ? qformat(pattern, *value) : Fmt::dash;
}

// Tests for presence, not size: a polled price of 0 still wins over the second value.
std::optional<double> either(std::optional<double> first, std::optional<double> second)
{
    return first ? first : second;
}

/// Standing still counts as a gain here.
Tone moveTone(std::optional<double> change)
{
    // A missing change is read as zero, and so gets the same tone as no move.
    return signTone(change.value_or(0), Tone::positive);
}

// A poll error takes the place of the refresh time. The clock is converted to New York time to
// agree with the "ET" in the text.
TonedText pollLine(const LivePriceSnapshot& snapshot)
{
    if (snapshot.error)
        return {u"poll: "_s + *snapshot.error, Tone::warning};
    return {qformat("refresh · {} ET · every {}s", Fmt::clock(snapshot.refreshedAt, Dates::newYork()),
                    TickerAnalyzer::refreshIntervalSeconds),
            Tone::muted};
}

} // namespace

QList<std::pair<QString, QString>> contractRows(const OptionContract& contract)
{
    return {{u"Contract"_s, contract.symbol},
            {u"Side"_s, toText(contract.optionType)},
            {u"Strike"_s, qformat("{:.2f}", contract.strike)},
            {u"Expiration"_s, qformat("{} ({} DTE)", contract.expiration, contract.daysToExpiration)},
            {u"Bid"_s, orDash<double>("{:.2f}", contract.bid)},
            {u"Ask"_s, orDash<double>("{:.2f}", contract.ask)},
            {u"Mid"_s, orDash<double>("{:.2f}", contract.mid)},
            {u"Open Interest"_s, orDash<qint64>("{}", contract.openInterest)},
            {u"Volume"_s, orDash<qint64>("{}", contract.volume)},
            {u"Delta"_s, contract.delta ? qformat("{:.3f}", *contract.delta) : u"data unavailable"_s},
            {u"IV"_s, contract.impliedVolatility ? Fmt::pct(*contract.impliedVolatility, 1) : Fmt::dash}};
}

QString contractShort(const OptionContract& contract)
{
    // The first letter of the option type's text becomes the suffix.
    return qformat("{} ${:.2f}{}", Fmt::expiry(contract.expiration), contract.strike,
                   toText(contract.optionType).left(1));
}

// A polled bid can stand beside the analysis's ask: with 1.22 polled and no polled ask, a contract
// at 1.20 × 1.25 gives "1.22 × 1.25". If either side is missing from both sources there is no text
// at all.
std::optional<QString> bidAskString(const LivePriceSnapshot& snapshot, const OptionContract& fallback)
{
    const auto bid = either(snapshot.contractBid, fallback.bid);
    const auto ask = either(snapshot.contractAsk, fallback.ask);
    return bid && ask ? std::optional(qformat("{:.2f} × {:.2f}", *bid, *ask)) : std::nullopt;
}

TonedText liveBadge(bool isLive, bool error)
{
    // An error outranks `isLive`, so a poll that is running but failing does not read as live.
    if (error)
        return {u"POLL ERR"_s, Tone::warning};
    return isLive ? TonedText{u"LIVE"_s, Tone::positive} : TonedText{u"PAUSED"_s, Tone::muted};
}

// The first obstacle wins. The direction is tested before the contract, so the last text, which
// names the side to be fetched, is reached only with a direction.
QString paperBuyHelp(const TickerAnalysis& analysis, bool signedIn)
{
    if (!signedIn)
        return u"Connect Tastytrade first."_s;
    if (analysis.direction == SignalDirection::none)
        return u"Analyzer found no directional thesis — nothing to buy."_s;
    if (analysis.contract)
        return u"Open a paper position with 1% risk-sized contracts at the current mid."_s;
    return qformat("No contract met the analyzer's filters. Clicking will fetch the chain and pick the nearest ATM {}.",
                   toText(analysis.direction));
}

std::optional<ScannerSignal> journalSignal(const TickerAnalysis& analysis)
{
    // The idea takes its direction from the contract's option type, so without a contract there is
    // none to record.
    if (!analysis.contract)
        return std::nullopt;
    // Takes the first factor whose label contains "liquidity" in lower case. Renaming that label
    // in the analyzer would leave a dash in the journal.
    const auto liquidity = std::ranges::find_if(
        analysis.factors, [](const ScoreFactor& factor) { return factor.label.contains(u"liquidity"); });
    const QString setup = u"Manual analysis · "_s + toText(analysis.verdict);
    return ScannerSignal{
        .timestamp = analysis.timestamp,
        .candidate = {.symbol = analysis.symbol,
                      .direction = analysis.contract->optionType,
                      .score = analysis.score,
                      .reasons = {toText(analysis.verdict), analysis.verdictReason},
                      .quote = analysis.quote,
                      .metrics = analysis.metrics,
                      .chosenContract = analysis.contract,
                      .liquidityStatus = liquidity == analysis.factors.end() ? Fmt::dash : liquidity->value,
                      .dataAsOf = analysis.timestamp},
        .thesis = analysis.verdictReason,
        .entryLogic = setup,
        .stopLoss = u"Paper stop: -25% on the option premium OR underlying invalidates the setup."_s,
        .takeProfit = u"T1: +20% on premium · T2: +40-60% on premium."_s,
        .timeStop = u"Exit before expiration risk becomes material; for short-DTE, exit ≤ 1d prior."_s,
        .failureRisk = analysis.warnings.join(u" · "),
        .setupType = setup};
}

LiveFigures liveFigures(const OptionContract& contract, std::optional<double> spot,
                        const std::optional<LivePriceSnapshot>& snapshot)
{
    const LivePriceSnapshot live = snapshot.value_or(LivePriceSnapshot());
    // The tiles start with a fixed caption below the value. Profit has no fallback, as only a poll
    // can compare the price with the entry.
    LiveFigures figures{
        .underlying = {orDash<double>("{:.2f}", either(live.underlyingLast, spot)), {u"underlying"_s, Tone::muted}},
        .optionMid = {orDash<double>("{:.2f}", either(live.contractMid, contract.mid)),
                      {contractShort(contract), Tone::muted}},
        .profit = {live.pnlPctVsEntry ? Fmt::signedPct(*live.pnlPctVsEntry, 1) : Fmt::dash,
                   {u"vs entry mid"_s, Tone::muted}}};
    // From here on, a caption is replaced only when its figure exists; otherwise the first one
    // stays.
    if (const auto change = live.underlyingChangePct)
        figures.underlying.sub = {Fmt::signedPct(*change, 2), moveTone(change)};
    if (const auto market = bidAskString(live, contract))
        figures.optionMid.sub = {*market, Tone::secondary};
    // The tone follows the percentage while the text shows dollars, rounded to whole ones: 12.4
    // gives "+12 $/contract".
    if (const auto dollars = live.pnlDollarsPerContract)
        figures.profit.sub = {qformat("{:+.0f} $/contract", *dollars), moveTone(live.pnlPctVsEntry)};
    if (contract.mid)
        figures.entry = qformat("Entry mid {:.2f} · spot {:.2f}", *contract.mid, spot.value_or(0));
    // Asks the original optional, because `live` is filled in either way and could not tell "not
    // polled yet" from a real poll.
    if (snapshot)
        figures.poll = pollLine(live);
    return figures;
}

} // namespace corvantine::AnalyzeText
