/*
 * Delivers an embed in two steps: it asks Discord for the direct channel with the trader, then
 * posts the message to the id that came back. Alerts and the test message take both steps through
 * deliver(), while reply() already knows its channel and enters at deliverTo(). Either way
 * record() awaits the task and keeps the text it gives. The token and the settings live in memory
 * and are written out on each change, followed by changed().
 */
#include "alerts/DiscordBot.h"

namespace corvantine {
namespace {

constexpr qsizetype quotedOfBotReply = 180;
constexpr int forbidden = 403;
constexpr QLatin1StringView botScheme("Bot ");

} // namespace

DiscordBot::DiscordBot(Storage& storage, Keychain& keychain, HttpClient& http, QUrl restUrl)
    : m_storage(storage)
    , m_keychain(keychain)
    , m_http(http)
    , m_restUrl(std::move(restUrl))
    , m_values(storage.load<Values>(fileName).value_or(Values{}))
    , m_botToken(keychain.get(Keychain::discordBotTokenKey).value_or(QString()))
{}

void DiscordBot::setBotToken(const QString& text)
{
    m_botToken = text;
    std::ignore = m_keychain.set(Keychain::discordBotTokenKey, text);
    Q_EMIT changed();
}

bool DiscordBot::isConfigured() const
{
    return !m_botToken.isEmpty() && !m_values.userId.isEmpty();
}

QString DiscordBot::bareToken() const
{
    // The second trim takes the blanks after the scheme: " Bot  abc " becomes "Bot  abc" and then
    // "abc".
    const QString token = m_botToken.trimmed();
    return token.startsWith(botScheme) ? token.mid(botScheme.size()).trimmed() : token;
}

void DiscordBot::sendTest()
{
    if (!isConfigured())
        return setLastResult(u"Set bot token and user ID first."_s);
    spawn(record(deliver({
        u"Corvantine DM test"_s,
        u"If this lands in your Discord DMs, the bot is set up correctly. Trade alerts will look like this."_s,
        DiscordEmbed::purple,
    })));
}

void DiscordBot::reply(const QString& channelId, const DiscordEmbed& embed)
{
    // The id becomes part of the request's path, so anything but digits is dropped here, without a
    // result text.
    if (isConfigured() && DiscordApi::isId(channelId))
        spawn(record(deliverTo(channelId, embed)));
}

bool DiscordBot::isSwitchedOn(Category category) const
{
    // Category::summary matches neither arm and so gives false, whatever the switches are.
    return m_values.enabled
           && ((category == Category::trade && m_values.notifyTrades)
               || (category == Category::breaker && m_values.notifyBreaker));
}

Task<QString> DiscordBot::deliver(DiscordEmbed embed)
{
    QString channelId;
    try {
        channelId = co_await openDirectChannel();
    } catch (const Error& error) {
        co_return u"DM open failed — "_s + error.message();
    }
    co_return co_await deliverTo(channelId, embed);
}

Task<QString> DiscordBot::deliverTo(QString channelId, DiscordEmbed embed)
{
    // Taken before the await, because the trader may change the token while the request is under
    // way. The text to blank in the reply is the token that was sent.
    const QString token = bareToken();
    const HttpResponse response = co_await post(u"/channels/%1/messages"_s.arg(channelId), DiscordApi::message(embed));
    QString result = resultText(response, quotedOfBotReply, token);
    if (response.status == forbidden)
        result += u" — bot needs to share a server with you AND your DM privacy must allow non-friends"_s;
    co_return result;
}

Task<QString> DiscordBot::openDirectChannel()
{
    const QString token = bareToken();
    const HttpResponse response = co_await post(u"/users/@me/channels"_s, {{u"recipient_id"_s, ownerId()}});
    if (!response.ok())
        throw Error(resultText(response, quotedOfBotReply, token));

    // A reply that is no JSON object, or has no text under "id", ends as an empty string, which
    // isId() refuses.
    const QString id = Json::tryDecode<QJsonObject>(response.body).value_or(QJsonObject()).value(u"id").toString();
    if (!DiscordApi::isId(id))
        throw Error(u"Discord's reply named no channel."_s);
    co_return id;
}

// This is no coroutine: it builds the whole request before it returns, so the header carries the
// token of the moment of the call.
Task<HttpResponse> DiscordBot::post(const QString& path, const QJsonObject& body)
{
    HttpRequest request = DiscordApi::post(DiscordApi::endpoint(m_restUrl, path), body);
    request.headers.insert("Authorization", QString(botScheme + bareToken()).toUtf8());
    return m_http.send(request);
}

void DiscordBot::save()
{
    std::ignore = m_storage.save(fileName, m_values);
    Q_EMIT changed();
}

} // namespace corvantine
