/*
 * Turns raw gateway bytes into frames; a missing or mistyped field becomes an empty value, and
 * only the lack of a usable opcode rejects the frame.
 */
#include "discord/GatewayFrame.h"

#include "core/Json.h"

#include <algorithm>

namespace corvantine {
namespace {

constexpr Duration usualHeartbeat = 41250ms;
constexpr Duration quickestHeartbeat = 1s;
constexpr Duration slowestHeartbeat = 10min;

} // namespace

std::optional<GatewayFrame> GatewayFrame::parse(const QByteArray& bytes)
{
    // Bytes that do not decode become an empty object, which then fails the opcode check.
    const QJsonObject object = Json::tryDecode<QJsonObject>(bytes).value_or(QJsonObject());
    const int opcode = object[u"op"].toInt(-1);
    if (opcode < 0)
        return std::nullopt;

    GatewayFrame frame{
        .opcode = static_cast<Opcode>(opcode),
        .event = object[u"t"].toString(),
        .data = object[u"d"].toObject(),
    };
    if (const qint64 sequence = object[u"s"].toInteger(-1); sequence >= 0)
        frame.sequence = sequence;
    return frame;
}

Duration GatewayFrame::heartbeatInterval() const
{
    // A missing interval gives 41.25 s, and 0 is raised to 1 s.
    const Duration asked(data[u"heartbeat_interval"].toInteger(usualHeartbeat.count()));
    return std::clamp(asked, quickestHeartbeat, slowestHeartbeat);
}

} // namespace corvantine
