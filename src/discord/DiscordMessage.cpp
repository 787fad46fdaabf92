#include "discord/DiscordMessage.h"

#include "alerts/DiscordApi.h"
#include "core/Dates.h"

#include <QJsonArray>

namespace corvantine {
namespace {

QString textOfEmbeds(const QJsonArray& embeds)
{
    QStringList lines;
    for (const QJsonValue embed : embeds) {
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
        .embedText = textOfEmbeds(object[u"embeds"].toArray()),
        .timestamp = Dates::parseIso(object[u"timestamp"].toString(), Dates::Fraction::allowed),
    };
    if (!DiscordApi::isId(message.id) || !DiscordApi::isId(message.channelId))
        return std::nullopt;
    if (const QJsonValue guild = object[u"guild_id"]; !guild.isUndefined() && !guild.isNull())
        message.guildId = guild.toString();
    return message;
}

} // namespace corvantine
