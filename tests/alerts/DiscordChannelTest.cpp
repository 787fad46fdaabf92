#include "alerts/DiscordBot.h"
#include "alerts/DiscordWebhook.h"
#include "standins/StandInDiscord.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

struct DiscordChannelTest : testing::Test, Rig {
    using enum DiscordChannel::Category;
    using Reply = StandInServer::Reply;

    StandInDiscord discord{clock};
    DiscordWebhook webhook{storage, keychain, http};
    DiscordBot bot{storage, keychain, http, discord.restUrl()};

    // The stray newline, spaces and Bot prefix imitate a careless paste; the sends below succeed
    // only if the setters clean them up. Neither enabled switch is touched, so alerts stay off
    // until a test turns them on.
    void configure()
    {
        webhook.setWebhookURL(discord.webhookUrl() + u'\n');
        bot.setBotToken(u" Bot "_s + StandInDiscord::botToken);
        bot.set(&DiscordBot::Values::userId, StandInDiscord::ownerId + u' ');
    }

    // The inbox must be the server's live list and not a copy, because its length is taken before
    // sending and the new entries are read afterwards. Sorting makes the order of arrival
    // irrelevant.
    QString titlesSentBy(DiscordChannel& channel, const QList<StandInDiscord::Embed>& inbox)
    {
        const qsizetype before = inbox.size();
        channel.send(trade, u"trade"_s, {}, 0);
        channel.send(breaker, u"breaker"_s, {}, 0);
        channel.send(summary, u"recap"_s, {}, 0);
        clock.settle();
        QStringList titles;
        for (const auto& embed : inbox.mid(before))
            titles.append(embed.title);
        titles.sort();
        return titles.join(u' ');
    }

    QString resultOfTest(auto& channel)
    {
        channel.sendTest();
        // A minute outlasts the 30 s delay scripted further down. Having no result at all reads as
        // an empty string.
        clock.advance(1min);
        return channel.lastResult().value_or(QString());
    }
};

TEST_F(DiscordChannelTest, SwitchesGateAlertsButNotTheTest)
{
    EXPECT_EQ(resultOfTest(webhook), u"Set a webhook URL first."_s);
    EXPECT_EQ(resultOfTest(bot), u"Set bot token and user ID first."_s);
    configure();
    const auto sent = [this] {
        const QString posted = titlesSentBy(webhook, discord.webhookPosts());
        return posted + u'|' + titlesSentBy(bot, discord.directMessages());
    };
    // Configured but not enabled: no alert leaves, yet the test messages below still do.
    EXPECT_EQ(sent(), u"|"_s);
    EXPECT_EQ(resultOfTest(webhook), u"Sent OK (HTTP 204)"_s);
    EXPECT_EQ(resultOfTest(bot), u"Sent OK (HTTP 200)"_s);
    EXPECT_EQ(discord.directMessages().value(0).color, 0x9B59B6);

    webhook.set(&DiscordWebhook::Values::enabled, true);
    bot.set(&DiscordBot::Values::enabled, true);
    // The recap reaches the webhook but not the bot, although both are enabled.
    EXPECT_EQ(sent(), u"breaker recap trade|breaker trade"_s);
    webhook.set(&DiscordWebhook::Values::notifyTrades, false);
    bot.set(&DiscordBot::Values::notifyBreaker, false);
    EXPECT_EQ(sent(), u"breaker recap|trade"_s);
    webhook.set(&DiscordWebhook::Values::notifyBreaker, false);
    bot.set(&DiscordBot::Values::notifyTrades, false);
    EXPECT_EQ(sent(), u"recap|"_s);
}

TEST_F(DiscordChannelTest, SecretsAreKeptOnlyWithTheCredentials)
{
    configure();
    webhook.set(&DiscordWebhook::Values::enabled, true);
    EXPECT_FALSE((readFile(DiscordWebhook::fileName) + readFile(DiscordBot::fileName)).contains("stand-in"));

    // New objects over the same storage and keychain play a restart, so switches and credentials
    // must both come back from there.
    const DiscordWebhook nextWebhook(storage, keychain, http);
    const DiscordBot nextBot(storage, keychain, http, discord.restUrl());
    EXPECT_TRUE(nextWebhook.accepts(trade));
    EXPECT_TRUE(nextBot.isConfigured());

    webhook.setWebhookURL({});
    bot.setBotToken({});
    EXPECT_FALSE(readFile(Keychain::fileName).contains("discord"));
}

