#pragma once

#include "discord/DiscordMessage.h"
#include "discord/MonitorRiskGate.h"

namespace corvantine {

/// The trader's settings of the Discord monitor.
struct MonitorPrefs {
    bool enabled = false;
    /// As the trader typed them.
    QString channelIds;
    /// Part of a user name, or a whole user id. Empty lets everyone through.
    QString authorFilter;
    bool autoBuyEnabled = false;
    int autoBuyMinConfidence = 80;
    bool llmFallbackEnabled = false;
    bool autonomousMode = false;
    MonitorRiskGate::Limits riskLimits;
    /// Present while the gateway has given up. Only the monitor writes it.
    std::optional<QString> haltReason;
    /// When `autoBuyEnabled` was last switched here or on another device: what tells the trader's latest choice from a
    /// copy that another device changed before it. None until then, or in a file of an earlier version.
    std::optional<QDateTime> autoBuyChangedAt;
    /// When `enabled` was last switched, by the trader or a halt of the connection, here or on another device.
    std::optional<QDateTime> enabledChangedAt;

    /// The all-digit pieces of `channelIds`, each once, in ascending text order.
    QStringList channelIdSet() const;
    bool acceptsAuthor(const DiscordMessage& message) const;

    bool operator==(const MonitorPrefs&) const = default;
};
BOOST_DESCRIBE_STRUCT(MonitorPrefs, (),
                      (enabled, channelIds, authorFilter, autoBuyEnabled, autoBuyMinConfidence, llmFallbackEnabled,
                       autonomousMode, riskLimits, haltReason, autoBuyChangedAt, enabledChangedAt))

} // namespace corvantine
