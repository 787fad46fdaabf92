#pragma once

#include "desk/Tone.h"
#include "discord/GatewayClient.h"
#include "discord/SummaryReporter.h"
#include "platform/Notifier.h"

/// How the dashboard words the state of the alert channels and of the recap.
namespace corvantine::AlertStatus {

TonedText authorization(Notifier::Authorization status);
TonedText configuration(bool configured);
TonedText gateway(GatewayClient::State state);
/// Whether a DiscordChannel's lastResult() tells of a message that arrived.
bool wasDelivered(const QString& result);

/// "4:15 PM ET" for 975 minutes after midnight.
QString minutesETLabel(int minutes);
/// "OFF", "next: 4:15 PM ET daily" or "next: 4:15 PM ET · Fri".
TonedText recapSchedule(const SummaryReporter::Values& recap);

} // namespace corvantine::AlertStatus
