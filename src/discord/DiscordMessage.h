#pragma once

#include "core/Literals.h"

#include <QDateTime>
#include <QJsonObject>

#include <optional>

namespace corvantine {

/// A message as the gateway and the channel history deliver it. Every text in it is a stranger's.
struct DiscordMessage {
    /// Both ids are all digits.
    QString id;
    QString channelId;
    /// Absent in a direct message, and in every message of the history.
    std::optional<QString> guildId;
    QString authorId;
    /// The account's user name, never a nickname.
    QString authorName;
    QString content;
    /// The titles, descriptions and fields of its embeds, one a line, without link previews. Alert services often
    /// write only there.
    QString embedText;
    std::optional<QDateTime> timestamp;

    /// Nothing unless the object has a message id and a channel id.
    static std::optional<DiscordMessage> fromJson(const QJsonObject& object);

    bool operator==(const DiscordMessage&) const = default;
};

} // namespace corvantine
