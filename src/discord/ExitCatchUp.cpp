/*
 * Fetches the messages a channel received while nobody was reading and hands them, oldest first,
 * to the replay callback. Each channel has a stored cursor, the id of the last message dealt with,
 * and start() spawns a run that reads onward from there, trying again after a pause if a channel
 * fails. While a gap is being read, live messages reported through noteSeen() do not move an
 * existing cursor. markGap() cancels the run and voids the caught-up marks but keeps the cursors,
 * so the next start() resumes where reading stopped.
 */
#include "discord/ExitCatchUp.h"

#include "alerts/DiscordApi.h"
#include "core/Text.h"
#include "trading/TradingGate.h"

#include <algorithm>

namespace corvantine {
namespace {

// Four attempts have three pauses between them, so an exit can be held for about 45 seconds plus
// the requests.
constexpr int catchUpAttempts = 4;
constexpr Duration catchUpPause = 15s;
constexpr qsizetype historyPageSize = 100;

/// Ids grow with time, and are too long for a double.
bool isOlderId(const QString& first, const QString& second)
{
    // Length decides first: as plain text "100" would sort before "99". An empty id is older than
    // any other, which lets advance() set a first cursor.
    return first.size() != second.size() ? first.size() < second.size() : first < second;
}

} // namespace

ExitCatchUp::ExitCatchUp(const MonitorServices& services, Replay replay)
    : m_services(services)
    , m_replay(std::move(replay))
    , m_cursors(services.storage.load<Cursors>(fileName).value_or(Cursors()))
{
    m_cursors.removeIf([](Cursors::iterator cursor) { return !DiscordApi::isId(cursor.value()); });
}

void ExitCatchUp::start(const QStringList& channelIds, const QString& token)
{
    markGap();
    if (m_cursors.removeIf([&](Cursors::iterator cursor) { return !channelIds.contains(cursor.key()); }) > 0)
        save();
    // The token is taken after markGap() has cancelled the former run, or this run would start out
    // cancelled.
    spawn(run(channelIds, token, m_run.token()));
}

void ExitCatchUp::markGap()
{
    m_run.cancel();
    m_caughtUp.clear();
}

void ExitCatchUp::noteSeen(const DiscordMessage& message)
{
    // With the cursor at 100 and the gap unread, moving to a live message 250 would skip 101 to
    // 249 for good.
    if (m_caughtUp.contains(message.channelId) || !m_cursors.contains(message.channelId))
        advance(message.channelId, message.id);
}

void ExitCatchUp::forget()
{
    markGap();
    if (!std::exchange(m_cursors, {}).isEmpty())
        save();
}

Task<> ExitCatchUp::run(QStringList channelIds, QString token, CancelToken run)
{
    for (int attempt = 1;; ++attempt) {
        const bool lastAttempt = attempt == catchUpAttempts;
        std::optional<QString> failure;
        for (const QString& channelId : std::as_const(channelIds)) {
            try {
                // Later attempts read only the channels that are still behind.
                if (!m_caughtUp.contains(channelId))
                    co_await readGap(channelId, token, lastAttempt, run);
            } catch (const Error& error) {
                failure = qformat("Could not check channel {} for missed exits: {} Check your open positions.",
                                  channelId, error.message());
            }
            // An error may surface after the run was cancelled, and must not lead to gaveUp().
            run.throwIfCancelled();
        }
        if (!failure)
            co_return;
        if (lastAttempt) {
            Q_EMIT gaveUp(*failure);
            co_return;
        }
        co_await m_services.clock.sleep(catchUpPause, run);
    }
}

Task<> ExitCatchUp::readGap(QString channelId, QString token, bool lastAttempt, CancelToken run)
{
    if (!m_cursors.contains(channelId)) {
        const auto newest = co_await fetch(channelId, u"limit=1"_s, token);
        run.throwIfCancelled();
        // A channel without a cursor starts at its newest message, so its older history is not
        // replayed. "0" stands in for an empty channel and is older than any real id.
        advance(channelId, newest.isEmpty() ? u"0"_s : newest.last().id);
        m_caughtUp.insert(channelId);
        co_return;
    }

    for (bool more = true; more;) {
        const QString after = m_cursors.value(channelId);
        const auto page = co_await fetch(channelId, qformat("after={}&limit={}", after, historyPageSize), token);
        run.throwIfCancelled();
        // The book would ignore the exits, and the cursor must not pass them. Resuming starts a new run.
        if (!m_services.gate.allowsTrading())
            throw Cancelled{};

        const auto held = std::ranges::find_if(page, [&](const DiscordMessage& message) {
            return isOlderId(after, message.id) && !m_replay(message, lastAttempt);
        });
        // If 102 is held among 101, 102 and 103, the cursor moves to 101 and the next attempt
        // begins at 102.
        if (held != page.begin())
            advance(channelId, std::prev(held)->id);
        if (held != page.end())
            throw Error(u"An exit could not be applied yet."_s);
        // A full page suggests that more follow. The cursor must also have moved, or the same page
        // would be fetched forever.
        more = page.size() >= historyPageSize && m_cursors.value(channelId) != after;
    }
    m_caughtUp.insert(channelId);
}

/// Oldest first.
Task<QList<DiscordMessage>> ExitCatchUp::fetch(QString channelId, QString query, QString token)
{
    HttpRequest request{.url = DiscordApi::endpoint(m_services.restUrl, qformat("/channels/{}/messages", channelId)),
                        .headers = {{"Authorization", token.toUtf8()}, {"User-Agent", DiscordApi::userAgent}}};
    request.url.setQuery(query);
    const HttpResponse response = co_await m_services.http.send(request);
    if (!response.ok())
        throw Error(qformat("Discord answered HTTP {}.", response.status));
    const auto objects = Json::tryDecode<QList<QJsonObject>>(response.body);
    if (!objects)
        throw Error(u"Discord's answer could not be read."_s);

    QList<DiscordMessage> messages;
    for (const QJsonObject& object : *objects) {
        if (const auto message = DiscordMessage::fromJson(object); message && message->channelId == channelId)
            messages.append(*message);
    }
    // readGap() relies on this order when it moves the cursor to the message before a held one.
    std::ranges::stable_sort(messages, isOlderId, &DiscordMessage::id);
    co_return messages;
}

void ExitCatchUp::advance(const QString& channelId, const QString& messageId)
{
    if (isOlderId(m_cursors.value(channelId), messageId)) {
        m_cursors.insert(channelId, messageId);
        save();
    }
}

void ExitCatchUp::save()
{
    std::ignore = m_services.storage.save(fileName, m_cursors);
}

} // namespace corvantine
