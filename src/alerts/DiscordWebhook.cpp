/*
 * Posts each embed in a single request to the address that the trader typed. The text is kept as
 * typed and address() parses it anew at each use, so the check in isConfigured() and the request
 * in deliver() follow the same rules.
 */
#include "alerts/DiscordWebhook.h"

namespace corvantine {
namespace {

constexpr qsizetype quotedOfWebhookReply = 120;

/// In the order of DiscordChannel::Category.
constexpr std::array webhookSwitches{&DiscordWebhook::Values::notifyTrades, &DiscordWebhook::Values::notifyBreaker,
                                     &DiscordWebhook::Values::notifySummary};

} // namespace

DiscordWebhook::DiscordWebhook(Storage& storage, Keychain& keychain, HttpClient& http)
    : m_storage(storage)
    , m_keychain(keychain)
    , m_http(http)
    , m_values(storage.load<Values>(fileName).value_or(Values{}))
    , m_webhookURL(keychain.get(Keychain::discordWebhookKey).value_or(QString()))
{}

void DiscordWebhook::set(bool Values::*field, bool value)
{
    m_values.*field = value;
    std::ignore = m_storage.save(fileName, m_values);
    Q_EMIT changed();
}

void DiscordWebhook::setWebhookURL(const QString& text)
{
    m_webhookURL = text;
    std::ignore = m_keychain.set(Keychain::discordWebhookKey, text);
    Q_EMIT changed();
}

bool DiscordWebhook::isConfigured() const
{
    return isSecureUrl(address());
}

void DiscordWebhook::sendTest()
{
    if (!isConfigured())
        return setLastResult(u"Set a webhook URL first."_s);
    spawn(record(deliver({u"Corvantine test"_s, u"If you see this in Discord, the webhook is wired up correctly."_s,
                          DiscordEmbed::purple})));
}

bool DiscordWebhook::isSwitchedOn(Category category) const
{
    // The category's number is the index: summary is 2 and picks notifySummary. A category without
    // an entry in the table would make at() throw.
    return m_values.enabled && m_values.*webhookSwitches.at(static_cast<size_t>(category));
}

Task<QString> DiscordWebhook::deliver(DiscordEmbed embed)
{
    // Read once, before the await, so that the token to blank belongs to the address that got the
    // request even if the trader changes it meanwhile. The token is the last part of the path that
    // isn't empty, so a trailing slash does no harm.
    const QUrl url = address();
    const HttpResponse response = co_await m_http.send(DiscordApi::post(url, DiscordApi::message(embed)));
    // The address is /api/webhooks/<id>/<token>.
    const QString token = url.path().section(u'/', -1, -1, QString::SectionSkipEmpty);
    co_return resultText(response, quotedOfWebhookReply, token);
}

QUrl DiscordWebhook::address() const
{
    // QUrl's tolerant mode would mend some malformed texts; strict mode makes them an invalid URL.
    return QUrl(m_webhookURL.trimmed(), QUrl::StrictMode);
}

} // namespace corvantine
