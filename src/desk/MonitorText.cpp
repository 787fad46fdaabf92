/*
 * Words the state of the Discord monitor, its risk limits, its alerts and the two logs for
 * display, pairing text with a tone where colour carries meaning. The functions keep no state:
 * values, and the current time where an age is shown, come in as arguments. Paper trading is the
 * wording that remains when the order mode is neither dry run nor live. Both logs and the alerts
 * take their ages from one function, so these are cut to units alike.
 */
#include "desk/MonitorText.h"

#include "core/Dates.h"
#include "core/EnumText.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "desk/Fmt.h"

#include <algorithm>

namespace corvantine::MonitorText {

namespace {

using Mode = LiveOrderExecutor::Mode;

QString withCapital(const QString& word)
{
    return word.left(1).toUpper() + word.mid(1).toLower();
}

// simplified() squeezes runs of blanks inside the symbol to one. An order for 2 at 1.5 ends in "×2
// @ 1.50"; without a price, the part from @ on is left out.
QString orderText(const LiveOrderExecutor::LogEntry& entry)
{
    if (!entry.isOrder())
        return {};
    return qformat("{} ×{}{}", entry.symbol.simplified(), entry.quantity,
                   entry.price ? qformat(" @ {:.2f}", *entry.price) : QString());
}

Tone sideTone(const LiveOrderExecutor::LogEntry& entry)
{
    // Failure outranks the side, so a failed buy shows as a warning and not in the colour of a
    // purchase.
    if (!entry.ok)
        return Tone::warning;
    return entry.side == u"BUY" ? Tone::positive : Tone::secondary;
}

} // namespace

QString relativeTime(const QDateTime& instant, const QDateTime& now)
{
    const qint64 seconds = saturatingInteger(Dates::secondsBetween(instant, now));
    if (seconds < 60)
        return qformat("{}s ago", seconds);
    // These divisions are on integers and drop the remainder: 119 seconds read "1m ago" and 86,399
    // read "23h ago".
    if (seconds < 3600)
        return qformat("{}m ago", seconds / 60);
    return seconds < 86'400 ? qformat("{}h ago", seconds / 3600) : qformat("{}d ago", seconds / 86'400);
}

TonedText stateChip(DiscordMonitor::State state)
{
    const QString word = withCapital(toText(state));
    // Disconnected leaves the switch and takes the muted tone after it, as would a value outside
    // the enumerators.
    switch (state) {
    case DiscordMonitor::State::disconnected: break;
    case DiscordMonitor::State::connecting:
    case DiscordMonitor::State::identifying: return {word, Tone::warning};
    case DiscordMonitor::State::ready: return {word, Tone::positive};
    case DiscordMonitor::State::error: return {word, Tone::negative};
    }
    return {word, Tone::muted};
}

TonedText supervisorChip(const std::optional<QDateTime>& lastTickAt, const QDateTime& now)
{
    constexpr double deadAfterSeconds = 90;
    if (!lastTickAt)
        return {u"SUPERVISOR STARTING"_s, Tone::warning};
    // The tone carries the verdict, since the wording does not depend on the age: 89 seconds are
    // positive, 90 and over a warning.
    const double age = Dates::secondsBetween(*lastTickAt, now);
    return {qformat("SUPERVISOR OK {}s", saturatingInteger(age)),
            age < deadAfterSeconds ? Tone::positive : Tone::warning};
}

Explained riskSummary(const MonitorRiskGate::Limits& limits)
{
    // The limits are compared as a whole with default-constructed ones. Changing a single limit
    // therefore brings up all four, and new defaults in Limits would change which settings read as
    // mirror mode.
    if (limits == MonitorRiskGate::Limits())
        return {.text = u"Mirror mode · every parsed trade from the trader is copied"_s};
    return {
        qformat("slip ≤{:.0f}% · prem ≤{:.2f} · {} open · {:.0f}/day", limits.maxSlippagePct, limits.maxPremium,
                limits.maxOpenPositions, limits.maxDailyLossDollars),
        u"Entry gates. Slippage is measured against the price the alerter posted: if the ask has already run past it by more than this, the signal is refused rather than chased."_s};
}

Explained autoBuySwitch(Mode mode)
{
    switch (mode) {
    case Mode::off: break;
    case Mode::dryRun:
        return {
            u"Auto dry-run buy"_s,
            u"When ON, detected signals at or above the confidence floor are checked by Tastytrade, never placed. When OFF, you click Buy on each one."_s};
    case Mode::live:
        return {
            u"Auto LIVE buy"_s,
            u"When ON, detected signals at or above the confidence floor are bought with real money. When OFF, you click Buy on each one."_s};
    }
    return {
        u"Auto paper buy"_s,
        u"When ON, detected signals at or above the confidence floor are auto-paper-bought via PaperPositions. When OFF, you click Paper Buy on each one."_s};
}

QString liveConfirmation(const LiveOrderExecutor::Values& values)
{
    // Without an account number the text shows a dash in its place; the limit per signal is given
    // as an integer.
    return qformat(
        "Real orders in account {}, up to ${} per signal. Every auto-buy from the monitored channel will be bought for real, and every exit on those positions sold for real. Options can lose 100% of premium.",
        values.accountNumber.value_or(Fmt::dash), saturatingInteger(values.maxDollarsPerTrade));
}

