/*
 * Computes the figures of the small Overview panels from values handed in by the caller, without
 * keeping state. Missing input ends as a dash, an empty text or a neutral verdict instead of a
 * misleading number. The lists are cut or filtered here, so a panel can show them as they come.
 */
#include "desk/OverviewFigures.h"

#include "core/Text.h"
#include "desk/DeskMarketData.h"
#include "desk/Fmt.h"

#include <cmath>

namespace corvantine::OverviewFigures {
namespace {

constexpr qsizetype tradesShown = 40;
constexpr qsizetype watchlistHead = 8;
constexpr double bullishFrom = 0.6;
constexpr double bearishUpTo = 0.4;

// Both limits belong to their verdict: exactly 0.6 is bullish and exactly 0.4 bearish.
TonedText breadthVerdict(double share)
{
    if (share >= bullishFrom)
        return {u"Bullish"_s, Tone::positive};
    if (share <= bearishUpTo)
        return {u"Bearish"_s, Tone::negative};
    return {u"Neutral"_s, Tone::warning};
}

} // namespace

TonedText botStatus(bool halted, bool enabled, DiscordMonitor::State state)
{
    // The order of the tests sets the precedence. A halt hides everything else, and a disabled bot
    // reads "Stopped" even after an error, which then shows only in the warning tone.
    const bool failed = state == DiscordMonitor::State::error;
    if (halted)
        return {u"Halted"_s, Tone::warning};
    if (!enabled)
        return {u"Stopped"_s, failed ? Tone::warning : Tone::muted};
    if (state == DiscordMonitor::State::ready)
        return {u"Running"_s, Tone::positive};
    return {failed ? u"Error"_s : u"Connecting"_s, Tone::warning};
}

TonedText dayChange(std::optional<double> fraction)
{
    return {fraction ? Fmt::signedPct(*fraction, 2) : Fmt::dash, signTone(fraction.value_or(0))};
}

TonedText profit(std::optional<double> dollars)
{
    return {dollars ? Fmt::signedUSD(*dollars) : Fmt::dash, signTone(dollars.value_or(0))};
}

QList<PaperPosition> newestTrades(const QList<PaperPosition>& book)
{
    // Sorting the records themselves would move the whole history about.
    QList<std::pair<qint64, qsizetype>> byAge;
    // The negated time makes an ascending sort put the newest first. Equal times fall back to the
    // index, so they keep the order of the book.
    for (qsizetype index = 0; index < book.size(); ++index)
        byAge.append({-book[index].createdAt.toMSecsSinceEpoch(), index});
    // The bound keeps the partial sort inside a book of fewer than 40 records.
    const qsizetype count = std::min(byAge.size(), tradesShown);
    std::ranges::partial_sort(byAge, byAge.begin() + count);

    QList<PaperPosition> newest;
    for (qsizetype rank = 0; rank < count; ++rank)
        newest.append(book[byAge[rank].second]);
    return newest;
}

QList<DiscordMonitor::GateLogEntry> gateBlocks(QList<DiscordMonitor::GateLogEntry> log)
{
    // The log is taken by value, so dropping the allowed entries leaves the caller's list alone.
    log.removeIf([](const DiscordMonitor::GateLogEntry& entry) { return entry.allowed; });
    std::ranges::stable_sort(log, std::greater{}, &DiscordMonitor::GateLogEntry::at);
    return log;
}

TonedText averageReturn(const QList<PaperPosition>& book)
{
    double sum = 0;
    int count = 0;
    for (const PaperPosition& position : book) {
        if (const auto fraction = position.realizedPLPct(); fraction && !position.isOpen()) {
            sum += *fraction;
            ++count;
        }
    }
    // The sum has the sign of the mean, and it is zero when nothing counted. Returns of +20% and
    // -10% show as +5.0%.
    return {count > 0 ? Fmt::signedPct(sum / count, 1) : Fmt::dash, signTone(sum)};
}

QString shareOfEquity(double openCost, double equity)
{
    return equity > 0 ? Fmt::pct(openCost / equity, 1) + u" of equity"_s : QString();
}

QStringList watchedSymbols(const QStringList& watchlist)
{
    QStringList symbols = DeskMarketData::indexSymbols;
    // The head is cut before duplicates go, so symbols that repeat an index fund are not replaced
    // by later ones. Upper case has to come first, because the removal compares exact text and
    // keeps the first occurrence.
    for (const QString& symbol : watchlist.mid(0, watchlistHead))
        symbols.append(symbol.toUpper());
    symbols.removeDuplicates();
    return symbols;
}

Breadth breadth(const QHash<QString, EquityQuote>& quotes)
{
    Breadth result{.verdict = {u"No data"_s, Tone::warning}, .score = Fmt::dash};
    bool hasChanges = false;
    for (const EquityQuote& quote : quotes) {
        const std::optional<double> change = quote.dayChange();
        // A change of zero counts as data but as neither an advancer nor a decliner. If every
        // quote is unchanged, the share stays at one half and the verdict is neutral, not "No
        // data".
        hasChanges = hasChanges || change;
        result.advancers += change.value_or(0) > 0 ? 1 : 0;
        result.decliners += change.value_or(0) < 0 ? 1 : 0;
    }
    if (!hasChanges)
        return result;

    if (const int movers = result.advancers + result.decliners; movers > 0)
        result.share = static_cast<double>(result.advancers) / movers;
    result.verdict = breadthVerdict(result.share);
    // Rounding first takes a half away from zero: one advancer among eight movers is 12.5 and
    // shows as 13.
    result.score = qformat("{:.0f}", std::round(result.share * 100));
    result.percentage = Fmt::pct(result.share, 0);
    return result;
}

} // namespace corvantine::OverviewFigures
