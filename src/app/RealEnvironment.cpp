/*
 * Fills an Environment from three sources: the machine's home folder and host name, constants of
 * the broker and Discord code, and macros set by the build. The QApplication must exist
 * beforehand, since the bundle path comes from applicationFilePath().
 */
#include "app/RealEnvironment.h"

#include "alerts/DiscordApi.h"
#include "broker/TastytradeAPI.h"

#include <QSysInfo>

namespace corvantine {

Environment realEnvironment(Clock& clock, Notifier& notifier)
{
    // Stays absent unless the variable is set. One that is set but empty still counts as an
    // override, which its value alone would not show.
    std::optional<QString> syncOverride;
    if (qEnvironmentVariableIsSet(SyncEndpoint::variable))
        syncOverride = qEnvironmentVariable(SyncEndpoint::variable);

    return {
        .clock = clock,
        .notifier = notifier,
        .homeFolder = QDir::homePath(),
        .deviceName = QSysInfo::machineHostName(),
        .brokerUrl = TastytradeAPI::production,
        .discordRestUrl = DiscordApi::restUrl,
        .discordGatewayUrl = DiscordApi::gatewayUrl,
        .syncEndpoint = SyncEndpoint::resolve(QStringLiteral(CORVANTINE_SYNC_SERVER), syncOverride),
        .cloudStatusUrl = QUrl(QStringLiteral(CORVANTINE_CLOUD_SERVER)),
        .updates = {.server = QUrl(QStringLiteral(CORVANTINE_UPDATE_SERVER)),
                    .publicKey = QStringLiteral(CORVANTINE_UPDATE_PUBLIC_KEY),
                    .currentVersion = QStringLiteral(CORVANTINE_VERSION),
                    .bundlePath = BundleTools::bundleOf(QCoreApplication::applicationFilePath())},
        .llmPlaces = LlmTool::usualPlaces(QDir::homePath()),
    };
}

} // namespace corvantine
