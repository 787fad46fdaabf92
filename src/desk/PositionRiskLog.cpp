/*
 * Merges halts, refused trades and automatic trade actions into one short list. Halts are placed
 * first because they carry no time, and the timed entries from both logs are sorted together and
 * fill the remaining places.
 */
#include "desk/PositionRiskLog.h"

#include "core/Text.h"
namespace corvantine {
namespace {

PositionRiskLog::Entry riskLogEntryOf(const AutoTradeLogEntry& logged)
{
    using Kind = PositionRiskLog::Entry::Kind;
    QStringList words = logged.action.split(u' ');
    for (QString& word : words)
        word = word.left(1).toUpper() + word.mid(1).toLower();
    // The kind is read from the action as logged, and the match is case-sensitive, so it must not
    // use the reworded title. An action "SELL HALF" becomes a sale titled "Sell Half".
    return {logged.action.contains(u"SELL") ? Kind::sale : Kind::action, logged.timestamp,
            words.join(u' ') + u" · "_s + logged.ticker,
            logged.price ? qformat("{} @ {:.2f}", logged.reason, *logged.price) : logged.reason};
}

} // namespace

QList<PositionRiskLog::Entry> PositionRiskLog::entries(const Sources& sources)
{
    QList<Entry> list;
    if (sources.account.autoBuyHalted) {
        list.append({Entry::Kind::halt,
                     {},
                     u"Auto-buy halted"_s,
                     sources.account.autoBuyHaltReason.value_or(u"Circuit breaker tripped."_s)});
    }
    if (sources.monitorHalted) {
        list.append({Entry::Kind::halt,
                     {},
                     u"Monitor halted"_s,
                     sources.monitorError.value_or(u"Toggle the bot off and on to clear."_s)});
    }

    QList<Entry> timed;
    for (const DiscordMonitor::GateLogEntry& decision : sources.gateLog) {
        if (!decision.allowed)
            timed.append({Entry::Kind::refusal, decision.at, u"Risk gate: "_s + decision.ticker, decision.reason});
    }
    std::ranges::transform(sources.autoLog, std::back_inserter(timed), riskLogEntryOf);
    // For equal times the refusals stay ahead of the trade actions, since they were added first.
    std::ranges::stable_sort(timed, std::greater(), &Entry::time);
    // At most two halts come before this, so at least seven places remain for timed entries.
    return list + timed.mid(0, maxEntries - list.size());
}

} // namespace corvantine
