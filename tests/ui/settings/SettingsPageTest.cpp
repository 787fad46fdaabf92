/*
 * Works the settings page as a trader would and checks both what it shows and what reaches
 * storage, the keychain and the sync server. The first fixture keeps one page for the whole test
 * and covers the scanner form, the watchlist, the sync account and the broker sheet. The second
 * can quit and launch the desk again, to show that sync notices outlive the process but not their
 * dismissal. Server work goes by the simulated clock, so a test advances it before looking for a
 * result.
 */
#include "ui/settings/SettingsPage.h"

#include "rig/DeskRig.h"
#include "sync/SyncAPI.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncSession.h"
#include "ui/kit/Kit.h"
#include "widgets/Driver.h"

namespace corvantine {
namespace {

struct Settings : testing::Test, DeskRig {
    using Values = ScannerSettings::Values;

    SettingsPage page{stores(), [] {}};
    Driver ui{page, {1103, 1500}};

    // Reads the settings afresh from storage, so a check sees what was written and not what the
    // page holds in memory.
    Values saved() { return ScannerSettings(storage, clock).values(); }
};

TEST_F(Settings, TheScannerFormSavesEveryChangeAndNothingElse)
{
    // Opening the page must not write the file; only a change does.
    EXPECT_FALSE(storage.read(ScannerSettings::fileName));
    ui.click("Decrease Minimum score");
    ui.click("Increase Min open interest");
    ui.click("Decrease Min daily volume");
    ui.click("Increase Minimum expiration");
    ui.click("Decrease Maximum expiration");
    ui.click("Current-week DTE only");
    ui.click("Scan ALL chains regardless of score");
    // The slider is worked by keyboard, so it needs the focus first. One press of Right is one
    // step.
    ui.find<Slider>("Max bid/ask spread").setFocus();
    ui.press(Qt::Key_Right);
    // Fields left out here take their defaults, so the comparison also fails if a press changed
    // something that it should not, such as the watchlist.
    EXPECT_EQ(saved(), (Values{.minScore = 79,
                               .maxSpreadPct = 0.11,
                               .minExpirationDays = 4,
                               .maxExpirationDays = 13,
                               .minOpenInterest = 600,
                               .minVolume = 50,
                               .scanAllChains = true,
                               .currentWeekDTEOnly = true}));
    EXPECT_TRUE(ui.shows("cutoff (64)"));
    // The desk's clock stands on Monday, Nov 17, 2025, and Friday is 4 days off. The week switch
    // thus overrides the saved range of 4 to 13 days.
    EXPECT_TRUE(ui.shows("Effective window right now: 0–4 DTE"));
    EXPECT_THAT(ui.layoutFaults(), testing::IsEmpty());
    ui.screenshot("settings");

    ui.click("Reset to Defaults");
    EXPECT_EQ(saved(), Values());
    EXPECT_TRUE(ui.shows("80/100"));
    EXPECT_FALSE(ui.shows("Effective window"));
}

TEST_F(Settings, TickersAreAddedOnceRemovedEverywhereAndMergedBack)
{
    // The list is set behind the page's back, with a repeat that the add field would not let in.
    // Removing AAPL must take both exact copies and leave the lower-case one.
    stores().scannerSettings.set(&Values::watchlist, {u"AAPL"_s, u"aapl"_s, u"AAPL"_s});
    ui.type("Add ticker", "  ");
    EXPECT_FALSE(ui.find<Button>("Add").isEnabled());
    // The ticker is trimmed and put in capitals before it is compared, so the second round adds
    // nothing. The field is emptied both times.
    for (int time = 0; time < 2; ++time) {
        ui.type("Add ticker", " pltr ");
        ui.press(Qt::Key_Return);
        EXPECT_TRUE(ui.find<TextField>("Add ticker").text().isEmpty());
    }
    ui.click("Remove AAPL");
    EXPECT_EQ(saved().watchlist, (QStringList{u"aapl"_s, u"PLTR"_s}));
    EXPECT_TRUE(ui.shows("Watchlist (2 tickers)"));

    ui.click("Merge Defaults");
    // The number is worked out from the merged list less the 2 tickers already there, so the test
    // does not depend on how many defaults there are.
    EXPECT_TRUE(ui.shows(u"Added %1 tickers"_s.arg(saved().watchlist.size() - 2)));
    ui.click("Merge Defaults");
    EXPECT_TRUE(ui.shows("Already up to date"));
    clock.advance(2s);
    EXPECT_FALSE(ui.shows("Already up to date"));
}

TEST_F(Settings, ASyncAccountIsCreatedLeftAndSignedInToAgain)
{
    // Steps the simulated clock until the request is over, for a minute at most. ASSERT_TRUE needs
    // a function that returns nothing, as this lambda does.
    const auto finish = [this] {
        ASSERT_TRUE(clock.advanceUntil([this] { return !stores().sync.isWorking(); }, 1min));
    };
    ui.click("Create account");
    ui.type("Email", " Trader@Example.com ");
    // This password has 11 characters and the next one 12, one on each side of the shortest length
    // allowed.
    ui.type("Password", "eleven long");
    EXPECT_TRUE(ui.shows("Password is too short."));
    ui.type("Password", "twelve, long");
    // The confirmation is still empty here, and that must not yet count as a mismatch.
    EXPECT_FALSE(ui.shows("too short") || ui.shows("do not match"));
    ui.type("Confirm password", "twelve, lung");
    EXPECT_TRUE(ui.shows("The passwords do not match."));
    EXPECT_FALSE(ui.find<Button>("Create account").isEnabled());
    ui.screenshot("settings-create");
    ui.type("Confirm password", "twelve, long");
    // The same words first opened the form and now send it.
    ui.click("Create account");
    finish();
    clock.advance(6s);
    EXPECT_TRUE(ui.shows("trader@example.com"));
    EXPECT_TRUE(ui.shows("Trading here"));
    EXPECT_TRUE(ui.shows("Last synced "));

    ui.click("Sign out");
    ui.click("Sign out");
    clock.settle();
    EXPECT_TRUE(ui.find<TextField>("Password").text().isEmpty());
    // The email is not typed again: the form still has it, and the sign-in at the end succeeds
    // with it.
    ui.click("I have an account");
    ui.type("Password", "wrong");
    ui.press(Qt::Key_Return);
    finish();
    // The message is taken from the store, so the test does not fix its wording. A refused
    // password stays in its field to be corrected, and changing the form's mode takes the message
    // away.
    const QString refusal = stores().sync.lastError().value();
    EXPECT_TRUE(ui.shows(refusal));
    EXPECT_EQ(ui.find<TextField>("Password").text(), u"wrong"_s);
    ui.click("Create account");
    EXPECT_FALSE(ui.shows(refusal));

    ui.click("I have an account");
    ui.type("Password", "twelve, long");
    ui.click("Sign in");
    finish();
    EXPECT_EQ(stores().sync.email(), u"trader@example.com"_s);
}

TEST_F(Settings, TheConnectSheetStartsFromTheStoredCredentialsAndDisconnectingAsksNothing)
{
    ASSERT_TRUE(keychain.update({{Keychain::clientSecretKey, StandInBroker::clientSecret},
                                 {Keychain::refreshTokenKey, StandInBroker::refreshToken}}));
    ui.click("Connect Tastytrade");
    EXPECT_FALSE(ui.shows(StandInBroker::clientSecret) || ui.shows(StandInBroker::refreshToken));
    // Nothing was typed, so Return can connect only if the sheet took both credentials from the
    // keychain.
    ui.press(Qt::Key_Return);
    clock.advance(1s);
    EXPECT_TRUE(ui.shows("Connected"));
    ui.click("Disconnect");
    EXPECT_TRUE(ui.shows("Not connected"));
}

/// A desk that quits and launches again, its Settings page as large as in a window of 1280 by 800.
struct SettingsAcrossRelaunches : testing::Test, DeskRig {
    static inline const QString email = u"a@b.c"_s;
    // The stored session carries this key and the test seals the laptop's book with it, so the
    // desk can open that book.
    static inline const QByteArray fileKey = QByteArray(32, '\x11');

