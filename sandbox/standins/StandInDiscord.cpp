/*
 * Plays Discord's REST side from memory and hands new messages to the gateway for live delivery.
 * handle() takes webhook posts first, as their token is in the path, then checks the authorization
 * header and routes the rest by account: the bot opens direct channels and writes to them, the
 * user account reads a channel's history. Accepted embeds are kept in order of arrival, and server
 * messages are kept whole by channel. newMessage() numbers the messages of both kinds from one
 * counter, so ids rise across all channels.
 */
#include "standins/StandInDiscord.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Text.h"

#include <QJsonDocument>

#include <algorithm>

namespace corvantine {
namespace {

/// An id is the milliseconds since the start of 2015, shifted left.
constexpr qint64 discordEpochMs = 1'420'070'400'000;
// One millisecond spans 4,194,304 ids, which leaves room to count up by one within it.
constexpr int idTimeShift = 22;

const StandInDiscord::Author standInBot{u"200000000000000009"_s, u"Corvantine Alerts"_s, {}};

StandInServer::Reply discordRefusal(int status, int code, const QString& message)
{
    return StandInServer::Reply::json({{u"message"_s, message}, {u"code"_s, code}}, status);
}

StandInServer::Reply invalidFormBody()
{
    return discordRefusal(400, 50035, u"Invalid Form Body"_s);
}

// Swaps the first digit, so no table of opened channels is needed: user 200000000000000001 has
// channel 300000000000000001. Opening a channel, writing to it and hearing from that user all
// agree on the id this way.
QString directChannelOf(const QString& userId)
{
    return u'3' + userId.mid(1);
}

StandInServer::Reply openedDirectChannel(const StandInServer::Request& request)
{
    const QString recipient = request.json().value(u"recipient_id").toString();
    // A channel opens for any integer id. Whether the bot may write there is decided later, in
    // createDirectMessage().
    if (!parseInteger(recipient))
        return invalidFormBody();
    return StandInServer::Reply::json({{u"id"_s, directChannelOf(recipient)}, {u"type"_s, 1}});
}

std::optional<StandInDiscord::Embed> acceptedEmbed(const StandInServer::Request& request)
{
    // Only the first embed is looked at. A missing or empty list gives an undefined value here,
    // which then fails isObject().
    const QJsonValue card = request.json().value(u"embeds").toArray().at(0);
    const StandInDiscord::Embed embed{card[u"title"].toString(), card[u"description"].toString(),
                                      card[u"color"].toInt()};
    // Lengths are counted in code points, not in QString's UTF-16 units, so an emoji that takes
    // two units counts once. A title of 256 passes and one of 257 is refused.
    if (request.headers.value("content-type") != "application/json" || !card.isObject()
        || embed.title.toUcs4().size() > 256 || embed.description.toUcs4().size() > 4096)
        return std::nullopt;
    return embed;
}

} // namespace

QUrl StandInDiscord::restUrl() const
{
    return QUrl(url().toString() + u"/api/v10"_s);
}

QString StandInDiscord::webhookUrl() const
{
    return url().toString() + u"/api/webhooks/400000000000000001/"_s + webhookToken;
}

QString StandInDiscord::postMessage(const QString& channelId, const QString& content, const Author& author,
                                    const QJsonArray& embeds)
{
    QJsonObject message = newMessage(channelId, content, author);
    message.insert(u"embeds", embeds);
    m_history[channelId].append(message);

    // Only the gateway tells the server and the member.
    message.insert(u"guild_id", u"500000000000000001"_s);
    message.insert(u"member", QJsonObject{{u"nick"_s, author.nickname}});
    // deliver() tells a server's message from a direct one by its guild_id, so that must be in
    // place by now.
    m_gateway.deliver(message);
    return message.value(u"id").toString();
}

void StandInDiscord::postDirectMessage(const QString& content, const Author& author)
{
    // This is not kept in the history, so only sessions that are logged in now will get it.
    m_gateway.deliver(newMessage(directChannelOf(author.id), content, author));
}

StandInServer::Reply StandInDiscord::handle(const Request& request)
{
    const QStringList path = request.segments();
    const bool isPost = request.method == "POST";
    if (isPost && path.size() == 4 && request.path().startsWith(u"/api/webhooks/"))
        return executeWebhook(request, path.last());

    const QString authorization = QString::fromUtf8(request.headers.value("authorization"));
    const bool isBot = authorization == u"Bot "_s + botToken;
    if (!isBot && authorization != userToken)
        return discordRefusal(401, 0, u"401: Unauthorized"_s);
    const QByteArray userAgent = request.headers.value("user-agent");
    // The bot must name itself in Discord's library form, while the user account may send anything
    // but an empty or a browser-like agent.
    if (isBot ? !userAgent.startsWith("DiscordBot (") : userAgent.isEmpty() || userAgent.startsWith("Mozilla/"))
        return discordRefusal(403, 40333, u"internal network error"_s);

    const bool isMessages =
        path.size() == 5 && request.path().startsWith(u"/api/v10/channels/") && path.last() == u"messages";
    if (isBot && isPost && request.path() == u"/api/v10/users/@me/channels")
        return openedDirectChannel(request);
    if (isBot && isPost && isMessages)
        return createDirectMessage(request, path.at(3));
    if (!isBot && request.method == "GET" && isMessages)
        return history(request, path.at(3));
    // A known path lands here too when the wrong kind of account asks, such as the bot reading
    // history.
    return discordRefusal(404, 0, u"404: Not Found"_s);
}

StandInServer::Reply StandInDiscord::executeWebhook(const Request& request, const QString& token)
{
    if (token != webhookToken)
        return discordRefusal(401, 50027, u"Invalid Webhook Token"_s);
    const auto embed = acceptedEmbed(request);
    if (!embed)
        return invalidFormBody();
    m_webhookPosts.append(*embed);
    return {.status = 204};
}

StandInServer::Reply StandInDiscord::createDirectMessage(const Request& request, const QString& channelId)
{
    if (channelId != directChannelOf(ownerId))
        return discordRefusal(403, 50007, u"Cannot send messages to this user"_s);
    const auto embed = acceptedEmbed(request);
    if (!embed)
        return invalidFormBody();
    m_directMessages.append(*embed);

    // A bot hears its own messages too.
    QJsonObject message = newMessage(channelId, {}, standInBot);
    // The embeds are echoed as they were sent, with any fields that Embed does not hold.
    message.insert(u"embeds", request.json().value(u"embeds"));
    m_gateway.deliver(message);
    return Reply::json(message);
}

StandInServer::Reply StandInDiscord::history(const Request& request, const QString& channelId) const
{
    const auto limit = parseInteger(request.query(u"limit"_s).value_or(u"50"_s));
    const auto afterText = request.query(u"after"_s);
    const auto after = parseInteger(afterText.value_or(u"0"_s));
    if (!limit || *limit < 1 || *limit > 100 || !after)
        return invalidFormBody();

    QList<QJsonObject> messages = m_history.value(channelId);
    // Without `after` the bound is 0, which removes nothing, as ids start at 1 or above.
    messages.removeIf([&](const QJsonObject& message) { return parseInteger(message[u"id"].toString()) <= after; });
    // The page lies right after `after`, or else at the newest end. It is newest first either way.
    const qsizetype count = std::min<qsizetype>(*limit, messages.size());
    // With ids 1 to 5 and a limit of 2, after=1 gives 3, 2 and no `after` gives 5, 4.
    QJsonArray page;
    for (const QJsonObject& message : afterText ? messages.first(count) : messages.last(count))
        page.prepend(message);
    return {.body = QJsonDocument(page).toJson(QJsonDocument::Compact)};
}

QJsonObject StandInDiscord::newMessage(const QString& channelId, const QString& content, const Author& author)
{
    const QDateTime now = clock().now();
    // Ids rise strictly even when the clock stands still or goes back, which paging by `after`
    // relies on. One second past the epoch gives 4194304000, and a second message at that instant
    // gets 4194304001.
    m_lastId = std::max(m_lastId + 1, (now.toMSecsSinceEpoch() - discordEpochMs) << idTimeShift);
    return {
        {u"id"_s, qformat("{}", m_lastId)},
        {u"channel_id"_s, channelId},
        {u"content"_s, content},
        {u"timestamp"_s, Dates::format(now, QTimeZone::utc(), u"yyyy-MM-dd'T'HH:mm:ss.zzz") + u"000+00:00"_s},
        {u"author"_s,
         QJsonObject{{u"id"_s, author.id}, {u"username"_s, author.username}, {u"global_name"_s, author.nickname}}},
    };
}

} // namespace corvantine