TEST_F(DiscordChannelTest, AWebhookAddressMustBeFitForASecret)
{
    for (const char* address : {"http://discord.com/api/webhooks/1/a", "discord.com/api/webhooks/1/a", "file:///etc/a",
                                "https://", "https://discord.com/a b", " "}) {
        webhook.setWebhookURL(QString::fromUtf8(address));
        EXPECT_FALSE(webhook.isConfigured()) << address;
    }
    webhook.setWebhookURL(u"https://discord.com/api/webhooks/1/a"_s);
    EXPECT_TRUE(webhook.isConfigured());
}

TEST_F(DiscordChannelTest, OverlongTextsAreCutSoThatDiscordTakesThem)
{
    configure();
    webhook.set(&DiscordWebhook::Values::enabled, true);
    const QString family = u"👨‍👩‍👧"_s;
    webhook.send(trade, family.repeated(200), QString(5000, u'x'), 1);
    clock.settle();
    // The family emoji takes 8 UTF-16 units: three surrogate pairs and two joiners. Discord allows
    // 256 in a title; 31 × 8 plus the ellipsis is 249, while a 32nd emoji would make 257, so the
    // cut falls between whole emoji. The text becomes 4095 + 1 = 4096.
    const StandInDiscord::Embed expected{family.repeated(31) + u'…', QString(4095, u'x') + u'…', 1};
    EXPECT_EQ(discord.webhookPosts(), QList{expected});
}

TEST_F(DiscordChannelTest, WebhookFailuresAreToldWithoutTheAddress)
{
    configure();
    discord.script({.reply = Reply{500, QByteArray(300, 'x')}});
    EXPECT_EQ(resultOfTest(webhook), u"HTTP 500: "_s + QString(120, u'x'));
    // The server echoes the address, and the token in it must come out as an ellipsis.
    discord.script({.reply = Reply{404, "Cannot POST /api/webhooks/4/" + StandInDiscord::webhookToken.toUtf8()}});
    EXPECT_EQ(resultOfTest(webhook), u"HTTP 404: Cannot POST /api/webhooks/4/…"_s);

    discord.clearRequests();
    discord.script({.drop = true});
    EXPECT_THAT(resultOfTest(webhook), testing::AllOf(HasText("Network error: "), testing::Not(HasText("webhooks"))));
    EXPECT_EQ(discord.requests().size(), 1);
}

TEST_F(DiscordChannelTest, BotFailuresSayWhichStepFailed)
{
    configure();
    discord.script({.target = u"@me"_s, .reply = Reply{200, R"({"id":"../../guilds/1"})"}});
    EXPECT_EQ(resultOfTest(bot), u"DM open failed — Discord's reply named no channel."_s);
    discord.script({.target = u"@me"_s, .delay = 30s});
    EXPECT_THAT(resultOfTest(bot), HasText("DM open failed — "));
    // Opening the DM works again here, so a scripted answer is used up once given; otherwise the
    // message step would not be reached.
    discord.script({.target = u"messages"_s, .drop = true});
    EXPECT_THAT(resultOfTest(bot), HasText("Network error: "));
    discord.script({.target = u"messages"_s, .reply = Reply{400, "bad " + StandInDiscord::botToken.toUtf8()}});
    EXPECT_EQ(resultOfTest(bot), u"HTTP 400: bad …"_s);

    bot.set(&DiscordBot::Values::userId, StandInDiscord::alerter.id);
    EXPECT_THAT(resultOfTest(bot), testing::AllOf(HasText("HTTP 403: "), HasText("needs to share a server")));
    bot.setBotToken(u"wrong"_s);
    EXPECT_THAT(resultOfTest(bot), HasText("DM open failed — HTTP 401: "));
    EXPECT_TRUE(discord.directMessages().isEmpty());
}

} // namespace
} // namespace corvantine
