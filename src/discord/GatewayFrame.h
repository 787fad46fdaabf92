#pragma once

#include "core/Literals.h"

#include <QJsonObject>

#include <optional>

namespace corvantine {

/// One frame from Discord's gateway.
struct GatewayFrame {
    /// Those that we know; a frame may hold any other number.
    enum class Opcode {
        dispatch = 0,
        heartbeat = 1,
        identify = 2,
        reconnect = 7,
        invalidSession = 9,
        hello = 10,
        heartbeatAck = 11,
    };

    Opcode opcode = Opcode::dispatch;
    std::optional<qint64> sequence;
    /// The name of a dispatched event, such as "READY".
    QString event;
    QJsonObject data;

    /// Nothing unless the bytes are a JSON object with an opcode.
    static std::optional<GatewayFrame> parse(const QByteArray& bytes);

    /// What a hello asks for, kept within reason.
    Duration heartbeatInterval() const;
};

} // namespace corvantine
