/*
 * Derives the closed trades from the book of positions, cuts them to a period, words single trades
 * and searches them. closedTrades() sets the order that the rest leans on: periodSince() finds its
 * cut by binary search, and TradeSearch walks the list backwards. A trade points to its own copy
 * of the position, so later edits to the book do not reach it.
 */
#include "desk/JournalTrades.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "desk/Fmt.h"

#include <numeric>

namespace corvantine::Journal {

double ClosedTrade::holdSeconds() const
{
    return Dates::secondsBetween(p->createdAt, exit);
}

Trades closedTrades(const QList<PaperPosition>& positions)
{
    Trades trades;
    trades.reserve(positions.size());
    for (const PaperPosition& position : positions) {
        const std::optional<double> pl = position.realizedPLDollars();
        if (!position.isOpen() && position.exitedAt && pl) {
            trades.append({std::make_shared<const PaperPosition>(position), *position.exitedAt, *pl,
                           position.realizedPLPct().value_or(0)});
        }
    }
    std::ranges::stable_sort(trades, {}, [](const ClosedTrade& trade) { return trade.exit.toMSecsSinceEpoch(); });
    return trades;
}

double totalPL(const Trades& trades)
{
    return std::accumulate(trades.begin(), trades.end(), 0.0,
                           [](double sum, const ClosedTrade& trade) { return sum + trade.pl; });
}

std::optional<QDateTime> cutOff(Range range, const QDateTime& now, const QTimeZone& zone)
{
    // Range::all has the value 0, which as a length in days would put the cut-off at now and leave
    // out the whole past.
    if (range == Range::all)
        return std::nullopt;
    return Dates::addDays(now, -static_cast<qint64>(range), zone);
}

Period periodSince(const Trades& all, const std::optional<QDateTime>& cutOff, double startingBalance)
{
    const auto isEarlier = [&](const ClosedTrade& trade) { return cutOff && trade.exit < *cutOff; };
    // Without a cut-off nothing is earlier and the whole list stays. With one, a balance of 1000
    // and earlier results of +50 and -20 make the period start at 1030.
    const qsizetype earlier = std::ranges::partition_point(all, isEarlier) - all.begin();
    return {all.mid(earlier), startingBalance + totalPL(all.first(earlier))};
}

QString holdText(double seconds)
{
    constexpr double hour = 3600;
    constexpr double day = 86400;
    if (seconds < hour)
        return qformat("{}m", saturatingInteger(seconds / 60));
    return seconds < day ? qformat("{:.1f}h", seconds / hour) : qformat("{:.1f}d", seconds / day);
}

Tone setupColor(ManageStrategy setup)
{
    // Has no default, so a compiler can warn when a setup is added; moonshot takes the tone after
    // the switch.
    switch (setup) {
    case ManageStrategy::scalper: return Tone::warning;
    case ManageStrategy::shortDTE: return Tone::positive;
    case ManageStrategy::swing: return Tone::accent;
    case ManageStrategy::runner: return Tone::info;
    case ManageStrategy::moonshot: break;
    }
    return Tone::negative;
}

QString entryToExit(const ClosedTrade& trade)
{
    return qformat("{:.2f} → {:.2f}", trade.p->weightedAvgEntry(), trade.p->exitPrice.value_or(0));
}

QString tradeNote(const ClosedTrade& trade)
{
    // The first one present wins, even if it is an empty string: close reason, then notes, then
    // thesis.
    return trade.p->closeReason.value_or(trade.p->notes.value_or(trade.p->thesis));
}

TonedText tradeSource(const ClosedTrade& trade)
{
    // Tested first, so an auto-bought position in a live account reads "Live", not "Auto".
    if (trade.p->liveAccount)
        return {u"Live"_s, Tone::negative};
    return {trade.p->autoBought.value_or(false) ? u"Auto"_s : u"Manual"_s, Tone::accent};
}

TonedText tradeOutcome(const ClosedTrade& trade)
{
    return {qformat("{} ({})", Fmt::signedUSD(trade.pl), Fmt::signedPct(trade.plPct, 1)), signTone(trade.pl)};
}

TradeSearch::TradeSearch(Trades trades)
    : m_trades(std::move(trades))
{}

const QStringList& TradeSearch::texts() const
{
    // Equal sizes mean that the cache is filled. This holds because m_trades does not change after
    // construction; code that changes it would have to clear m_texts.
    if (m_texts.size() == m_trades.size())
        return m_texts;
    m_texts.reserve(m_trades.size());
    for (const ClosedTrade& trade : std::as_const(m_trades)) {
        const PaperPosition& position = *trade.p;
        const QStringList fields{position.ticker, toText(position.strategy()), position.thesis,
                                 position.closeReason.value_or(QString()), position.notes.value_or(QString())};
        // Nobody can type the separator, so no match runs from one text into the next.
        m_texts.append(fields.join(QChar::Null).toLower());
    }
    return m_texts;
}

QList<ClosedTrade> TradeSearch::matching(const QString& search) const
{
    const QString query = trimmedBlanks(search).toLower();
    if (query.isEmpty())
        return {m_trades.crbegin(), m_trades.crend()};
    const QStringList& lowered = texts();
    QList<ClosedTrade> found;
    // m_texts runs parallel to m_trades, so one index serves both; counting down puts the newest
    // exit first.
    for (qsizetype index = m_trades.size() - 1; index >= 0; --index) {
        if (lowered[index].contains(query))
            found.append(m_trades[index]);
    }
    return found;
}

} // namespace corvantine::Journal
