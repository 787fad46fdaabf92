#pragma once

#include "platform/LlmTool.h"
#include "platform/Notifier.h"
#include "sync/SyncEndpoint.h"
#include "updates/AppUpdater.h"

namespace corvantine {

/// The outside world, as the composition root is handed it. The product fills it with the real thing; the sandbox and
/// the tests with stand-ins, so that they run the very code a trader runs.
struct Environment {
    Clock& clock;
    Notifier& notifier;
    QString homeFolder;
    /// What the trader's other devices call this one.
    QString deviceName;
    QUrl brokerUrl;
    QUrl discordRestUrl;
    QUrl discordGatewayUrl;
    SyncEndpoint syncEndpoint;
    QUrl cloudStatusUrl;
    AppUpdater::Setup updates;
    LlmTool::Places llmPlaces;
};

} // namespace corvantine