    // The page is declared before its driver, so the driver is destroyed first.
    std::optional<SettingsPage> page;
    std::optional<Driver> ui;

    Driver& open()
    {
        page.emplace(stores(), [] {});
        return ui.emplace(*page, QSize{1103, 740});
    }

    // The driver goes before the page, and the page before the desk whose stores it was built on.
    // Files that the next launch should find are written in the function passed here.
    void relaunch(const std::function<void()>& meanwhile = {})
    {
        ui.reset();
        page.reset();
        restart(meanwhile);
    }

    // The token is issued for the very identity that is saved with it, so the next launch starts
    // signed in as a device known to the server.
    void storeSyncSession()
    {
        Storage files(home.path());
        const QString id = SyncSession::deviceIdentity(files);
        const SyncSession session{email, world.syncServer.issueToken(email, id, u"Desk"_s), SyncCrypto::hex(fileKey),
                                  id, u"Desk"_s};
        ASSERT_TRUE(session.save(files));
    }
};

TEST_F(SettingsAcrossRelaunches, TheAccountCardKeepsItsNoticesThroughARelaunchUntilTheTraderDismissesThem)
{
    relaunch([this] { storeSyncSession(); });
    ASSERT_TRUE(clock.advanceUntil([this] { return stores().sync.phase() == SyncManager::Phase::active; }, 10s));
    // A live trade here, and before this device has pushed it, another takes over with a book of its own.
    const OptionContract contract{
        .symbol = u"AAPL  261218C00250000"_s, .underlying = u"AAPL"_s, .expiration = u"2026-12-18"_s, .strike = 250};
    ASSERT_TRUE(stores().positions.fakeBuy({.ticker = u"AAPL"_s,
                                            .contract = contract,
                                            .entryPrice = 1.5,
                                            .thesis = u"live"_s,
                                            .liveAccount = u"5WT00001"_s}));
    SyncAPI laptop(http, world.syncServer.baseUrl());
    // The laptop takes the lease before the desk has sent its trade, then puts an empty book on
    // the server. That gives two notices: no device manages the live trade, and the change never
    // reached the account.
    ASSERT_TRUE(await(laptop.forceLease(world.syncServer.issueToken(email, u"laptop"_s, u"Laptop"_s))).held);
    world.syncServer.putFile(email, PaperPositions::fileName,
                             SyncCrypto::seal("[]", PaperPositions::fileName, fileKey));
    ASSERT_TRUE(clock.advanceUntil([this] { return stores().sync.standingNotices().size() == 2; }, 10s));
    // Copied now, because the relaunch replaces the stores.
    const QStringList notices = stores().sync.standingNotices();

    relaunch();
    Driver& shown = open();
    clock.advance(1s);
    for (const QString& notice : notices)
        EXPECT_TRUE(shown.shows(notice)) << notice;
    shown.pointAt(shown.find<Button>("Dismiss"));
    EXPECT_THAT(shown.layoutFaults(), testing::IsEmpty());
    shown.screenshot("settings-sync-notices-1280");
    // A press too soon after the notices appear would be refused, so time passes and the pointer
    // moves before the click.
    clock.advance(2s);
    shown.nudge();
    shown.click("Dismiss");
    EXPECT_FALSE(shown.shows("No device manages") || shown.shows("never reached") || shown.shows("Dismiss"));
    // Dismissing the last notice removes the file, so the next launch has nothing to bring back.
    EXPECT_FALSE(QFile::exists(Storage(home.path()).path(SyncReplica::noticesFileName)));

    relaunch();
    Driver& again = open();
    clock.advance(1s);
    EXPECT_TRUE(stores().sync.standingNotices().isEmpty());
    EXPECT_FALSE(again.shows("No device manages") || again.shows("Dismiss"));
}

} // namespace
} // namespace corvantine
