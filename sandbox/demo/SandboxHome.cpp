#include "demo/SandboxHome.h"

#include "core/HttpClient.h"
#include "core/Keychain.h"
#include "demo/Seeding.h"

namespace corvantine::SandboxHome {
namespace {

constexpr qsizetype seededOpenPositions = 4;

} // namespace

void seed(const QString& homeFolder, const StandInWorld& world, const SandboxOptions& options)
{
    // Another broker would not know the simulated market's contracts.
    const bool withOpenPositions = options.history > 0 && !options.broker;
    Seeding::brokerCredentials(homeFolder);
    Seeding::discord(homeFolder, world);
    Seeding::autoTrading(homeFolder);
    Seeding::book(homeFolder, world, options.history, withOpenPositions ? seededOpenPositions : 0);
}

void pointAtStandIns(const QString& homeFolder, const StandInWorld& world)
{
    // The trader may have typed an address of their own, which stays.
    Storage storage(homeFolder);
    Keychain keychain(storage);
    const QUrl webhook(world.discord.webhookUrl());
    const QUrl stored(keychain.get(Keychain::discordWebhookKey).value_or(QString()));
    if (stored.isValid() && isLoopback(stored) && stored.path() == webhook.path() && stored != webhook) {
        if (const Outcome saved = keychain.set(Keychain::discordWebhookKey, webhook.toString()); !saved)
            throw Error(saved.error());
    }
}

} // namespace corvantine::SandboxHome
