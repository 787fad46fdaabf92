/*
 * Merges trades, detected signals, risk gate blocks and order log entries into one list, newest
 * first and limited to maxShown. newest() walks the sources that the filter admits and offers each
 * event with its time and a function that words it. NewestActivity finds the place by time and
 * calls that function only if the event gets in, so long histories cost little text formatting.
 */
#include "desk/ActivityItem.h"

#include "core/Text.h"
#include "desk/Fmt.h"
#include "trading/Sale.h"

namespace corvantine {
namespace {

constexpr qsizetype activityNoteLength = 60;

QString tradeDetails(const char* verb, qint64 quantity, const PaperPosition& position, std::optional<double> price)
{
    return qformat("{} {} {} {} @ {}", verb, quantity, position.ticker,
                   Fmt::contract(position.expiration, position.strike, toText(position.optionType)), Fmt::price(price));
}

QString buyNote(const PaperPosition& position)
{
    // Tested before the account, so an automatic buy on a live account reads "Auto (score 82)" and
    // not "Live order". An unset autoBought counts as not automatic.
    if (position.autoBought.value_or(false))
        return qformat("Auto (score {})", position.score);
    return position.liveAccount ? u"Live order"_s : u"Manual"_s;
}

ActivityItem buyActivity(const PaperPosition& position)
{
    return {.id = position.id,
            .kind = ActivityItem::Kind::execution,
            .details = tradeDetails("Bought", position.openingQuantity(), position, position.entryPrice),
            .status = {u"Filled"_s, Tone::positive},
            .note = buyNote(position)};
}

ActivityItem saleActivity(const PaperPosition& position)
{
    // A steady id that differs from the buy's.
    QUuid id = position.id;
    // Flips the top eight bits, so the same position gives the same id each time: 0x12345678
    // becomes 0xED345678.
    id.data1 ^= 0xFF000000;
    return {.id = id,
            .kind = ActivityItem::Kind::exit,
            .details = tradeDetails("Sold", position.quantity, position, position.exitPrice),
            .status = {u"Filled"_s, Tone::positive},
            .pl = position.realizedPLDollars(),
            .note = position.closeReason.value_or(QString())};
}

Tone activityTone(DetectedSignal::Outcome outcome)
{
    if (outcome == DetectedSignal::Outcome::pending)
        return Tone::accent;
    // Any outcome other than pending and bought is muted, including one added later.
    return outcome == DetectedSignal::Outcome::bought ? Tone::positive : Tone::muted;
}

ActivityItem signalActivity(const DetectedSignal& alert)
{
    return {.id = alert.id,
            .kind = ActivityItem::Kind::signal,
            .details = qformat("{} {} @ {}  (Confidence: {}%)", alert.ticker,
                               Fmt::contract(alert.expiration, alert.strike, toText(alert.direction)),
                               Fmt::price(alert.alertPremium), alert.confidence),
            .status = {toText(alert.outcome), activityTone(alert.outcome)},
            .note = firstCharacters(alert.sourceText, activityNoteLength)};
}

ActivityItem blockActivity(const DiscordMonitor::GateLogEntry& entry)
{
    return {.id = entry.id,
            .kind = ActivityItem::Kind::alert,
            .details = u"Risk gate blocked "_s + entry.ticker,
            .status = {u"Blocked"_s, Tone::warning},
            .note = entry.reason};
}

ActivityItem orderActivity(const LiveOrderExecutor::LogEntry& entry)
{
    // An entry that is no order shows its side text alone, without quantity, symbol or price.
    return {.id = entry.id,
            .kind = ActivityItem::Kind::order,
            .details = !entry.isOrder() ? entry.side
                                        : qformat("{} {} {} @ {}", entry.side, entry.quantity, entry.symbol,
                                                  Fmt::price(entry.price)),
            .status = entry.ok ? TonedText{u"OK"_s, Tone::positive} : TonedText{u"Failed"_s, Tone::negative},
            .note = entry.mode + u" · "_s + entry.detail};
}

/// Keeps the newest of the events offered to it, and words only those that get in.
struct NewestActivity {
    QList<ActivityItem> items;

    template <typename Record>
    void offer(const QDateTime& time, const Record& record, ActivityItem (*describe)(const Record&))
    {
        // Relies on the items being sorted newest first, and finds the first one older than
        // `time`. Among 10:30, 10:20, 10:20 and 10:10, a new 10:20 gets place 3, behind its
        // equals.
        const qsizetype place =
            std::ranges::upper_bound(items, time, std::greater{}, &ActivityItem::time) - items.begin();
        // The list is full and nothing in it is older than this event. On a tie the event that was
        // offered first stays.
        if (place == ActivityItem::maxShown)
            return;
        items.insert(place, describe(record));
        // The describing functions leave the time unset; it must be filled in before the next
        // offer searches by it.
        items[place].time = time;
        // An insertion into a full list makes it one too long, and the oldest item goes.
        if (items.size() > ActivityItem::maxShown)
            items.removeLast();
    }

    void offerTrades(const QList<PaperPosition>& book)
    {
        for (const PaperPosition& position : book) {
            // A position that was split off gets no buy row, but its sale is still offered below.
            if (!wasSplitOff(position))
                offer(position.createdAt, position, buyActivity);
            // The exit time places the row, so a closed position without one is left out.
            if (!position.isOpen() && position.exitedAt)
                offer(*position.exitedAt, position, saleActivity);
        }
    }
};

} // namespace

QList<ActivityItem> ActivityItem::newest(const Sources& sources, Filter filter)
{
    const auto wants = [filter](Filter source) { return filter == Filter::all || filter == source; };
    // The order of the blocks below settles ties between sources: at equal times a trade stands
    // before a signal, a signal before a block and a block before an order.
    NewestActivity kept;
    if (wants(Filter::executions))
        kept.offerTrades(sources.book);
    if (wants(Filter::signals)) {
        for (const DetectedSignal& alert : sources.detected)
            kept.offer(alert.timestamp, alert, signalActivity);
    }
    if (wants(Filter::alerts)) {
        for (const DiscordMonitor::GateLogEntry& entry : sources.gateLog) {
            if (!entry.allowed)
                kept.offer(entry.at, entry, blockActivity);
        }
    }
    if (wants(Filter::orders)) {
        for (const LiveOrderExecutor::LogEntry& entry : sources.orders)
            kept.offer(entry.at, entry, orderActivity);
    }
    return kept.items;
}

} // namespace corvantine
