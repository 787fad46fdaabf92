#include "discord/DiscordMessage.h"

#include "alerts/DiscordApi.h"
#include "core/Dates.h"

#include <QJsonArray>

namespace corvantine {
namespace {

/// What Discord shows of a linked page is not the author's word.
bool isLinkPreview(const QJsonValue& embed, const QString& content)
{
    const QString url = embed[u"url"].toString();
    return embed[u"type"].toString(u"rich"_s) != u"rich" || (!url.isEmpty() && content.contains(u"://"));
}

QString textOfEmbeds(const QJsonArray& embeds, const QString& content)
{
    QStringList lines;
    for (const QJsonValue embed : embeds) {
        if (isLinkPreview(embed, content))
            continue;
        lines << embed[u"title"].toString() << embed[u"description"].toString();
        for (const QJsonValue field : embed[u"fields"].toArray())
            lines << (field[u"name"].toString() + u' ' + field[u"value"].toString()).trimmed();
    }
    lines.removeAll(QString());
    return lines.join(u'\n');
}

} // namespace

std::optional<DiscordMessage> DiscordMessage::fromJson(const QJsonObject& object)
{
    const QJsonValue author = object[u"author"];
    DiscordMessage message{
        .id = object[u"id"].toString(),
        .channelId = object[u"channel_id"].toString(),
        .authorId = author[u"id"].toString(),
        .authorName = author[u"username"].toString(),
        .content = object[u"content"].toString(),
        .embedText = textOfEmbeds(object[u"embeds"].toArray(), object[u"content"].toString()),
        .timestamp = Dates::parseIso(object[u"timestamp"].toString(), Dates::Fraction::allowed),
    };
    if (!DiscordApi::isId(message.id) || !DiscordApi::isId(message.channelId))
        return std::nullopt;
    if (const QJsonValue guild = object[u"guild_id"]; !guild.isUndefined() && !guild.isNull())
        message.guildId = guild.toString();
    return message;
}

} // namespace corvantine
