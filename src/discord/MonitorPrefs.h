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

    /// The all-digit pieces of `channelIds`, each once, in ascending text order.
    QStringList channelIdSet() const;
    bool acceptsAuthor(const DiscordMessage& message) const;

    bool operator==(const MonitorPrefs&) const = default;
};
BOOST_DESCRIBE_STRUCT(MonitorPrefs, (),
                      (enabled, channelIds, authorFilter, autoBuyEnabled, autoBuyMinConfidence, llmFallbackEnabled,
                       autonomousMode, riskLimits, haltReason))

} // namespace corvantine
