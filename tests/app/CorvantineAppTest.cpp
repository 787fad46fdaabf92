#include "demo/Seeding.h"
#include "rig/DeskRig.h"
#include "sync/SyncSession.h"

namespace corvantine {
namespace {

struct CorvantineAppTest : testing::Test, DeskRig {
};

TEST_F(CorvantineAppTest, AFilledDeskHasEveryStreamRunning)
{
    fill();
    EXPECT_TRUE(stores().tasty.isSignedIn());
    EXPECT_EQ(stores().positions.openPositions().size(), 5) << stores().engine.status();
    EXPECT_EQ(stores().positions.priceStatus(), PaperPositions::PriceStatus::live);
    EXPECT_FALSE(stores().generator.signals().isEmpty());
    EXPECT_EQ(stores().monitor.detected().size(), 3);
    EXPECT_EQ(stores().journal.entries().size(), 1);
    EXPECT_EQ(stores().market.quotes().size(), 12) << "four indexes and the first eight of the watchlist";
}

TEST_F(CorvantineAppTest, AStoredSyncSessionKeepsEverythingFromTradingUntilTheLeaseIsSettled)
{
    restart([this] {
        Seeding::discord(home.path(), world);
        writeFile(SyncSession::fileName, "damaged");
    });
    clock.advance(1min);
    EXPECT_FALSE(stores().gate.allowsTrading());
    EXPECT_EQ(world.discord.gateway().connectionAttempts(), 0);
}

TEST_F(CorvantineAppTest, AnUploadTokenSwitchesTheLocalBotGatewayOff)
{
    stores().discordGateway.setEnabled(true);
    restart();
    EXPECT_TRUE(stores().discordGateway.enabled());
    restart([this] { writeFile(Keychain::fileName, R"({"discord-control-upload-token":""})"); });
    EXPECT_FALSE(stores().discordGateway.enabled());
}

TEST_F(CorvantineAppTest, AVaultThatArrivesReachesEveryStoreThatHoldsASecret)
{
    stores().discordBot.setBotToken(u"old"_s);
    ASSERT_TRUE(keychain.replaceSynced({{Keychain::clientSecretKey, StandInBroker::clientSecret},
                                        {Keychain::refreshTokenKey, StandInBroker::refreshToken},
                                        {Keychain::discordWebhookKey, world.discord.webhookUrl()},
                                        {Keychain::discordChannelsKey, u"42"_s}}));
    stores().sync.onVaultApplied();
    clock.settle();
    EXPECT_TRUE(stores().tasty.isSignedIn());
    EXPECT_TRUE(stores().discord.isConfigured());
    EXPECT_TRUE(stores().discordBot.botToken().isEmpty());
    EXPECT_EQ(stores().monitor.channelIdSet(), QStringList{u"42"_s});
}

} // namespace
} // namespace corvantine
