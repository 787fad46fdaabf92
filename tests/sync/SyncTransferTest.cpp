#include "SyncRig.h"
#include "core/PrivateFiles.h"
#include "core/Text.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncFiles.h"

namespace corvantine {
namespace {

struct SyncTransfer : SyncRig {
    void SetUp() override { joinBoth(); }

    /// As though another device had uploaded it.
    void plant(const QString& name, const QByteArray& plaintext)
    {
        // The seal is valid for this name and key, so a planted file can be refused only for its
        // content, not for its encryption.
        server.putFile(SyncDevice::email, name, SyncCrypto::seal(plaintext, name, SyncDevice::fileKey));
    }
};

TEST_F(SyncTransfer, StateFlowsFromTheActiveDeviceAndSettingsFlowBothWays)
{
    desk->trade(u"one"_s);
    ASSERT_TRUE(laptop->account.set(&PaperAccount::Values::riskPerTradePct, 0.02));
    // The laptop is not the trading device, so this entry stays local: no upload of the journal is
    // expected below.
    ASSERT_TRUE(laptop->journal.add({.timestamp = clock.now()}));
    ASSERT_TRUE(laptop->keychain.set(Keychain::accessTokenKey, u"laptop only"_s));
    ASSERT_TRUE(laptop->keychain.set(Keychain::labelKey, u"shared"_s));
    clock.advance(10s);
    EXPECT_EQ(laptop->trades(), desk->trades());
    EXPECT_EQ(desk->account.values().riskPerTradePct, 0.02);
    EXPECT_EQ(desk->keychain.get(Keychain::labelKey), u"shared"_s);
    EXPECT_EQ(desk->keychain.get(Keychain::accessTokenKey), std::nullopt);
    EXPECT_TRUE(server.requests("PUT", PaperJournal::fileName).isEmpty());

    server.clearRequests();
    // What is already synced must be remembered across the restart: passes go on, as
    // lastSyncedAt() shows, yet no file is moved.
    laptop.restart();
    clock.advance(20s);
    EXPECT_TRUE(server.requests({}, u"/v1/files/"_s).isEmpty());
    EXPECT_EQ(laptop->sync.lastSyncedAt(), clock.now());
}

TEST_F(SyncTransfer, TheActiveDeviceNeverPullsStateAndItsCopyWins)
{
    plant(bookName, "[]");
    desk->trade(u"one"_s);
    // requests() does not tell the devices apart, so this check comes before the laptop's own
    // fetch, which is done by the fifth second.
    clock.advance(4s);
    EXPECT_TRUE(server.requests("GET", bookName).isEmpty());
    clock.advance(1s);
    EXPECT_EQ(laptop->trades(), QStringList{u"one"_s});
}

TEST_F(SyncTransfer, ADeclinedUploadIsSkippedAndTriedAgain)
{
    desk->settings.set(&ScannerSettings::Values::minScore, 61);
    desk->trade(u"one"_s);
    // Neither rule names a file, so the first two uploads are declined whichever they are, and
    // both files must still arrive within the 10 seconds.
    server.script({.method = "PUT", .reply = Reply{.status = 409}});
    server.script({.method = "PUT", .reply = Reply{.status = 423}});
    clock.advance(10s);
    EXPECT_EQ(desk->pauses, 0);
    EXPECT_EQ(laptop->settings.values().minScore, 61);
    EXPECT_EQ(laptop->trades(), QStringList{u"one"_s});
}

TEST_F(SyncTransfer, AnUploadWhoseReplyWasLostDoesNotRollTheBookBackEvenAcrossARestart)
{
    desk->trade(u"one"_s);
    // The server now holds the book with one trade, but the desk never hears so. It must know that
    // book as its own upload, or pulling it would drop the second trade.
    server.script({.method = "PUT", .target = bookName, .drop = true, .takesEffect = true, .delay = 2s});
    clock.advance(5s);
    desk->trade(u"two"_s);
    clock.advance(2s);
    desk.restart();
    clock.advance(5s);
    EXPECT_EQ(desk->trades(), (QStringList{u"one"_s, u"two"_s}));
    EXPECT_EQ(laptop->trades(), desk->trades());
    EXPECT_TRUE(desk.folders(conflicts).isEmpty());
}

TEST_F(SyncTransfer, AnUploadLostOnItsWayIsSetAsideWhenTheNewHoldersBookComes)
{
    desk->trade(u"synced"_s);
    clock.advance(5s);
    desk->trade(u"lost"_s);
    server.script({.method = "PUT", .target = bookName, .drop = true});
    // Stopping as soon as the failure shows lets the laptop take over before the desk has sent the
    // book again.
    ASSERT_TRUE(clock.advanceUntil([this] { return desk->sync.phase() == Phase::unreachable; }, 10s));
    ASSERT_TRUE(await(laptop->sync.takeOver()));
    clock.advance(20s);
    laptop->trade(u"new book"_s);
    clock.advance(15s);
    EXPECT_EQ(desk->trades(), (QStringList{u"synced"_s, u"new book"_s}));
    EXPECT_TRUE(desk.copies(conflicts, bookName).contains("lost"));
    EXPECT_THAT(errorOf(desk), HasText("paper-positions.json had changes that never reached your account."));
}

TEST_F(SyncTransfer, AnUnansweredUploadWhoseReturnTheDeviceMissedIsAnnouncedAsPerhapsNeverArrived)
{
    // Stored with only its reply lost, or lost on its way; the desk quits before its next pass. The first is the book's
    // first upload.
    const QList<std::pair<QString, bool>> uploads{{u"first"_s, true}, {u"stored"_s, true}, {u"lost"_s, false}};
    for (const auto& [thesis, stored] : uploads) {
        desk->trade(thesis);
        server.script({.method = "PUT", .target = bookName, .drop = true, .takesEffect = stored});
        ASSERT_TRUE(clock.advanceUntil([this] { return desk->sync.phase() == Phase::unreachable; }, 10s));
        desk.quit();
        clock.advance(5s);
        ASSERT_TRUE(await(laptop->sync.takeOver()));
        clock.advance(20s);
        // Two trades with time to sync between them move the account's book on twice, so the desk
        // does not come back to the direct successor of its own upload.
        laptop->trade(thesis + u" 1"_s);
        clock.advance(5s);
        laptop->trade(thesis + u" 2"_s);
        clock.advance(5s);
        desk.restart();
        clock.advance(5s);
        // A stored trade reached the laptop at its take-over and so is in the new book; a lost one
        // survives only in the copy.
        EXPECT_EQ(desk->trades().contains(thesis), stored);
        EXPECT_TRUE(desk.copies(conflicts, bookName).contains(thesis.toUtf8()));
        EXPECT_EQ(errorOf(desk), qformat("paper-positions.json had changes that may never have reached your account. "
                                         "They were kept in {}.",
                                         desk.folders(conflicts).last()));
        // Without this and the take-over below, the next round would start with an old notice and
        // the wrong trading device.
        desk->sync.dismissNotices(desk->sync.standingNotices());
        ASSERT_TRUE(await(desk->sync.takeOver()));
        clock.advance(25s);
        ASSERT_TRUE(desk->gate.allowsTrading());
    }
}

TEST_F(SyncTransfer, TradesThatWereNeverPushedAreBackedUpBeforeAPullReplacesThem)
{
    ASSERT_TRUE(await(laptop->sync.takeOver()));
    desk->trade(u"too late"_s);
    clock.advance(20s);
    laptop->trade(u"new book"_s);
    clock.advance(15s);
    EXPECT_EQ(desk->trades(), QStringList{u"new book"_s});
    EXPECT_TRUE(desk.copies(conflicts, bookName).contains("too late"));
    EXPECT_THAT(errorOf(desk), HasText("paper-positions.json had changes that never reached your account. They were "
                                       "kept in sync-conflict-"));

    laptop->trade(u"later"_s);
    clock.advance(10s);
    // The second pull replaces a book without local changes, so it adds no second folder.
    EXPECT_EQ(desk.folders(conflicts).size(), 1);
}

TEST_F(SyncTransfer, ALiveTradeThatTheNewBookLacksIsAnnouncedThoughTheBookHadReachedTheAccount)
{
    desk->trade(u"live"_s, u"5WT00001"_s);
    clock.advance(5s);
    ASSERT_EQ(laptop->trades(), QStringList{u"live"_s});
    ASSERT_TRUE(await(laptop->sync.takeOver()));
    clock.advance(20s);
    laptop->trade(u"paper"_s);
    clock.advance(10s);
    ASSERT_EQ(desk->trades(), (QStringList{u"live"_s, u"paper"_s}));
    EXPECT_EQ(errorOf(desk), QString());

    // The laptop deletes it, and so nothing watches its exits.
    ASSERT_TRUE(laptop->book.remove(laptop->book.positions().last().id));
    clock.advance(10s);
    ASSERT_EQ(desk->trades(), QStringList{u"paper"_s});
    const QString kept = desk.folders(conflicts).value(0);
    EXPECT_EQ(errorOf(desk),
              qformat("No device manages these live positions now: AAPL 2026-12-18 $250.00 CALL ×1. They were kept in "
                      "{}.",
                      kept));
    EXPECT_TRUE(desk->storage.read(kept + u'/' + bookName).value_or(QByteArray()).contains("5WT00001"));
}

TEST_F(SyncTransfer, ARefusedFileIsKeptAndReportedUntilItNextSyncs)
{
    plant(bookName, "from a newer version");
    clock.advance(20s);
    laptop.restart();
    clock.advance(5s);
    EXPECT_EQ(errorOf(laptop), u"paper-positions.json from the other device could not be read. Kept the local copy."_s);
    EXPECT_EQ(laptop.copies(conflicts, bookName + u".refused"_s), "from a newer version");
    // The trading desk does not fetch the book, so this one request is the laptop's: the refused
    // blob is not fetched again, even after a restart.
    EXPECT_EQ(server.requests("GET", bookName).size(), 1);

    desk->trade(u"one"_s);
    clock.advance(10s);
    EXPECT_EQ(errorOf(laptop), QString());
}

TEST_F(SyncTransfer, AnUnreadableVaultLeavesTheCredentialsAlone)
{
    ASSERT_TRUE(desk->keychain.set(Keychain::labelKey, u"mine"_s));
    // This is valid JSON, but its value is a number and not text.
    plant(SyncFiles::vault, R"({"tastytrade-label":1})");
    clock.advance(10s);
    EXPECT_EQ(errorOf(desk), u"Could not read synced credentials."_s);
    EXPECT_EQ(desk->keychain.get(Keychain::labelKey), u"mine"_s);
    EXPECT_TRUE(desk->gate.allowsTrading());
}

TEST_F(SyncTransfer, ATamperedOrMisplacedBlobFailsThePassAndChangesNothing)
{
    desk->trade(u"one"_s);
    clock.advance(5s);
    // Sealed with the right key but for the journal's name. If the name were not part of the seal,
    // this would open as an empty book and wipe out the trade.
    const QString emptyJournal = SyncCrypto::seal("[]", PaperJournal::fileName, SyncDevice::fileKey);
    for (const QString& blob : {emptyJournal, u"not base64"_s}) {
        server.putFile(SyncDevice::email, bookName, blob);
        clock.advance(5s);
        EXPECT_EQ(laptop->sync.phase(), Phase::unreachable);
        EXPECT_THAT(errorOf(laptop), HasText("damaged"));
        EXPECT_EQ(laptop->trades(), QStringList{u"one"_s});
    }
}

TEST_F(SyncTransfer, ABookThatCannotBeWrittenIsNotTakenForSyncedAndHoldsOffTrading)
{
    desk->trade(u"one"_s);
    const QString draft = laptop->storage.path(u".paper-positions.json.saving"_s);
    // A folder in the place of the draft file makes saving the book fail until it is removed
    // below.
    ASSERT_TRUE(PrivateFiles::makeFolder(draft));
    clock.advance(5s);
    ASSERT_TRUE(await(laptop->sync.takeOver()));
    clock.advance(30s);
    EXPECT_THAT(errorOf(laptop), HasText("Could not save paper-positions.json"));
    EXPECT_FALSE(laptop->gate.allowsTrading());

    QDir().rmdir(draft);
    clock.advance(5s);
    EXPECT_TRUE(laptop->gate.allowsTrading());
    EXPECT_EQ(laptop->storage.read(bookName), desk->storage.read(bookName));
}

} // namespace
} // namespace corvantine
