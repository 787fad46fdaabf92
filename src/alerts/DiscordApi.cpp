/*
 * Builds the JSON and the HTTP requests that Discord's REST API takes, cutting texts to its limits
 * on the way.
 */
#include "alerts/DiscordApi.h"

#include "core/Json.h"
#include "core/Text.h"

#include <algorithm>

namespace corvantine::DiscordApi {
namespace {

constexpr qsizetype longestId = 20;
constexpr qint64 largestReply = 1 << 20;

/// Discord refuses the whole message when a text is too long, and it counts code points, not characters.
QString fitted(const QString& text, qsizetype limit)
{
    // size() counts UTF-16 units, which are never fewer than the code points, so a text that
    // passes here is within the limit.
    if (text.size() <= limit)
        return text;
    // The last character makes room for the ellipsis: 300 plain letters under a limit of 256 end
    // as 255 letters and "…".
    const QString start = text.left(limit);
    return firstCharacters(start, characterCount(start) - 1) + u'…';
}

} // namespace

bool isId(QStringView text)
{
    return !text.isEmpty() && text.size() <= longestId
           && std::all_of(text.begin(), text.end(), [](QChar digit) { return digit >= u'0' && digit <= u'9'; });
}

QUrl endpoint(QUrl base, const QString& path)
{
    // setPath() replaces the whole path, so the base's own path goes in front, without its
    // trailing slash lest two slashes meet.
    base.setPath(base.adjusted(QUrl::StripTrailingSlash).path() + path);
    return base;
}

HttpRequest post(const QUrl& url, const QJsonObject& body)
{
    return {
        .method = "POST",
        .url = url,
        .headers = {{"Content-Type", "application/json"}, {"User-Agent", userAgent}},
        .body = Json::serialize(body),
        .maxReplyBytes = largestReply,
    };
}

QJsonObject message(const DiscordEmbed& embed)
{
    const QJsonObject card{
        {u"title"_s, fitted(embed.title, DiscordEmbed::longestTitle)},
        {u"description"_s, fitted(embed.body, DiscordEmbed::longestBody)},
        {u"color"_s, embed.color},
    };
    return {{u"embeds"_s, QJsonArray{card}}};
}

} // namespace corvantine::DiscordApi
