/*
 * Runs deliveries in the background for each kind of channel and keeps how the latest one ended as
 * text.
 */
#include "alerts/DiscordChannel.h"

#include "core/Text.h"

namespace corvantine {

void DiscordChannel::send(Category category, const QString& title, const QString& body, int color)
{
    if (accepts(category))
        spawn(record(deliver({title, body, color})));
}

Task<> DiscordChannel::record(Task<QString> delivery)
{
    try {
        setLastResult(co_await delivery);
    } catch (const NetworkError& error) {
        // A spawned task has no caller to catch this, so the error becomes a result.
        setLastResult(u"Network error: "_s + error.message());
    }
}

void DiscordChannel::setLastResult(const QString& result)
{
    m_lastResult = result;
    Q_EMIT changed();
}

QString DiscordChannel::resultText(const HttpResponse& response, qsizetype quoted, const QString& secret)
{
    if (response.ok())
        return qformat("Sent OK (HTTP {})", response.status);

    QString reply = QString::fromUtf8(response.body);
    // Blanking comes before the cut, which could otherwise leave half a secret that no longer
    // matches. Replacing an empty text would put "…" around every character.
    if (!secret.isEmpty())
        reply.replace(secret, u"…"_s);
    return qformat("HTTP {}: {}", response.status, firstCharacters(reply, quoted));
}

} // namespace corvantine
