#include "DashboardRig.h"

namespace corvantine {
namespace {

using AlertCards = DashboardRig;

TEST_F(AlertCards, NotificationsAreAskedForThenTestedThroughTheirSwitches)
{
    restart([this] { world.notifier.status = Notifier::Authorization::notDetermined; });
    const Driver ui = open();
    EXPECT_TRUE(ui.shows("NOT ASKED"));
    EXPECT_FALSE(ui.shows("Master enable"));

    ui.click("Request Access");
    EXPECT_TRUE(ui.shows("GRANTED"));
    ui.click("Send Test");
    ui.click("Master enable");
    EXPECT_FALSE(ui.shows("Circuit breaker trips"));
    // With the master switch now off, this press must add nothing: two presses, one title in the
    // list.
    ui.click("Send Test");
    EXPECT_THAT(world.notifier.titles(), testing::ElementsAre(u"Corvantine test notification"_s));

    world.notifier.status = Notifier::Authorization::denied;
    // Permission is withdrawn outside the page, so the store has to read it again, and finish,
    // before the card can offer the settings.
    await(stores().notifications.refreshAuthStatus());
    ui.click("Open System Settings");
    EXPECT_EQ(world.notifier.settingsOpened, 1);
}

TEST_F(AlertCards, OnlyADeliveredWebhookTestGetsTheCheck)
{
    const Driver ui = open();
    ui.type("Webhook URL", world.discord.webhookUrl());
    EXPECT_EQ(ui.find<TextField>("Webhook URL").echoMode(), QLineEdit::Password);

    // Matches count from 0 and the notifications card holds the first Send Test, so 1 is the
    // webhook's.
    ui.click("Send Test", 1);
    ManualClock::settle();
    EXPECT_EQ(world.discord.webhookPosts().size(), 1);
    EXPECT_TRUE(ui.shows("Last: Sent OK (HTTP 204)"));
    EXPECT_NO_THROW(ui.find("Delivered"));

    // 304 lies below the error codes, which start at 400, so a check for errors alone would take
    // it for a delivery.
    world.discord.script({.reply = StandInServer::Reply{304}});
    ui.click("Send Test", 1);
    ManualClock::settle();
    EXPECT_TRUE(ui.shows("Last: HTTP 304"));
    EXPECT_NO_THROW(ui.find("Not delivered"));

    ui.click("Master enable", 1);
    ui.click("Circuit breaker trips", 1);
    // Comparing the whole struct also catches a switch that moves some other setting off its
    // default.
    EXPECT_EQ(stores().discord.values(), (DiscordWebhook::Values{.enabled = true, .notifyBreaker = false}));
}

TEST_F(AlertCards, TheBotIsTestedAndListensOnceTokenAndUserAreTyped)
{
    const Driver ui = open();
    ui.click("How to set up");
    EXPECT_TRUE(ui.shows("ONE-TIME SETUP"));
    ui.click("Hide setup");
    EXPECT_FALSE(ui.shows("ONE-TIME SETUP"));

    ui.type("Bot Token", StandInDiscord::botToken);
    // A token without a user names nobody to write to, so the test button stays away until both
    // are typed.
    EXPECT_FALSE(ui.shows("Send Test DM"));
    ui.type("Your User ID", StandInDiscord::ownerId);
    ui.click("Send Test DM");
    ManualClock::settle();
    EXPECT_EQ(world.discord.directMessages().size(), 1);
    EXPECT_NO_THROW(ui.find("Delivered"));

    ui.click("TWO-WAY (DM commands)");
    clock.advance(3s);
    EXPECT_TRUE(ui.shows("READY"));
    EXPECT_TRUE(ui.shows("un-halt Auto Paper Buy"));
}

TEST_F(AlertCards, ARecapIsSentWhateverTheCadence)
{
    fillBook(3, 0);
    const Driver ui = open();
    EXPECT_TRUE(ui.shows("No recap sent yet."));
    ui.click("Send Now");
    ManualClock::settle();
    EXPECT_EQ(world.discord.webhookPosts().size(), 1);
    EXPECT_TRUE(ui.shows("Manually sent at "));

    ui.click("WEEKLY");
    EXPECT_TRUE(ui.shows("next: 4:15 PM ET · Fri"));
}

} // namespace
} // namespace corvantine
