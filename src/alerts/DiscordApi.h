#pragma once

#include "core/HttpClient.h"

#include <QJsonObject>

namespace corvantine {

/// One message of ours, as Discord shows it: a card with a coloured edge.
struct DiscordEmbed {
    static constexpr qsizetype longestTitle = 256;
    static constexpr qsizetype longestBody = 4096;

    /// Colours are 0xRRGGBB.
    static constexpr int green = 0x2ECC71;
    static constexpr int orange = 0xE67E22;
    static constexpr int red = 0xE74C3C;
    static constexpr int blue = 0x3498DB;
    static constexpr int purple = 0x9B59B6;

    QString title;
    QString body;
    int color = blue;

    bool operator==(const DiscordEmbed&) const = default;
};

/// What every user of Discord's REST API shares.
namespace DiscordApi {

inline const QUrl restUrl{u"https://discord.com/api/v10"_s};
inline const QUrl gatewayUrl{u"wss://gateway.discord.gg/?v=10&encoding=json"_s};
/// Discord may refuse a request that names no program of its own, or a browser.
inline const QByteArray userAgent = "DiscordBot (Corvantine, 1.0)";

/// True for the id of a user, channel or message. Nothing else may go into the path of a request.
bool isId(QStringView text);
/// `path` begins with a slash.
QUrl endpoint(QUrl base, const QString& path);
HttpRequest post(const QUrl& url, const QJsonObject& body);
/// The body of a message that holds one embed, cut to Discord's limits.
QJsonObject message(const DiscordEmbed& embed);

} // namespace DiscordApi
} // namespace corvantine
