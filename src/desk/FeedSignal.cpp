/*
 * Merges Discord alerts and generated signals into one list of rows, newest first, and picks the
 * row to show in detail. Each source has its own feedRow() and feedStatus(): an alert's status
 * comes from its recorded outcome, a generated signal's from whether its contract is held and from
 * its age. build() works out the held contracts first, since the rows depend on them.
 */
#include "desk/FeedSignal.h"

#include "core/Dates.h"
#include "desk/Fmt.h"

#include <QSet>

namespace corvantine {
namespace {

// Half an hour. At exactly 1800 seconds a signal has already expired.
constexpr double signalActiveSeconds = 1800;

TonedText feedStatus(DetectedSignal::Outcome outcome)
{
    switch (outcome) {
    case DetectedSignal::Outcome::pending: return {u"New"_s, Tone::accent};
    case DetectedSignal::Outcome::bought: return {u"Filled"_s, Tone::info};
    case DetectedSignal::Outcome::skipped: return {u"Skipped"_s, Tone::muted};
    case DetectedSignal::Outcome::failed: break;
    }
    // A failed outcome leaves the switch to end here. With no default label in the switch, a
    // compiler can still warn when an outcome is added and not handled.
    return {u"Blocked"_s, Tone::warning};
}

TonedText feedStatus(const GeneratedSignal& signal, bool held, const QDateTime& now)
{
    // Holding the contract outranks age, so a signal from two hours ago still reads "Filled" while
    // its position is open.
    if (held)
        return {u"Filled"_s, Tone::info};
    if (Dates::secondsBetween(signal.createdAt, now) < signalActiveSeconds)
        return {u"Active"_s, Tone::positive};
    return {u"Expired"_s, Tone::muted};
}

FeedSignal feedRow(const DetectedSignal& alert)
{
    return {.id = alert.id,
            .time = alert.timestamp,
            .ticker = alert.ticker,
            .expiration = alert.expiration,
            .strike = alert.strike,
            .direction = alert.direction,
            .entry = alert.alertPremium,
            .confidence = alert.confidence,
            .source = alert.authorName ? u"Alert · "_s + *alert.authorName : u"Parsed alert"_s,
            .status = feedStatus(alert.outcome),
            .actionable = alert.outcome == DetectedSignal::Outcome::pending};
}

FeedSignal feedRow(const GeneratedSignal& signal, bool held, const QDateTime& now)
{
    // Age changes only the status. A row that reads "Expired" stays actionable as long as its
    // contract is not held.
    return {.id = signal.id,
            .time = signal.createdAt,
            .ticker = signal.ticker,
            .expiration = signal.expiration,
            .strike = signal.strike,
            .direction = signal.direction,
            .entry = signal.mid,
            .confidence = signal.confidence,
            .source = u"Scanner"_s,
            .status = feedStatus(signal, held, now),
            .actionable = !held,
            .generated = signal};
}

} // namespace

QString FeedSignal::contract() const
{
    return Fmt::contract(expiration, strike, toText(direction));
}

QList<FeedSignal> FeedSignal::build(const QList<DetectedSignal>& alerts, const QList<GeneratedSignal>& signals,
                                    const QList<PaperPosition>& openPositions, const QDateTime& now)
{
    // Only open positions are passed in, so a contract becomes actionable again once its position
    // has closed.
    QSet<QString> held;
    for (const PaperPosition& position : openPositions)
        held.insert(position.contractSymbol);

    QList<FeedSignal> feed;
    for (const DetectedSignal& alert : alerts)
        feed.append(feedRow(alert));
    for (const GeneratedSignal& signal : signals)
        feed.append(feedRow(signal, held.contains(signal.contractSymbol), now));
    // The sort has to be stable: alerts were appended first, and that alone puts them ahead of
    // generated signals with the same time.
    std::ranges::stable_sort(feed, std::greater{}, &FeedSignal::time);
    return feed;
}

std::optional<FeedSignal> FeedSignal::selected(const QList<FeedSignal>& feed, const std::optional<QUuid>& picked)
{
    if (feed.isEmpty())
        return std::nullopt;
    // A picked row that has left the feed is treated like no pick at all, and the search moves on
    // to the first actionable row.
    auto row = picked ? std::ranges::find(feed, *picked, &FeedSignal::id) : feed.end();
    if (row == feed.end())
        row = std::ranges::find_if(feed, &FeedSignal::actionable);
    return row == feed.end() ? feed.first() : *row;
}

} // namespace corvantine
