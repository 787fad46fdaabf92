// The road of a message through the monitor: filters, parsers, the detected list, and the hand-off to the buyer.
#include "core/Dates.h"
#include "discord/DiscordExitSignalParser.h"
#include "discord/DiscordMonitor.h"
#include "trading/ConfidenceSizing.h"
#include "trading/LiveOrderExecutor.h"
#include "trading/PaperPositions.h"
#include "trading/TradingGate.h"

#include <algorithm>

namespace corvantine {
namespace {

using AlertOutcome = DetectedSignal::Outcome;

// Bounds the list that markHandled() searches. When the 1001st id arrives the oldest drops out,
// and a message with that id would be handled again.
constexpr qsizetype rememberedMessageIds = 1000;
constexpr double reAlertSeconds = 3600;

// Embeds count as part of the message, so an alert posted only as an embed is parsed like typed
// text. Trimming leaves an empty string when both parts are blank.
QString wholeText(const DiscordMessage& message)
{
    return (message.content + u'\n' + message.embedText).trimmed();
}

QDate newYorkToday(const Clock& clock)
{
    return Dates::wallTime(clock.now(), Dates::newYork()).date;
}

// A pasted alert carries no time of its own, so its postedAt becomes `now`. Fields not set here,
// such as the outcome, keep the defaults of DetectedSignal.
DetectedSignal detectedFrom(const ParsedEntry& entry, const DiscordMessage& message, const QDateTime& now)
{
    return {
        .timestamp = now,
        .postedAt = message.timestamp.value_or(now),
        .channelId = message.channelId,
        .authorName = message.authorName.isEmpty() ? std::nullopt : std::optional(message.authorName),
        .ticker = entry.ticker,
        .direction = entry.direction,
        .strike = entry.strike,
        .expiration = entry.expiration ? std::optional(Dates::dayText(*entry.expiration)) : std::nullopt,
        .confidence = entry.confidence(),
        .sourceText = wholeText(message),
        .alertPremium = entry.premium,
        .alerterQty = entry.quantity,
        .conviction = entry.conviction,
    };
}

/// A failed alert is never merged into, so that posting or pasting it again is a new try.
bool isRepeatedBy(const DetectedSignal& earlier, const DetectedSignal& alert)
{
    // The window runs from the first listing, because mergeReAlert() leaves the timestamp alone.
    // With posts at 0, 50 and 70 minutes, the second merges into the first and the third is listed
    // as new. A missing strike or expiration matches only another missing one.
    return earlier.outcome != AlertOutcome::failed && earlier.ticker == alert.ticker
           && earlier.direction == alert.direction && earlier.strike == alert.strike
           && earlier.expiration == alert.expiration
           && Dates::secondsBetween(earlier.timestamp, alert.timestamp) < reAlertSeconds;
}

bool holdsOnPaperOnly(const PaperPositions& book, const std::optional<QString>& symbol)
{
    QList<PaperPosition> held = book.openPositions();
    held.removeIf([&symbol](const PaperPosition& position) { return position.contractSymbol != symbol; });
    // The emptiness check is needed because none_of is true for an empty list, which would report
    // a contract that nobody holds as held on paper.
    return !held.isEmpty() && std::ranges::none_of(held, [](const PaperPosition& position) {
        return position.liveAccount.has_value();
    });
}

} // namespace

std::optional<DetectedSignal> DiscordMonitor::find(const QUuid& id) const
{
    const auto found = std::ranges::find(m_detected, id, &DetectedSignal::id);
    return found == m_detected.end() ? std::nullopt : std::optional(*found);
}

// True means that the text was handed to handle(), not that an alert was found in it. The author
// filter and markHandled() are passed by, since the author is made up here and each paste gets a
// fresh id.
bool DiscordMonitor::ingestPasted(const QString& text)
{
    const QStringList channels = channelIdSet();
    if (channels.isEmpty() || !mayTrade())
        return false;
    ++m_messagesReceivedTotal;
    ++m_messagesReceivedInChannel;
    handle({.id = u"pasted-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces),
            .channelId = channels.first(),
            .authorName = u"pasted-alert"_s,
            .content = text});
    Q_EMIT changed();
    return true;
}

void DiscordMonitor::onMessage(const DiscordMessage& message)
{
    ++m_messagesReceivedTotal;
    if (!channelIdSet().contains(message.channelId)) {
        Q_EMIT countersChanged();
        return;
    }

    ++m_messagesReceivedInChannel;
    if (m_services.gate.allowsTrading()) {
        // The author is checked first, so that ignored authors take no room among the remembered
        // ids.
        if (m_values.acceptsAuthor(message) && markHandled(message.id))
            handle(message);
        // Ignored and repeated messages are noted too, or the next catch-up would fetch them
        // again.
        m_catchUp.noteSeen(message);
    } else {
        // A message that arrives while trading is not allowed is not handled. Marking the gap
        // keeps the cursor in front of it, so that a later catch-up can still find its exit.
        m_catchUp.markGap();
    }
    Q_EMIT changed();
}

void DiscordMonitor::handle(const DiscordMessage& message)
{
    const QString text = wholeText(message);
    const TickerSet tickers = knownTickers();
    // Exits are tried before entries, so a text that reads as both closes a position and never
    // opens one. Readings of the same ticker still waiting for the fallback are dropped first, or
    // they could buy what was just called off.
    if (const auto exit = DiscordExitSignalParser::parse(text, tickers)) {
        ++m_messagesParsed;
        m_fallbacks.erase(exit->ticker);
        m_buyer.noteExit(*exit, message.id);
        m_services.positions.handleDiscordExit(*exit, false, message.id);
    } else if (const auto entry = DiscordSignalParser::parse(text, tickers, newYorkToday(m_services.clock))) {
        onEntry(*entry, message);
    } else if (!text.isEmpty()) {
        // Only text that is neither an exit nor an entry gets here. It stays on record until a
        // later one replaces it or the fallback manages to read it.
        m_lastUnparsedMessage = text;
        if (m_values.llmFallbackEnabled)
            spawn(askFallback(message));
    }
}

// Called for messages found in a gap. True lets the catch-up move its cursor past the message;
// false holds the cursor there, so that the message comes again on the next attempt.
bool DiscordMonitor::replay(const DiscordMessage& message, bool lastAttempt)
{
    // Without its time a message could close a position that is younger than itself.
    if (!m_values.acceptsAuthor(message) || !message.timestamp)
        return true;
    // Only exits are made up for. An entry found in a gap counts as done without being bought or
    // listed.
    const auto exit = DiscordExitSignalParser::parse(wholeText(message), knownTickers());
    if (!exit)
        return true;

    // Just after a launch or a wake the book has no prices, and would sell at the entry price.
    const auto prices = m_services.positions.priceStatus();
    // On the last attempt the exit goes through whatever the price status is, as no further
    // attempt would bring it back.
    if (!lastAttempt && prices != PaperPositions::PriceStatus::live && prices != PaperPositions::PriceStatus::idle)
        return false;
    // Marked only once the exit is really going to be applied. Marked before the price check, a
    // held exit would be taken for a repeat on the next attempt and be lost.
    if (markHandled(message.id)) {
        // As a live exit does, it calls off the readings of entries posted before it.
        std::erase_if(m_fallbacks, [&exit, &message](const auto& reading) {
            // An exit posted at 10:05 calls off a reading posted at 10:02 but leaves one from
            // 10:07. A reading without a time is called off as well.
            return reading.first == exit->ticker
                   && (!reading.second.postedAt || *reading.second.postedAt <= *message.timestamp);
        });
        m_buyer.noteExit(*exit, message.id, message.timestamp);
        m_services.positions.handleDiscordExit(*exit, false, message.id, message.timestamp);
    }
    return true;
}

// True only the first time an id is seen. The id is recorded by the same call, so a caller that
// gets true has to act on the message.
bool DiscordMonitor::markHandled(const QString& messageId)
{
    if (m_handledIds.contains(messageId))
        return false;
    m_handledIds.append(messageId);
    if (m_handledIds.size() > rememberedMessageIds)
        m_handledIds.removeFirst();
    return true;
}

/// What is held counts too, since the exit of "$MMM" may well say "MMM".
TickerSet DiscordMonitor::knownTickers() const
{
    TickerSet tickers;
    for (const QString& ticker : m_services.knownTickers())
        tickers.insert(ticker.toUpper());
    for (const PaperPosition& position : m_services.positions.openPositions())
        tickers.insert(position.ticker.toUpper());
    // A buy under way may have no position in the book yet, so its ticker is taken from the alert.
    // Otherwise an exit posted during the buy might not be recognised.
    for (const DetectedSignal& alert : m_detected) {
        if (isBuying(alert.id))
            tickers.insert(alert.ticker);
    }
    return tickers;
}

// The message is taken by value because the coroutine outlives the caller's reference while it
// waits for the answer.
Task<> DiscordMonitor::askFallback(DiscordMessage message)
{
    const QString text = wholeText(message);
    const TickerSet tickers = knownTickers();
    const AlertText words(text, tickers);
    // This also guarantees a ticker, which the dereference of tickerIndex() below relies on.
    if (!DiscordSignalParser::mayBeEntry(words))
        co_return;

    // An exit erases its ticker's readings, which cancels them; a reading that is not cancelled is still listed.
    const auto reading = m_fallbacks.emplace(std::piecewise_construct,
                                             std::forward_as_tuple(words.tokens()[*words.tickerIndex()].text.toUpper()),
                                             std::forward_as_tuple(message.timestamp));
    // The token is fetched before the wait, because an exit may erase the map entry meanwhile.
    // Once it is cancelled, `reading` is dangling and must not be touched.
    const CancelToken token = reading->second.source.token();
    try {
        const auto entry = co_await m_fallback.parse(text, tickers, newYorkToday(m_services.clock));
        if (token.cancelled())
            co_return;
        m_fallbacks.erase(reading);
        // Trading may have been halted during the wait, so the gate is asked again.
        if (!entry || !m_services.gate.allowsTrading())
            co_return;
        // A newer unparsed message may have taken the place of this one, and then it stays.
        if (m_lastUnparsedMessage == text)
            m_lastUnparsedMessage.reset();
        onEntry(*entry, message);
    } catch (const Error& error) {
        if (!token.cancelled())
            m_fallbacks.erase(reading);
        setError(u"The LLM fallback could not read a message. "_s + error.message());
    }
}

// Both the parser and the fallback end here. A repeat within the hour updates the listed alert;
// anything else becomes a new one.
void DiscordMonitor::onEntry(const ParsedEntry& entry, const DiscordMessage& message)
{
    const DetectedSignal alert = detectedFrom(entry, message, m_services.clock.now());
    ++m_messagesParsed;
    m_lastSignalAt = alert.timestamp;

    const auto earlier = std::ranges::find_if(std::as_const(m_detected),
                                              [&](const DetectedSignal& other) { return isRepeatedBy(other, alert); });
    if (earlier != m_detected.cend()) {
        mergeReAlert(*earlier, alert);
        return;
    }
    // The newest goes first, so shortening the list drops the oldest. The alert must be listed
    // before paperBuy() starts, which looks it up by id.
    m_detected.prepend(alert);
    // Without std::min, resize() would pad a short list with default alerts.
    m_detected.resize(std::min(m_detected.size(), maxDetected));
    saveDetected();
    if (wantsAutoBuy(alert))
        spawn(paperBuy(alert.id, false));
}

// `earlier` is a copy, altered freely and then stored whole by edit(). It keeps its id, timestamp
// and outcome.
void DiscordMonitor::mergeReAlert(DetectedSignal earlier, const DetectedSignal& alert)
{
    // Confidence only rises, and the old value is kept for topUp(). An alert with strike and
    // expiration scores 80; repeated with a price it scores 90, so 90 is stored and
    // earlierConfidence is 80.
    const int earlierConfidence = std::exchange(earlier.confidence, std::max(earlier.confidence, alert.confidence));
    earlier.sourceText = alert.sourceText;
    // A buy that it starts copies the alerter's latest post: an exit posted before that was not meant for it.
    earlier.postedAt = alert.postedAt;
    // The first price stays, or a chase would measure its slippage against itself.
    earlier.alertPremium = earlier.alertPremium ? earlier.alertPremium : alert.alertPremium;
    earlier.alerterQty = alert.alerterQty ? alert.alerterQty : earlier.alerterQty;
    earlier.conviction = alert.conviction ? alert.conviction : earlier.conviction;
    edit(earlier.id, [&earlier](DetectedSignal& stored) { stored = earlier; });
    // The repeat's own confidence decides, not the merged one, so a vaguer repeat of a strong
    // alert starts nothing.
    if (!wantsAutoBuy(alert) || isBuying(earlier.id))
        return;

    // A rise within one tier changes no position size, so it buys nothing more.
    const bool lifted = ConfidenceSizing::tier(earlier.confidence).riskFraction
                        > ConfidenceSizing::tier(earlierConfidence).riskFraction;
    // With a minimum of 85, a first post at 80 waits as pending and a repeat at 90 buys it here.
    if (earlier.outcome == AlertOutcome::pending) {
        spawn(paperBuy(earlier.id, false));
    } else if (earlier.outcome == AlertOutcome::bought && lifted && !m_services.executor.isActive()
               && holdsOnPaperOnly(m_services.positions, earlier.contractSymbol)) {
        spawn(topUp(earlier, earlierConfidence));
    }
}

bool DiscordMonitor::wantsAutoBuy(const DetectedSignal& alert) const
{
    return m_values.autoBuyEnabled && alert.confidence >= m_values.autoBuyMinConfidence;
}

Task<> DiscordMonitor::paperBuy(QUuid id, bool manual)
{
    const auto alert = find(id);
    if (!mayTrade() || !alert || alert->outcome != AlertOutcome::pending || isBuying(id))
        co_return;

    const auto buying = m_buyer.buy(*alert, manual);
    Q_EMIT changed();
    const AlertBuyer::Result result = co_await buying;
    // The alert can leave the list during the wait, by clearing, trimming or a sync. edit() then
    // does nothing, so a failure is reported as an error instead.
    if (!find(id) && !result.bought)
        setError(alert->ticker + u": "_s + result.detail);
    edit(id, [&result](DetectedSignal& stored) {
        stored.outcome = result.bought ? AlertOutcome::bought : AlertOutcome::failed;
        stored.outcomeDetail = result.detail;
        stored.contractSymbol = result.contractSymbol;
    });
}

Task<> DiscordMonitor::topUp(DetectedSignal alert, int earlierConfidence)
{
    const AlertBuyer::Result result = co_await m_buyer.topUp(alert, earlierConfidence);
    // The outcome stays `bought` even if the top-up fails, since the first buy still stands. Only
    // the detail grows.
    edit(alert.id, [&result](DetectedSignal& stored) {
        stored.outcomeDetail = stored.outcomeDetail.value_or(QString())
                               + (result.bought ? u" · "_s : u" · Not sized up: "_s) + result.detail;
    });
}

void DiscordMonitor::skip(const QUuid& id)
{
    const auto alert = find(id);
    if (!alert || alert->outcome != AlertOutcome::pending || isBuying(id) || !mayTrade())
        return;
    edit(id, [](DetectedSignal& stored) {
        stored.outcome = AlertOutcome::skipped;
        stored.outcomeDetail = u"User skipped"_s;
    });
}

// Nothing here stops a buy that is under way; paperBuy() copes with its alert being gone.
void DiscordMonitor::clearDetected()
{
    if (mayTrade()) {
        m_detected.clear();
        saveDetected();
    }
}

void DiscordMonitor::clearGateLog()
{
    m_gateLog.clear();
    Q_EMIT changed();
}

// Replaces the whole list rather than merging. Bytes that cannot be decoded leave it as it was.
bool DiscordMonitor::applySyncedDetected(const QByteArray& bytes)
{
    const auto detected = Json::tryDecode<QList<DetectedSignal>>(bytes);
    if (!detected)
        return false;
    m_detected = *detected;
    Q_EMIT changed();
    return true;
}

// An unknown id is ignored without saving. `change` works on the element in place, so it must not
// add to or remove from m_detected.
void DiscordMonitor::edit(const QUuid& id, const std::function<void(DetectedSignal&)>& change)
{
    if (const auto found = std::ranges::find(m_detected, id, &DetectedSignal::id); found != m_detected.end()) {
        change(*found);
        saveDetected();
    }
}

void DiscordMonitor::saveDetected()
{
    // The result is dropped on purpose: the list in memory stays in use, and listeners are told
    // either way.
    std::ignore = m_services.storage.save(detectedFileName, m_detected);
    Q_EMIT changed();
}

void DiscordMonitor::logDecision(const DetectedSignal& alert, bool allowed, const QString& reason)
{
    m_gateLog.prepend({QUuid::createUuid(), m_services.clock.now(), alert.ticker, allowed, reason, alert.sourceText});
    m_gateLog.resize(std::min(m_gateLog.size(), maxGateLogEntries));
    Q_EMIT changed();
}

} // namespace corvantine
