/*
 * Connects the bot to a test Discord and follows the gateway's state as the manual clock moves. A
 * login needs the gateway to be switched on, the trading gate to be open and the bot to have a
 * token; then the owner's direct messages go to the command handler and its reply is sent back.
 * The fixture fills in token and owner before the first launch.
 */
#include "discord/DiscordGateway.h"

#include "standins/StandInDiscord.h"
#include "support/Rig.h"
#include "trading/TradingGate.h"

namespace corvantine {
namespace {

struct DiscordGatewayTest : testing::Test, Rig {
    using enum DiscordGateway::State;

    StandInDiscord discord{clock};
    TradingGate gate{clock};
    DiscordBot bot{storage, keychain, http, discord.restUrl()};
    std::optional<DiscordGateway> gateway;
    QStringList commands;

    DiscordGatewayTest()
    {
        bot.setBotToken(StandInDiscord::botToken);
        bot.set(&DiscordBot::Values::userId, StandInDiscord::ownerId);
        launch();
    }

    // Replaces the gateway by a new one on the same storage, like a restart; the handler belongs
    // to the old object and has to be set again.
    void launch()
    {
        gateway.emplace(clock, storage, gate, bot, discord.gatewayUrl());
        gateway->setCommandHandler([this](const QString& text) {
            commands << text;
            return DiscordEmbed{u"Re: "_s + text};
        });
    }

    DiscordGateway::State stateAfter(Duration wait = 10s)
    {
        clock.advance(wait);
        return gateway->state();
    }
};

TEST_F(DiscordGatewayTest, AnswersOnlyTheOwnersDirectMessages)
{
    EXPECT_EQ(stateAfter(), disconnected);
    gateway->setEnabled(true);
    launch();
    ASSERT_EQ(stateAfter(), ready);

    // Same username as the owner but another id: the id decides.
    discord.postDirectMessage(u"pause"_s, {u"666"_s, StandInDiscord::owner.username});
    discord.gateway().broadcast(
        uR"({"op":0,"t":"MESSAGE_CREATE","d":{"id":"1","channel_id":"2","guild_id":"3","content":"resume",
             "author":{"id":"%1"}}})"_s.arg(StandInDiscord::ownerId));
    discord.postDirectMessage(u"status"_s);
    clock.settle();
    EXPECT_EQ(commands, QStringList{u"status"_s});
    ASSERT_EQ(discord.directMessages().size(), 1);
    EXPECT_EQ(discord.directMessages().first().title, u"Re: status"_s);

    gateway->setEnabled(false);
    // A resume must not bring back a gateway that is switched off.
    gateway->resumeAfterPause();
    EXPECT_EQ(stateAfter(), disconnected);
    EXPECT_EQ(discord.gateway().openConnections(), 0);
}

TEST_F(DiscordGatewayTest, StaysDownWhileTheTradingGateIsClosed)
{
    gate.setForcedPause(true);
    gateway->setEnabled(true);
    EXPECT_EQ(stateAfter(), disconnected);
    EXPECT_EQ(discord.gateway().connectionAttempts(), 0);

    gate.setForcedPause(false);
    gateway->resumeAfterPause();
    EXPECT_EQ(stateAfter(), ready);
    gateway->disconnect();
    // disconnect() lasts: nothing reconnects within the hour, though the switch stays on.
    EXPECT_EQ(stateAfter(1h), disconnected);
    EXPECT_TRUE(gateway->enabled());
}

TEST_F(DiscordGatewayTest, FollowsTheBotsSettingsWithoutALoginForEachKeystroke)
{
    gateway->setEnabled(true);
    ASSERT_EQ(stateAfter(), ready);
    bot.setBotToken({});
    EXPECT_EQ(stateAfter(), disconnected);
    gateway->setEnabled(true);
    EXPECT_EQ(stateAfter(), error);
    EXPECT_THAT(gateway->lastError(), testing::Optional(HasText("Bot not configured")));

    bot.setBotToken(u"wrong"_s);
    EXPECT_EQ(stateAfter(), error);
    EXPECT_THAT(readFile(DiscordGateway::fileName).toStdString(), testing::HasSubstr(R"("halted":true)"));
    gateway->resumeAfterPause();

    for (qsizetype typed = 1; typed <= StandInDiscord::botToken.size(); ++typed) {
        bot.setBotToken(StandInDiscord::botToken.left(typed));
        // 300 ms is less than the wait after a change, so the parts of the token are not tried,
        // only the whole.
        clock.advance(300ms);
    }
    EXPECT_EQ(stateAfter(), ready);
    // The first login, the wrong token and the complete one; the resume after the halt adds none.
    EXPECT_EQ(discord.gateway().connectionAttempts(), 3);
}

TEST_F(DiscordGatewayTest, SwitchingOnLiftsAHalt)
{
    gateway->setEnabled(true);
    clock.settle();
    discord.gateway().closeConnections(4014);
    // An hour without recovery shows the halt; a fresh setEnabled(true) ends it, although the
    // switch was not turned off in between.
    EXPECT_EQ(stateAfter(1h), error);
    gateway->setEnabled(true);
    EXPECT_EQ(stateAfter(), ready);
    EXPECT_FALSE(gateway->halted());
}

} // namespace
} // namespace corvantine