QString modeLine(Mode mode)
{
    // Off here means paper trading, not that trading stops, so it leaves the switch for the paper
    // text, as in autoBuySwitch().
    switch (mode) {
    case Mode::off: break;
    case Mode::dryRun: return u"DRY RUN · orders checked by Tastytrade, never placed · ToS at your own risk"_s;
    case Mode::live: return u"LIVE · real Tastytrade orders · monitor is read-only · ToS at your own risk"_s;
    }
    return u"Paper trading only · monitor is read-only · ToS at your own risk"_s;
}

QString gateLogCounts(const QList<DiscordMonitor::GateLogEntry>& log)
{
    return qformat("{} decisions · {} refused", log.size(),
                   std::ranges::count(log, false, &DiscordMonitor::GateLogEntry::allowed));
}

QList<LogLine> gateLogLines(const QList<DiscordMonitor::GateLogEntry>& log, const QDateTime& now)
{
    QList<LogLine> lines;
    for (const DiscordMonitor::GateLogEntry& entry : log) {
        // The cells are verdict, ticker, reason and age, in this order; the lines keep the order
        // of the log.
        lines.append({entry.id,
                      {entry.allowed ? TonedText{u"PASS"_s, Tone::positive} : TonedText{u"SKIP"_s, Tone::warning},
                       {entry.ticker},
                       {entry.reason, Tone::secondary},
                       {relativeTime(entry.at, now), Tone::muted}}});
    }
    return lines;
}

QString orderLogCounts(const QList<LiveOrderExecutor::LogEntry>& log, Mode mode)
{
    // An alarm of the executor's own stands in the log too, and is not an order.
    using Entry = LiveOrderExecutor::LogEntry;
    // Both counts leave out entries that are not orders: four orders, one of them failed, and one
    // alarm give "4 orders · 1 failed", though orderLogLines() returns five lines.
    return qformat("{} orders · {} failed · mode {}", std::ranges::count_if(log, &Entry::isOrder),
                   std::ranges::count_if(log, [](const Entry& entry) { return entry.isOrder() && !entry.ok; }),
                   toText(mode));
}

QList<LogLine> orderLogLines(const QList<LiveOrderExecutor::LogEntry>& log, const QDateTime& now)
{
    QList<LogLine> lines;
    for (const LiveOrderExecutor::LogEntry& entry : log) {
        // The mode is the text stored with the entry, not the current mode, so an old live order
        // stays marked after a switch to dry run. An entry that is not an order gets an empty
        // third cell.
        lines.append({entry.id,
                      {{entry.side, sideTone(entry)},
                       {entry.mode, entry.mode == toText(Mode::live) ? Tone::negative : Tone::muted},
                       {orderText(entry)},
                       {entry.detail, Tone::secondary},
                       {relativeTime(entry.at, now), Tone::muted}}});
    }
    return lines;
}

QString contractLine(const DetectedSignal& alert)
{
    // Strike and expiration are added independently, so an alert that lacks either still gives a
    // line from what it has.
    QString line = withCapital(toText(alert.direction));
    if (alert.strike)
        line += u' ' + Fmt::strike(*alert.strike);
    if (alert.expiration)
        line += u" · "_s + Fmt::expiry(alert.expiration);
    return line;
}

TonedText outcomeBadge(DetectedSignal::Outcome outcome)
{
    switch (outcome) {
    case DetectedSignal::Outcome::pending: break;
    case DetectedSignal::Outcome::bought: return {toText(outcome), Tone::positive};
    case DetectedSignal::Outcome::skipped: return {toText(outcome), Tone::muted};
    case DetectedSignal::Outcome::failed: return {toText(outcome), Tone::warning};
    }
    return {toText(outcome), Tone::accent};
}

QString whenAndWho(const DetectedSignal& alert, const QDateTime& now)
{
    const QString when = relativeTime(alert.timestamp, now);
    return alert.authorName ? when + u" · @"_s + *alert.authorName : when;
}

QString counters(const DiscordMonitor& monitor)
{
    return qformat("{} received · {} in your channels · {} parsed", monitor.messagesReceivedTotal(),
                   monitor.messagesReceivedInChannel(), monitor.messagesParsed());
}

Diagnostic diagnosticEmptyHint(const DiscordMonitor& monitor)
{
    // At most one field is filled, by the first case that applies. Silence is reported only when
    // the monitor is ready, since before that a count of zero says nothing about the channels.
    // Twelve messages with none in the channels give the hint on channel IDs; an unparsed message
    // is quoted only when neither case holds.
    const qint64 received = monitor.messagesReceivedTotal();
    if (received == 0 && monitor.state() == DiscordMonitor::State::ready)
        return {
            .noEvents =
                u"No MESSAGE_CREATE events received yet. Try posting in one of the configured channels — if it stays at 0, the gateway isn't delivering events for that channel (server-side lazy load, account permissions, or wrong channel ID)."_s};
    if (received > 0 && monitor.messagesReceivedInChannel() == 0)
        return {
            .otherChannels = qformat(
                "{} messages arriving from other channels, but 0 from yours. Double-check the channel ID — it's the 17–19 digit number after the second slash in discord.com/channels/<guild>/<channel>.",
                received)};
    if (const auto& message = monitor.lastUnparsedMessage())
        return {.unparsed = u'"' + *message + u'"'};
    return {};
}

} // namespace corvantine::MonitorText
