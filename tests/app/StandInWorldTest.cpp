#include "demo/StandInWorld.h"

#include "app/CorvantineApp.h"
#include "demo/SandboxHome.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

struct StandInWorldTest : testing::Test, Rig {
    /// A desk on the home, over a world that keeps its accounts there.
    std::unique_ptr<CorvantineApp> launch(StandInWorld& world)
    {
        world.keepAccountsIn(home.path());
        auto app = std::make_unique<CorvantineApp>(world.environment(home.path()));
        await(app->launch());
        return app;
    }
};

TEST_F(StandInWorldTest, ADeskStartedAgainOnItsHomeStaysSignedInToSync)
{
    {
        StandInWorld world(clock);
        const auto app = launch(world);
        ASSERT_TRUE(await(app->stores().sync.createAccount(u"trader@example.com"_s, u"correct horse 42!"_s)));
        clock.advance(5s);
        ASSERT_EQ(app->stores().sync.phase(), SyncManager::Phase::active);
    }
    ManualClock::settle();

    StandInWorld world(clock);
    const auto app = launch(world);
    clock.advance(10s);
    EXPECT_EQ(app->stores().sync.lastError(), std::nullopt);
    EXPECT_EQ(app->stores().sync.phase(), SyncManager::Phase::active);
    EXPECT_TRUE(app->stores().gate.allowsTrading());
}

TEST_F(StandInWorldTest, AUsedSandboxHomeIsPointedAtTheNewStandInsAndKeepsTheTradersOwnAddresses)
{
    StandInWorld world(clock);
    const QString oldStandIn = u"http://127.0.0.1:9/api/webhooks/400000000000000001/stand-in-webhook-token"_s;
    for (const auto& [stored, expected] :
         std::initializer_list<std::pair<std::optional<QString>, std::optional<QString>>>{
             {oldStandIn, world.discord.webhookUrl()},
             {world.discord.webhookUrl(), world.discord.webhookUrl()},
             {u"http://127.0.0.1:9/api/webhooks/1/my-own"_s, u"http://127.0.0.1:9/api/webhooks/1/my-own"_s},
             {u"https://discord.com/api/webhooks/400000000000000001/stand-in-webhook-token"_s,
              u"https://discord.com/api/webhooks/400000000000000001/stand-in-webhook-token"_s},
             {std::nullopt, std::nullopt},
         }) {
        ASSERT_TRUE(keychain.set(Keychain::discordWebhookKey, stored));
        ASSERT_TRUE(keychain.set(Keychain::discordUserTokenKey, StandInDiscord::userToken));
        SandboxHome::pointAtStandIns(home.path(), world);
        EXPECT_EQ(Keychain(storage).get(Keychain::discordWebhookKey), expected) << stored.value_or(u"none"_s);
        EXPECT_EQ(Keychain(storage).get(Keychain::discordUserTokenKey), StandInDiscord::userToken);
    }
}

} // namespace
} // namespace corvantine
