#include "SyncRig.h"
#include "core/PrivateFiles.h"
#include "core/Text.h"

namespace corvantine {
namespace {

struct SyncAccount : SyncRig {
};

TEST_F(SyncAccount, ASecondDeviceTakesOnTheAccountWhileTheServerLearnsNothing)
{
    desk->trade(u"desk trade"_s);
    desk->settings.set(&ScannerSettings::Values::minScore, 61);
    ASSERT_TRUE(desk->keychain.set(Keychain::refreshTokenKey, u"broker secret"_s));
    // The creation is kept as a task and not awaited, so that the sign-in below meets an operation
    // under way. That sign-in must be refused without disturbing the creation.
    const Task<Outcome> creation = desk->sync.createAccount(email, password);
    EXPECT_TRUE(desk->sync.isWorking());
    EXPECT_FALSE(await(desk->sync.signIn(email, password)));
    ManualClock::settle();
    EXPECT_EQ(desk->sync.phase(), Phase::active);
    // A new account takes over the desk's own records, so trading never pauses and there is
    // nothing to back up.
    EXPECT_EQ(desk->pauses, 0);
    EXPECT_TRUE(desk.folders(signInBackups).isEmpty());
    EXPECT_EQ(modeOf(desk->storage.path(SyncSession::fileName)), 0600U);

    laptop->trade(u"laptop trade"_s);
    // A wrong password must be refused before anything on the device changes: the gate stays open
    // and no backup folder appears.
    EXPECT_EQ(await(laptop->sync.signIn(email, u"wrong"_s)).error(), u"Wrong email or password."_s);
    EXPECT_TRUE(laptop->gate.allowsTrading());
    EXPECT_TRUE(laptop.folders(signInBackups).isEmpty());

    ASSERT_TRUE(await(laptop->sync.signIn(email, password)));
    // The desk still holds the lease, so the laptop gets the account's records but may only look
    // at them. Its own trade is displaced by the desk's.
    EXPECT_FALSE(laptop->gate.allowsTrading());
    EXPECT_EQ(laptop->sync.email(), email);
    EXPECT_EQ(laptop->sync.phase(), Phase::viewOnly);
    EXPECT_EQ(laptop->sync.activeDevice(), u"Desk"_s);
    EXPECT_EQ(laptop->trades(), QStringList{u"desk trade"_s});
    EXPECT_EQ(laptop->settings.values().minScore, 61);
    EXPECT_EQ(laptop->keychain.get(Keychain::refreshTokenKey), u"broker secret"_s);
    EXPECT_EQ(laptop->vaults, 1);
    EXPECT_TRUE(laptop.copies(signInBackups, bookName).contains("laptop trade"));
    // What a sign-in displaces goes into a sign-in backup. The conflict folders are for changes
    // that lose out while a device is signed in.
    EXPECT_TRUE(laptop.folders(conflicts).isEmpty());
    EXPECT_EQ(errorOf(laptop), qformat("paper-positions.json had changes that never reached your account. They were "
                                       "kept in {}.",
                                       laptop.folders(signInBackups).value(0)));

    const SyncSession session = SyncSession::load(desk->storage).value();
    for (const auto& request : server.requests()) {
        // Looks at each request as it was sent and also with its blob decoded from Base64, so that
        // a secret which was merely encoded, and not encrypted, is found too.
        const QByteArray seen = request.body + QByteArray::fromBase64(request.json()[u"blob"].toString().toLatin1());
        for (const QString& secret : {password, session.encKeyHex, u"broker secret"_s, u"desk trade"_s, u"minScore"_s})
            EXPECT_FALSE(seen.contains(secret.toUtf8())) << request.target;
    }
}

TEST_F(SyncAccount, SigningInAgainPullsTheAccountsBookInsteadOfPushingOverIt)
{
    ASSERT_TRUE(await(desk->sync.createAccount(email, password)));
    ASSERT_TRUE(await(laptop->sync.signIn(email, password)));
    desk->trade(u"first"_s);
    clock.advance(10s);

    // The desk learns of the revoked token in its next pass. It must then sign itself out, which
    // removes the session file and closes the gate.
    server.revoke(desk.token());
    clock.advance(5s);
    EXPECT_EQ(errorOf(desk), u"Signed out by the server. Sign in again."_s);
    EXPECT_EQ(desk->sync.phase(), Phase::signedOut);
    // One negation covers all three: no email, no trading and no session file.
    EXPECT_FALSE(desk->sync.email() || desk->gate.allowsTrading() || SyncSession::exists(desk->storage));

    ASSERT_TRUE(await(laptop->sync.takeOver()));
    clock.advance(20s);
    laptop->trade(u"second"_s);
    clock.advance(5s);
    // The laptop gives up its session, and the 20 s after it let its lease lapse. That is why the
    // desk may trade as soon as it has signed in below.
    await(laptop->sync.signOut());
    clock.advance(20s);

    ASSERT_TRUE(await(desk->sync.signIn(email, password)));
    EXPECT_TRUE(desk->gate.allowsTrading());
    EXPECT_EQ(desk->trades(), (QStringList{u"first"_s, u"second"_s}));
    // The desk's older book had reached the account before the token was revoked, so replacing it
    // loses nothing and no notice is due.
    EXPECT_EQ(errorOf(desk), QString());
}

TEST_F(SyncAccount, SigningInAgainSaysNothingOfABookThatIsOnlyOlderThanTheAccounts)
{
    ASSERT_TRUE(await(desk->sync.createAccount(email, password)));
    desk->trade(u"first"_s);
    clock.advance(5s);
    ASSERT_TRUE(await(laptop->sync.signIn(email, password)));
    // Fetched before the sign-out, to check below that the file which outlives the session does
    // not contain it.
    const QString token = laptop.token();
    await(laptop->sync.signOut());
    // The sign-out removes the replica's file but leaves a smaller record of what was last synced.
    // The next sign-in compares the device's book with it.
    EXPECT_FALSE(QFile::exists(laptop->storage.path(SyncReplica::fileName)));
    const QString kept = laptop->storage.path(SyncReplica::lastSessionFileName);
    EXPECT_EQ(modeOf(kept), 0600U);
    for (const QString& secret : {token, u"first"_s})
        EXPECT_FALSE(PrivateFiles::read(kept).value_or(QByteArray()).contains(secret.toUtf8()));
    // After the relaunch nothing is left in memory, so the quiet sign-in below rests on the kept
    // record alone.
    laptop.restart();
    desk->trade(u"second"_s);
    clock.advance(5s);

    ASSERT_TRUE(await(laptop->sync.signIn(email, password)));
    EXPECT_EQ(laptop->trades(), (QStringList{u"first"_s, u"second"_s}));
    EXPECT_EQ(errorOf(laptop), QString());

    // The device that traded, once all it did had reached the account.
    await(desk->sync.signOut());
    desk.restart();
    ASSERT_TRUE(await(laptop->sync.takeOver()));
    clock.advance(20s);
    laptop->trade(u"third"_s);
    clock.advance(5s);
    ASSERT_TRUE(await(desk->sync.signIn(email, password)));
    EXPECT_EQ(desk->trades(), (QStringList{u"first"_s, u"second"_s, u"third"_s}));
    EXPECT_EQ(errorOf(desk), QString());
}

TEST_F(SyncAccount, AnotherAccountsSessionKeepsWhatThisDeviceSyncedWithTheFirst)
{
    const QString otherEmail = u"partner@example.com"_s;
    ASSERT_TRUE(await(desk->sync.createAccount(email, password)));
    desk->trade(u"first"_s);
    clock.advance(5s);
    ASSERT_TRUE(await(laptop->sync.signIn(email, password)));
    await(desk->sync.signOut());

    // As an earlier version kept it, for one account.
    const QString kept = desk->storage.path(SyncReplica::lastSessionFileName);
    const QJsonObject written = QJsonDocument::fromJson(PrivateFiles::read(kept).value()).object();
    EXPECT_EQ(written.keys(), (QStringList{u"account"_s, u"hashes"_s}));
    ASSERT_TRUE(desk->storage.write(
        SyncReplica::lastSessionFileName,
        QJsonDocument(QJsonObject{{u"hashes"_s, written[u"hashes"_s]}, {u"account"_s, written[u"account"_s]}})
            .toJson()));
    desk.restart();

    // A short session of an account that has no trading state.
    SyncDevice partner{clock, server, u"Partner"_s};
    ASSERT_TRUE(await(partner->sync.createAccount(otherEmail, password)));
    ASSERT_TRUE(await(desk->sync.signIn(otherEmail, password)));
    clock.advance(5s);
    // The partner's account has no book to download, so the desk keeps its own.
    EXPECT_EQ(desk->trades(), QStringList{u"first"_s});
    await(desk->sync.signOut());
    EXPECT_EQ(modeOf(kept), 0600U);
    desk.restart();

    // The first account moves on while the desk is away. The desk's book is then older than the
    // account's but holds nothing that the account lacks.
    ASSERT_TRUE(await(laptop->sync.takeOver()));
    clock.advance(20s);
    laptop->trade(u"second"_s);
    clock.advance(5s);
    ASSERT_TRUE(await(desk->sync.signIn(email, password)));
    EXPECT_EQ(desk->trades(), (QStringList{u"first"_s, u"second"_s}));
    // An empty error shows that the record of the first account outlived the session of the other
    // one.
    EXPECT_EQ(errorOf(desk), QString());
}

TEST_F(SyncAccount, AnUploadWhoseReplyWasLostMayHaveReachedTheAccount)
{
    ASSERT_TRUE(await(desk->sync.createAccount(email, password)));
    ASSERT_TRUE(await(laptop->sync.signIn(email, password)));
    desk->trade(u"first"_s);
    // The server stores the upload and then drops the connection. To the desk this looks the same
    // as an upload that never arrived.
    server.script({.method = "PUT", .target = bookName, .drop = true, .takesEffect = true});
    ASSERT_TRUE(clock.advanceUntil([this] { return desk->sync.phase() == Phase::unreachable; }, 10s));
    await(desk->sync.signOut());
    desk.restart();

    clock.advance(5s);
    // The laptop has the trade, which proves that the upload was stored.
    ASSERT_EQ(laptop->trades(), QStringList{u"first"_s});
    ASSERT_TRUE(await(laptop->sync.takeOver()));
    clock.advance(20s);
    laptop->trade(u"second"_s);
    clock.advance(5s);
    ASSERT_TRUE(await(desk->sync.signIn(email, password)));
    EXPECT_EQ(desk->trades(), (QStringList{u"first"_s, u"second"_s}));
    EXPECT_EQ(errorOf(desk), QString());
    // The backup is made even though no notice is given, so the displaced book can still be found.
    EXPECT_TRUE(desk.copies(signInBackups, bookName).contains("first"));
}

/// An upload of the book whose reply never came, which this device cannot tell by itself from one that never arrived;
/// what the account got from other devices since, and what came between the sign-out and the sign-in again. As
/// docs/sync.md says: a download that is not later than the version after the upload's tells that it never arrived,
/// and so does a later book that lacks one of its trades.
struct UnansweredUpload {
    // Also the name of the test, so it may hold only letters and digits and must be unique in the
    // list.
    std::string name;
    /// The server stored it, and only its reply was lost.
    bool stored;
    /// The book had reached the account before, so that the upload was not its first.
    bool syncedBefore;
    // Each of them raises the version of the account's book by one, which decides how sure the
    // notice can be.
    int laptopUploads;
    // The unanswered trade belongs to a live account, which adds a second notice if the trade is
    // set aside.
    bool live;
    /// From the failed pass to the sign-out, within the 5 s to the next pass.
    Duration gap;
    // Restarts the desk after its sign-out, so that only what it wrote to its files is left to
    // judge by.
    bool relaunch;
    // The desk signs in to a second account and out again before it returns to the first.
    bool otherAccountBetween;
    /// The words of the notice, or nothing.
    const char* notice;

    // Without this, GoogleTest would print the bytes of the struct.
    friend void PrintTo(const UnansweredUpload& upload, std::ostream* out) { *out << upload.name; }
};

struct SyncAccountAfterAnUnansweredUpload : SyncAccount, testing::WithParamInterface<UnansweredUpload> {
};

// The list `account` follows what the server should hold: a thesis is added only if its upload is
// stored. Both the laptop's book before the take-over and the desk's book after the sign-in are
// held against it.
TEST_P(SyncAccountAfterAnUnansweredUpload, SigningInAgainAnnouncesTheTradeThatItSetsAsideOnlyIfTheAccountLacksIt)
{
    const auto& [name, stored, syncedBefore, laptopUploads, live, gap, relaunch, otherAccountBetween, notice] =
        GetParam();
    const QString otherEmail = u"partner@example.com"_s;
    std::optional<SyncDevice> partner;
    if (otherAccountBetween) {
        partner.emplace(clock, server, u"Partner"_s);
        ASSERT_TRUE(await((*partner)->sync.createAccount(otherEmail, password)));
    }
    ASSERT_TRUE(await(desk->sync.createAccount(email, password)));
    QStringList account;
    if (syncedBefore) {
        desk->trade(u"synced"_s);
        account.append(u"synced"_s);
        clock.advance(5s);
    }
    ASSERT_TRUE(await(laptop->sync.signIn(email, password)));
    desk->trade(u"unanswered"_s, live ? std::optional(u"5WT00001"_s) : std::nullopt);
    if (stored)
        account.append(u"unanswered"_s);
    server.script({.method = "PUT", .target = bookName, .drop = true, .takesEffect = stored});
    ASSERT_TRUE(clock.advanceUntil([this] { return desk->sync.phase() == Phase::unreachable; }, 10s));
    // The gap stays under 5 s, since the next pass would send the upload again and get an answer.
    clock.advance(gap);
    await(desk->sync.signOut());
    // The version that the lost upload was built on. If the book stood at version 4 and the upload
    // was stored, the server now shows 5, and taking 1 off gives 4 again; if it was lost, the
    // server still shows 4.
    const qint64 sentOn = server.file(email, bookName).version - (stored ? 1 : 0);
    if (relaunch)
        desk.restart();
    if (otherAccountBetween) {
        clock.advance(1s);
        ASSERT_TRUE(await(desk->sync.signIn(otherEmail, password)));
        clock.advance(5s);
        await(desk->sync.signOut());
        if (relaunch)
            desk.restart();
    }

    clock.advance(5s);
    ASSERT_EQ(laptop->trades(), account);
    if (laptopUploads > 0) {
        ASSERT_TRUE(await(laptop->sync.takeOver()));
        clock.advance(20s);
        for (int upload = 0; upload < laptopUploads; ++upload) {
            laptop->trade(qformat("laptop's {}", upload));
            account.append(qformat("laptop's {}", upload));
            clock.advance(5s);
        }
    }
    // Makes sure that each of the laptop's trades went up as an upload of its own. Two trades sent
    // in one pass would raise the version by one only, and the row would test another case than
    // its name says.
    ASSERT_EQ(server.file(email, bookName).version, sentOn + (stored ? 1 : 0) + laptopUploads);
    clock.advance(1s);
    ASSERT_TRUE(await(desk->sync.signIn(email, password)));
    EXPECT_EQ(desk->trades(), account);
    // The sign-in to the other account may have left a folder as well, so the last one is taken.
    const QString backup = desk.folders(signInBackups).last();
    QStringList notices;
    // The notice of live positions stands first. Both notices name the same folder, as one sign-in
    // makes one backup.
    if (notice && live) {
        notices.append(qformat(
            "No device manages these live positions now: AAPL 2026-12-18 $250.00 CALL ×1. They were kept in {}.",
            backup));
    }
    if (notice)
        notices.append(
            qformat("paper-positions.json had changes that {} your account. They were kept in {}.", notice, backup));
    EXPECT_EQ(errorOf(desk), notices.join(u'\n'));
    // The backup must hold the trade in every row, including those where the account has it and
    // nothing is announced.
    EXPECT_TRUE(desk.copies(signInBackups, bookName).contains("unanswered"));
    EXPECT_TRUE(desk.folders(conflicts).isEmpty());
}

// An upload built on version 4 would have made version 5. If the account is at 4 or 5 and lacks
// the trade, it never arrived. At 6 or later, another device may have written over it, so the
// notice can only say that it may not have arrived.
constexpr auto never = "never reached";
constexpr auto mayNever = "may never have reached";

// After the name come stored, syncedBefore, laptopUploads, live, gap, relaunch and
// otherAccountBetween, in the struct's order, and then the expected words. A stored upload expects
// nullptr, which means no notice.
INSTANTIATE_TEST_SUITE_P(
    , SyncAccountAfterAnUnansweredUpload,
    testing::Values(
        UnansweredUpload{"LostAndNothingSince", false, true, 0, false, 0s, true, false, never},
        UnansweredUpload{"LostAndOneUploadOfAnotherDevice", false, true, 1, false, 0s, true, false, never},
        UnansweredUpload{"LostAsTheFirstUploadOfTheBook", false, false, 1, false, 0s, true, false, never},
        UnansweredUpload{"LostAndTwoUploadsSince", false, true, 2, false, 0s, false, false, mayNever},
        UnansweredUpload{"LostAndThreeUploadsAfterARelaunch", false, true, 3, false, 4s, true, false, mayNever},
        UnansweredUpload{"LostLiveAndTwoUploads", false, true, 2, true, 1s, false, false, mayNever},
        UnansweredUpload{"LostLiveAsTheFirstAndThreeUploads", false, false, 3, true, 4s, true, false, mayNever},
        UnansweredUpload{"LostAndAnotherAccountBetween", false, true, 2, false, 1s, false, true, mayNever},
        UnansweredUpload{"LostAndAnotherAccountAndARelaunchBetween", false, true, 3, true, 0s, true, true, mayNever},
        UnansweredUpload{"StoredAndNothingSince", true, true, 0, false, 0s, false, false, nullptr},
        UnansweredUpload{"StoredAndOneUploadAfterARelaunch", true, false, 1, false, 4s, true, false, nullptr},
        UnansweredUpload{"StoredLiveAndThreeUploads", true, true, 3, true, 1s, true, false, nullptr},
        UnansweredUpload{"StoredAndAnotherAccountBetween", true, true, 2, false, 0s, true, true, nullptr}),
    [](const auto& info) { return info.param.name; });

// All six rounds run on the same two devices. Each round must therefore end with the desk trading
// again and without standing notices, or the next one would start from a wrong state.
TEST_F(SyncAccount, ASaleScaleInOrJournalEntryWhoseUploadWentUnansweredIsAnnouncedOnlyIfTheAccountLacksIt)
{
    struct Case {
        // The file that the change is written to, and so the upload whose reply is dropped.
        QString file;
        std::function<void(SyncedDesk&)> change;
    };
    const auto sale = [](SyncedDesk& device) {
        ASSERT_TRUE(device.book.fakeSell(device.book.positions().first().id, 2, std::nullopt, u"sold"_s));
    };
    const auto scaleIn = [](SyncedDesk& device) {
        ASSERT_TRUE(device.book.topUp(device.book.positions().first().contractSymbol, 1, 1.6, u"scale-in"_s));
    };
    const auto journalEntry = [](SyncedDesk& device) {
        ASSERT_TRUE(device.journal.add({.timestamp = device.clock.now()}));
    };
    const QList<Case> cases{{bookName, sale}, {bookName, scaleIn}, {PaperJournal::fileName, journalEntry}};
    ASSERT_TRUE(await(desk->sync.createAccount(email, password)));
    ASSERT_TRUE(await(laptop->sync.signIn(email, password)));
    for (const auto& [file, change] : cases) {
        for (const bool stored : {true, false}) {
            desk->trade(u"held"_s);
            clock.advance(5s);
            change(*desk.operator->());
            server.script({.method = "PUT", .target = file, .drop = true, .takesEffect = stored});
            ASSERT_TRUE(clock.advanceUntil([this] { return desk->sync.phase() == Phase::unreachable; }, 10s));
            // Taken after the failed pass and before the sign-in replaces the file, as these bytes
            // must turn up in the backup.
            const QByteArray unanswered = desk->storage.read(file).value();
            await(desk->sync.signOut());
            clock.advance(5s);
            ASSERT_TRUE(await(laptop->sync.takeOver()));
            clock.advance(20s);
            // Each upload touches the journal and the book, so whichever file is under test moves
            // on by two versions. That is past the point where a version alone can show that the
            // upload was lost.
            for (int upload = 0; upload < 2; ++upload) {
                journalEntry(*laptop.operator->());
                laptop->trade(u"laptop's"_s);
                clock.advance(5s);
            }
            ASSERT_TRUE(await(desk->sync.signIn(email, password)));
            EXPECT_EQ(desk->storage.read(file), laptop->storage.read(file));
            // A count of exactly one means that the bytes were backed up, and that no other
            // sign-in so far has kept the same ones.
            EXPECT_EQ(desk.copies(signInBackups, file).count(unanswered), 1);
            // The log of a sale was not even sent, as the pass failed before it.
            const QStringList notices = desk->sync.setAsideNotices().filter(file + u" had"_s);
            EXPECT_EQ(notices, stored ? QStringList()
                                      : QStringList{qformat("{} had changes that may never have reached your account. "
                                                            "They were kept in {}.",
                                                            file, desk.folders(signInBackups).last())});

            // The notices outlive a sign-out, so without this those of one round would be found in
            // the next.
            desk->sync.dismissNotices(desk->sync.standingNotices());
            ASSERT_TRUE(await(desk->sync.takeOver()));
            // Waits until the desk has taken over, since the next round begins with a trade on the
            // desk.
            clock.advance(25s);
            ASSERT_TRUE(desk->gate.allowsTrading());
        }
    }
}

/// A removal or a setting of the trader's, of a position or of a journal idea, whose upload was lost on its way or only
/// its reply was; then a sign-out, and another device that trades and saves ideas meanwhile. A removal makes the file
/// smaller and a setting leaves it as large, so no record tells whether the upload arrived: only the account's copy
/// does, by showing the change.
struct EditUnanswered {
    // Decides which record is changed, and through RecordEdit::fileOf() also which file's upload
    // fails.
    RecordEdit::Kind kind;
    int laptopUploads;
    bool stored;

    friend void PrintTo(const EditUnanswered& edit, std::ostream* out)
    {
        *out << toText(edit.kind).toStdString() << ' ' << edit.laptopUploads << (edit.stored ? " stored" : " lost");
    }
};

struct SyncAccountAfterAnEditUnanswered : SyncAccount, testing::WithParamInterface<EditUnanswered> {
};

// Makes one edit on the desk, loses the upload or its reply, lets the laptop go on from the
// account's copy, and signs the desk in again. The edit must then show if and only if the server
// stored it, and a notice must appear in just the other case.
TEST_P(SyncAccountAfterAnEditUnanswered, SigningInAgainAnnouncesTheEditThatTheAccountsBookDoesNotShow)
{
    using Kind = RecordEdit::Kind;
    const auto& [kind, laptopUploads, stored] = GetParam();
    const QString& file = RecordEdit::fileOf(kind);
    // The rows with three uploads also relaunch the desk, so they rest on the edits that were
    // saved to a file, and the others on those still in memory.
    const bool relaunch = laptopUploads == 3;
    ASSERT_TRUE(await(desk->sync.createAccount(email, password)));
    // There are two positions and two ideas, so a removal leaves a neighbour behind and the file
    // does not become empty.
    desk->trade(u"other"_s);
    desk->trade(u"edited"_s, u"5WT00001"_s);
    ASSERT_TRUE(desk->journal.add({.timestamp = clock.now()}));
    ASSERT_TRUE(desk->journal.add({.timestamp = clock.now()}));
    const QUuid id = desk->book.positions().first().id;
    PaperJournalEntry idea = desk->journal.entries().first();
    clock.advance(5s);
    ASSERT_TRUE(await(laptop->sync.signIn(email, password)));
    ASSERT_EQ(laptop->trades(), (QStringList{u"other"_s, u"edited"_s}));
    ASSERT_EQ(laptop->journal.entries(), desk->journal.entries());

    // Changes only this copy. It reaches the journal through update(), in the last branch below.
    idea.notes = u"Waited for the open"_s;
    // Only the branch of this row's kind is evaluated, so exactly one edit is made.
    const Outcome edited = kind == Kind::removal       ? desk->book.remove(id)
                           : kind == Kind::autoManage  ? desk->book.setAutoManage(id, true)
                           : kind == Kind::strategy    ? desk->book.setStrategy(id, ManageStrategy::runner)
                           : kind == Kind::ideaRemoval ? desk->journal.remove(idea.id)
                                                       : desk->journal.update(idea);
    ASSERT_TRUE(edited);
    const QByteArray mine = desk->storage.read(file).value();
    server.script({.method = "PUT", .target = file, .drop = true, .takesEffect = stored});
    ASSERT_TRUE(clock.advanceUntil([this] { return desk->sync.phase() == Phase::unreachable; }, 10s));
    clock.advance(relaunch ? 4s : 1s);
    await(desk->sync.signOut());
    if (relaunch)
        desk.restart();

    clock.advance(5s);
    ASSERT_TRUE(await(laptop->sync.takeOver()));
    clock.advance(20s);
    // Starts from what the laptop has by now, as a stored removal has already taken a trade out of
    // the account's book.
    QStringList account = laptop->trades();
    for (int upload = 0; upload < laptopUploads; ++upload) {
        laptop->trade(qformat("laptop's {}", upload));
        account.append(qformat("laptop's {}", upload));
        ASSERT_TRUE(laptop->journal.add({.timestamp = clock.now()}));
        clock.advance(5s);
    }
    clock.advance(1s);
    ASSERT_TRUE(await(desk->sync.signIn(email, password)));
    EXPECT_EQ(desk->trades(), account);
    EXPECT_EQ(desk->journal.entries().size(), laptop->journal.entries().size());
    const auto position = desk->book.find(id);
    const auto ideaNow = std::ranges::find(desk->journal.entries(), idea.id, &PaperJournalEntry::id);
    const bool ideaThere = ideaNow != desk->journal.entries().end();
    // Asks whether the desk's records, now the account's, show the edit. The tests for existence
    // come first, so that a missing position or idea is not read.
    const bool shown = kind == Kind::removal       ? !position
                       : kind == Kind::autoManage  ? position && position->isAutoManaged()
                       : kind == Kind::strategy    ? position && position->strategy() == ManageStrategy::runner
                       : kind == Kind::ideaRemoval ? !ideaThere
                                                   : ideaThere && *ideaNow == idea;
    EXPECT_EQ(shown, stored);
    const QString backup = desk.folders(signInBackups).last();
    // The file in the backup must be byte for byte the one that the desk had after its edit.
    EXPECT_EQ(desk->storage.read(backup + u'/' + file), mine);
    // With one upload since, the version still proves the loss. With two or three it does not, and
    // the wording is weaker.
    const char* notice = stored ? nullptr : laptopUploads == 1 ? "never reached" : "may never have reached";
    EXPECT_EQ(errorOf(desk),
              notice ? qformat("{} had changes that {} your account. They were kept in {}.", file, notice, backup)
                     : QString());
    // The sign-in has settled what became of the edit, stored or not, so it need not be remembered
    // any longer.
    EXPECT_FALSE(QFile::exists(desk->storage.path(SyncReplica::editsFileName)));
}

// Gives six rows for each kind of edit: three counts of uploads, each with the edit stored and
// lost.
std::vector<EditUnanswered> everyEditUnanswered()
{
    std::vector<EditUnanswered> rows;
    for (const auto kind : allCases<RecordEdit::Kind>()) {
        for (const int uploads : {1, 2, 3}) {
            for (const bool stored : {false, true})
                rows.push_back({kind, uploads, stored});
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(, SyncAccountAfterAnEditUnanswered, testing::ValuesIn(everyEditUnanswered()),
                         [](const auto& info) {
                             // Joins the three parameters into a name that ends, for example, in
                             // "After2UploadsLost". GoogleTest needs the names to be unique.
                             return qformat("{}After{}Uploads{}", toText(info.param.kind), info.param.laptopUploads,
                                            info.param.stored ? "Stored" : "Lost")
                                 .toStdString();
                         });

/// An edit whose upload was lost, and then another device that sets the same record: to a third setting, which is a
/// later change of its own whether or not the edit arrived, or back to one that the record had before, which only a
/// copy that lacks the edit shows.
TEST_F(SyncAccount, AnEditIsAnnouncedOnlyWhileTheAccountShowsTheRecordAsItWasBefore)
{
    struct Case {
        const char* what;
        /// On the desk, between two passes, and the upload lost.
        QList<ManageStrategy> desk;
        /// On the laptop afterwards, if any.
        std::optional<ManageStrategy> laptop;
        bool announced;
    };
    // The record starts as shortDTE. In the first case the account ends at scalper, which the
    // record never had on the desk, so it counts as a later choice. In the others it ends at
    // shortDTE or at runner, which the record had before an edit, so the edit may be missing and
    // is announced.
    const QList<Case> cases{
        {"a third setting", {ManageStrategy::runner}, ManageStrategy::scalper, false},
        {"the setting before", {ManageStrategy::runner}, std::nullopt, true},
        {"the setting before the first of two edits",
         {ManageStrategy::runner, ManageStrategy::swing},
         std::nullopt,
         true},
        {"the setting between two edits",
         {ManageStrategy::runner, ManageStrategy::swing},
         ManageStrategy::runner,
         true},
    };
    int account = 0;
    for (const auto& [what, onDesk, onLaptop, announced] : cases) {
        SCOPED_TRACE(what);
        // Each case has an account and two devices of its own, so nothing is left over from the
        // case before.
        const QString accountEmail = qformat("trader{}@example.com", ++account);
        SyncDevice here{clock, server, u"Here"_s};
        SyncDevice there{clock, server, u"There"_s};
        ASSERT_TRUE(await(here->sync.createAccount(accountEmail, password)));
        here->trade(u"edited"_s);
        const QUuid id = here->book.positions().first().id;
        clock.advance(5s);
        ASSERT_TRUE(await(there->sync.signIn(accountEmail, password)));
        // No time passes between the edits, so one upload carries them all and its loss takes them
        // all.
        for (const ManageStrategy strategy : onDesk)
            ASSERT_TRUE(here->book.setStrategy(id, strategy));
        // Without takesEffect the server is not told to store the upload, so this one is lost
        // altogether.
        server.script({.method = "PUT", .target = bookName, .drop = true});
        ASSERT_TRUE(clock.advanceUntil([&here] { return here->sync.phase() == Phase::unreachable; }, 10s));
        clock.advance(1s);
        await(here->sync.signOut());
        here.restart();
        ASSERT_TRUE(await(there->sync.takeOver()));
        clock.advance(20s);
        if (onLaptop)
            ASSERT_TRUE(there->book.setStrategy(id, *onLaptop));
        // This trade and the next go up in passes of their own. The two uploads move the version
        // on so far that only the setting itself can tell whether the edit arrived.
        there->trade(u"laptop's"_s);
        clock.advance(5s);
        there->trade(u"laptop's again"_s);
        clock.advance(5s);
        ASSERT_TRUE(await(here->sync.signIn(accountEmail, password)));
        // If the laptop left the record alone, the account still has the strategy from before the
        // desk's edits.
        EXPECT_EQ(here->book.find(id)->strategy(), onLaptop.value_or(ManageStrategy::shortDTE));
        EXPECT_EQ(errorOf(here), announced ? qformat("paper-positions.json had changes that may never have reached "
                                                     "your account. They were kept in {}.",
                                                     here.folders(signInBackups).last())
                                           : QString());
        EXPECT_FALSE(QFile::exists(here->storage.path(SyncReplica::editsFileName)));
    }
}

TEST_F(SyncAccount, AnEditIsRememberedUntilAnAnsweredUploadCarriesItAndAFileOfThemThatCannotBeReadIsSaid)
{
    const QString file = desk->storage.path(SyncReplica::editsFileName);
    desk->trade(u"signed out"_s);
    ASSERT_TRUE(desk->book.setAutoManage(desk->book.positions().first().id, true));
    // An edit made while signed out belongs to no account, so there is nothing to wait for and no
    // file.
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_TRUE(await(desk->sync.createAccount(email, password)));
    desk->trade(u"held"_s);
    clock.advance(5s);
    // The file must exist as soon as the edit is made, before any pass, and must go once the
    // upload has been answered.
    ASSERT_TRUE(desk->book.setAutoManage(desk->book.positions().first().id, true));
    EXPECT_EQ(modeOf(file), 0600U);
    clock.advance(5s);
    EXPECT_FALSE(QFile::exists(file));

    ASSERT_TRUE(desk->book.remove(desk->book.positions().first().id));
    server.script({.method = "PUT", .target = bookName, .drop = true});
    ASSERT_TRUE(clock.advanceUntil([this] { return desk->sync.phase() == Phase::unreachable; }, 10s));
    await(desk->sync.signOut());
    const QByteArray kept = PrivateFiles::read(file).value();
    // Cutting off the last three bytes leaves JSON that does not parse.
    ASSERT_TRUE(PrivateFiles::write(file, kept.left(kept.size() - 3)));
    desk.restart();
    const QStringList said{u"Changes to positions and journal ideas that may never have reached your account could not "
                           u"be read. Their file was set aside as sync-position-edits.json.unreadable-1."_s};
    EXPECT_EQ(desk->sync.standingNotices(), said);
    EXPECT_EQ(PrivateFiles::read(file + u".unreadable-1"_s), kept.left(kept.size() - 3));
    // The second relaunch finds no damaged file any more, yet must still show the notice, and show
    // it once.
    desk.restart();
    EXPECT_EQ(desk->sync.standingNotices(), said);
}

/// A file of an earlier version kept every edit: of each record, the latest of each kind is enough, and a removal ends
/// the others. Of those, the newest stay, and the card counts the rest.
TEST_F(SyncAccount, TheRememberedEditsAreBoundedAndTheCardSaysHowManyWereDropped)
{
    using Kind = RecordEdit::Kind;
    const QString file = desk->storage.path(SyncReplica::editsFileName);
    const std::optional<QString> account = u"an account"_s;
    constexpr qsizetype dropped = 13;
    QList<RecordEdit> edits;
    // Adds maxRememberedEdits + 10 removals. Of the seven entries after them, three are superseded
    // by later ones, and one repeats the first removal, which then no longer counts at its old
    // place. That leaves maxRememberedEdits + 13 edits, so 13 are dropped.
    for (qsizetype index = 0; index < SyncReplica::maxRememberedEdits + dropped - 3; ++index)
        edits.append({.id = QUuid::createUuid(), .kind = Kind::removal, .account = account});
    const QUuid edited = QUuid::createUuid();
    const QUuid removed = QUuid::createUuid();
    const QList<RecordEdit> newest{
        {.id = edited, .kind = Kind::autoManage, .setting = u"on"_s, .account = account},
        {.id = edited, .kind = Kind::strategy, .setting = u"Runner - - - - - -"_s, .account = account},
        {.id = removed, .kind = Kind::removal, .account = account},
    };
    // The "off" gives way to the later "on", and the two edits of the removed record give way to
    // its removal. The remaining four are the ones expected at the end of the file.
    edits += {{.id = edited, .kind = Kind::autoManage, .setting = u"off"_s, .account = account},
              {.id = removed, .kind = Kind::idea, .setting = u"digest"_s, .account = account},
              newest.at(0),
              newest.at(1),
              edits.first(),
              {.id = removed, .kind = Kind::autoManage, .setting = u"on"_s, .account = account},
              newest.at(2)};
    ASSERT_TRUE(desk->storage.save(SyncReplica::editsFileName, edits));

    desk.restart();
    const QString said = qformat("Older changes to positions and journal ideas are no longer remembered: {}. A sign-in "
                                 "cannot say whether they reached your account.",
                                 dropped);
    EXPECT_EQ(desk->sync.standingNotices(), QStringList{said});
    const auto kept = desk->storage.load<QList<RecordEdit>>(SyncReplica::editsFileName).value();
    ASSERT_EQ(kept.size(), SyncReplica::maxRememberedEdits);
    // The first was made again since, and stands where it was made again.
    EXPECT_EQ(kept.first(), edits.at(dropped + 1));
    EXPECT_EQ(kept.mid(kept.size() - 4), (QList<RecordEdit>{newest.at(0), newest.at(1), edits.first(), newest.at(2)}));
    desk.restart();
    // The reduced list was saved, so another relaunch finds nothing to drop and must not raise the
    // count.
    EXPECT_EQ(desk->storage.load<QList<RecordEdit>>(SyncReplica::editsFileName), kept);
    EXPECT_EQ(desk->sync.standingNotices(), QStringList{said});

    // One line counts them all.
    ASSERT_TRUE(desk->storage.save(SyncReplica::editsFileName,
                                   kept + QList{RecordEdit{.id = QUuid::createUuid(), .account = account}}));
    desk.restart();
    // One edit more than the limit pushes out one older edit, and the count goes from 13 to 14.
    EXPECT_EQ(desk->sync.standingNotices(), QStringList{QString(said).replace(u"13"_s, u"14"_s)});
}

TEST_F(SyncAccount, AnEditAwaitsTheAccountThatItWasMadeInWhateverAnotherAccountIsShown)
{
    ASSERT_TRUE(await(desk->sync.createAccount(email, password)));
    desk->trade(u"other"_s);
    desk->trade(u"removed"_s);
    const QUuid id = desk->book.positions().first().id;
    clock.advance(5s);
    ASSERT_TRUE(await(laptop->sync.signIn(email, password)));
    // The upload of this removal is lost, so the first account still has the position.
    ASSERT_TRUE(desk->book.remove(id));
    server.script({.method = "PUT", .target = bookName, .drop = true});
    ASSERT_TRUE(clock.advanceUntil([this] { return desk->sync.phase() == Phase::unreachable; }, 10s));
    await(desk->sync.signOut());

    // A new account starts from the desk's book, which shows the removal, and has it at once.
    ASSERT_TRUE(await(desk->sync.createAccount(u"partner@example.com"_s, password)));
    clock.advance(10s);
    ASSERT_EQ(desk->sync.phase(), Phase::active);
    ASSERT_EQ(errorOf(desk), QString());
    await(desk->sync.signOut());

    ASSERT_TRUE(await(laptop->sync.takeOver()));
    clock.advance(20s);
    for (int upload = 0; upload < 2; ++upload) {
        laptop->trade(qformat("laptop's {}", upload));
        clock.advance(5s);
    }
    ASSERT_TRUE(await(desk->sync.signIn(email, password)));
    // The position is back, as the first account never got the removal. The edit must have been
    // remembered through the other session, or there would be no notice below.
    EXPECT_TRUE(desk->book.find(id));
    EXPECT_EQ(errorOf(desk), qformat("paper-positions.json had changes that may never have reached your account. They "
                                     "were kept in {}.",
                                     desk.folders(signInBackups).last()));
    EXPECT_FALSE(QFile::exists(desk->storage.path(SyncReplica::editsFileName)));
}

// The second round goes on from the state that the first one left: the desk is signed in to its
// own account and then moves to the partner's.
TEST_F(SyncAccount, SigningInAnnouncesABookThatTheAccountNeverHad)
{
    const QString otherEmail = u"partner@example.com"_s;
    struct Case {
        QString signedOutTrade;
        QString accountEmail;
    };
    // A trade made while signed out reached no account; any book reached no other account.
    const QList<Case> cases{{u"while signed out"_s, email}, {QString(), otherEmail}};
    ASSERT_TRUE(await(laptop->sync.createAccount(otherEmail, password)));
    laptop->trade(u"partner's"_s);
    ASSERT_TRUE(await(desk->sync.createAccount(email, password)));
    desk->trade(u"mine"_s);
    clock.advance(5s);

    for (const auto& [signedOutTrade, accountEmail] : cases) {
        await(desk->sync.signOut());
        desk.restart();
        if (!signedOutTrade.isEmpty())
            desk->trade(signedOutTrade);
        // Taken after the trade made while signed out, so the loop below also looks for that one
        // in the backup.
        const QStringList before = desk->trades();
        const QStringList backups = desk.folders(u"pre-sync-backup-"_s);
        // Backup folders are named after the clock's second, so a step of a second gives this
        // sign-in a folder of its own.
        clock.advance(1s);
        ASSERT_TRUE(await(desk->sync.signIn(accountEmail, password)));
        EXPECT_NE(desk->trades(), before);
        const QStringList made = desk.folders(u"pre-sync-backup-"_s);
        // Each sign-in must add exactly one folder.
        ASSERT_EQ(made.size(), backups.size() + 1);
        const QString backup = made.last();
        EXPECT_EQ(
            errorOf(desk),
            qformat("paper-positions.json had changes that never reached your account. They were kept in {}.", backup));
        const auto kept = desk->storage.read(backup + u'/' + bookName).value_or(QByteArray());
        for (const QString& thesis : before)
            EXPECT_TRUE(kept.contains(thesis.toUtf8())) << thesis;
        // Leaves the next round with nothing but the notice of its own sign-in.
        desk->sync.dismissNotices(desk->sync.standingNotices());
    }
}

// The email and the password are the same on both servers, so the record of what was synced must
// tell the servers apart as well as the accounts.
TEST_F(SyncAccount, AnAccountOfTheSameEmailOnAnotherServerNeverHadWhatThisDeviceSynced)
{
    ASSERT_TRUE(await(desk->sync.createAccount(email, password)));
    desk->trade(u"mine"_s);
    clock.advance(5s);
    await(desk->sync.signOut());

    StandInSyncServer elsewhere{clock};
    SyncDevice other{clock, elsewhere, u"Other"_s};
    ASSERT_TRUE(await(other->sync.createAccount(email, password)));
    other->trade(u"theirs"_s);
    clock.advance(5s);

    // The device keeps its files and only its server changes, so the record from the first server
    // is still there.
    desk.restartWith(elsewhere);
    ASSERT_TRUE(await(desk->sync.signIn(email, password)));
    EXPECT_EQ(desk->trades(), QStringList{u"theirs"_s});
    const QString backup = desk.folders(signInBackups).value(0);
    EXPECT_TRUE(desk.copies(signInBackups, bookName).contains("mine"));
    EXPECT_EQ(
        errorOf(desk),
        qformat("paper-positions.json had changes that never reached your account. They were kept in {}.", backup));
}

TEST_F(SyncAccount, ATradeThatSigningInAgainSetsAsideIsAnnouncedAndALiveOneAboveAllElse)
{
    ASSERT_TRUE(await(desk->sync.createAccount(email, password)));
    desk->trade(u"synced"_s);
    clock.advance(5s);
    desk->trade(u"live, never pushed"_s, u"5WT00001"_s);
    // No time passes after the live trade, so no pass has sent it before the sign-out.
    await(desk->sync.signOut());
    ASSERT_TRUE(await(desk->sync.signIn(email, password)));
    clock.advance(1s);
    ASSERT_TRUE(desk->gate.allowsTrading());
    // The account's book takes the place of the desk's even though no other device was involved,
    // and the live trade is left in the backup alone.
    EXPECT_EQ(desk->trades(), QStringList{u"synced"_s});
    const QString backup = desk.folders(signInBackups).value(0);
    EXPECT_TRUE(desk.copies(signInBackups, bookName).contains("live, never pushed"));
    EXPECT_TRUE(desk.folders(conflicts).isEmpty());
    const QString notices =
        qformat("No device manages these live positions now: AAPL 2026-12-18 $250.00 CALL ×1. They were kept in {}.\n"
                "paper-positions.json had changes that never reached your account. They were kept in {}.",
                backup, backup);
    EXPECT_EQ(errorOf(desk), notices);

    // Neither a failure nor the next account operation hides them.
    server.script({.reply = Reply{.status = 502}});
    clock.advance(5s);
    // A failure is added as the last line, below the standing notices.
    EXPECT_EQ(errorOf(desk), notices + u"\nSync server error: http_502"_s);
    EXPECT_TRUE(await(desk->sync.takeOver()));
    clock.advance(5s);
    // Once a pass succeeds, the line of the failure goes and the notices stay.
    EXPECT_EQ(errorOf(desk), notices);
}

TEST_F(SyncAccount, ALiveFillThatNoDeviceManagesNamesTheExitOfTheAlerterThatWaitedForIt)
{
    ASSERT_TRUE(await(desk->sync.createAccount(email, password)));
    ASSERT_TRUE(await(laptop->sync.signIn(email, password)));
    clock.advance(5s);
    ASSERT_TRUE(await(laptop->sync.takeOver()));
    // The desk's order fills after the laptop took over, and the alerter sold while it was out.
    desk->trade(u"late fill"_s, u"5WT00001"_s);
    // An exit that the alerter called before the position existed. The notice has to name it, as
    // the trader must now act on it by hand.
    const HeldDiscordExit stop{.exit = {.ticker = u"AAPL"_s, .action = ParsedExit::Action::stop},
                               .messageId = u"300000000000000009"_s,
                               .filledAt = clock.now()};
    ASSERT_TRUE(desk->book.holdDiscordExit(desk->book.positions().first().id, stop));
    clock.advance(20s);
    // The laptop's upload makes the account's book differ from the desk's, and the desk then takes
    // on the account's copy and sets its own aside.
    laptop->trade(u"after the late fill"_s);
    clock.advance(15s);
    ASSERT_FALSE(desk->trades().contains(u"late fill"_s));
    // The device that trades never had it.
    EXPECT_FALSE(laptop->trades().contains(u"late fill"_s));
    EXPECT_THAT(errorOf(desk), HasText("No device manages these live positions now: AAPL 2026-12-18 $250.00 CALL ×1 "
                                       "(the alerter's STOP waits for it). They were kept in"));
}

TEST_F(SyncAccount, SetAsideTradesStayAnnouncedUntilTheTraderDismissesThem)
{
    ASSERT_TRUE(await(desk->sync.createAccount(email, password)));
    ASSERT_TRUE(await(laptop->sync.signIn(email, password)));
    // The laptop takes over while the desk still trades, and then trades itself.
    QStringList notices;
    for (const QString& late : {u"first late"_s, u"second late"_s}) {
        ASSERT_TRUE(await(laptop->sync.takeOver()));
        // The desk trades after the laptop has taken the lease, so this trade can no longer be
        // uploaded.
        desk->trade(late);
        clock.advance(20s);
        laptop->trade(u"after "_s + late);
        clock.advance(15s);
        ASSERT_FALSE(desk->trades().contains(late));
        // The size is read before the notice is appended, so it is the index of the round: 0 picks
        // the first conflict folder and 1 the second.
        notices.append(
            qformat("paper-positions.json had changes that never reached your account. They were kept in {}.",
                    desk.folders(conflicts).value(notices.size())));
        EXPECT_EQ(errorOf(desk), notices.join(u'\n'));

        server.script({.reply = Reply{.status = 502}});
        clock.advance(5s);
        EXPECT_EQ(errorOf(desk), notices.join(u'\n') + u"\nSync server error: http_502"_s);
        // Gives the lease back to the desk and waits until it trades again, as the next round
        // needs.
        ASSERT_TRUE(await(desk->sync.takeOver()));
        clock.advance(25s);
        ASSERT_TRUE(desk->gate.allowsTrading());
        EXPECT_EQ(errorOf(desk), notices.join(u'\n'));
    }
    ASSERT_EQ(desk.folders(conflicts).size(), 2);

    await(desk->sync.signOut());
    // Signing out must not clear the notices, and signing in again must not repeat them.
    EXPECT_EQ(desk->sync.standingNotices(), notices);
    ASSERT_TRUE(await(desk->sync.signIn(email, password)));
    clock.advance(5s);
    EXPECT_EQ(errorOf(desk), notices.join(u'\n'));

    // Removes only the notices that it is given. The next call gets the full list, with one that
    // is already gone, and must clear the rest.
    desk->sync.dismissNotices({notices.first()});
    EXPECT_EQ(errorOf(desk), notices.last());
    desk->sync.dismissNotices(notices);
    EXPECT_EQ(errorOf(desk), QString());
}

TEST_F(SyncAccount, StandingNoticesOutlastARelaunchUntilTheTraderDismissesThem)
{
    ASSERT_TRUE(await(desk->sync.createAccount(email, password)));
    desk->trade(u"synced"_s);
    clock.advance(5s);
    desk->trade(u"live, never pushed"_s, u"5WT00001"_s);
    await(desk->sync.signOut());
    ASSERT_TRUE(await(desk->sync.signIn(email, password)));
    clock.advance(1s);
    const QStringList notices = desk->sync.standingNotices();
    // One notice for the live position and one for the file.
    ASSERT_EQ(notices.size(), 2);
    ASSERT_THAT(notices.first(), HasText("No device manages these live positions now"));

    const QString file = desk->storage.path(SyncReplica::noticesFileName);
    desk.restart();
    EXPECT_EQ(desk->sync.standingNotices(), notices);
    EXPECT_EQ(errorOf(desk), notices.join(u'\n'));
    EXPECT_EQ(modeOf(file), 0600U);
    // The notices file stays when the trader signs out, so the session's token must not be in it.
    EXPECT_FALSE(PrivateFiles::read(file).value_or(QByteArray()).contains(desk.token().toUtf8()));
    // The word stands only in the notice of live positions, so finding it in a request would mean
    // that notices leave the device.
    for (const auto& request : server.requests())
        EXPECT_FALSE(request.body.contains("manages")) << request.target;

    // They name folders of this device, whichever account is signed in or none.
    await(desk->sync.signOut());
    desk.restart();
    EXPECT_EQ(desk->sync.standingNotices(), notices);
    desk->sync.dismissNotices({notices.first()});
    // The dismissal must be on disk at once, or a relaunch would bring the notice back.
    EXPECT_FALSE(PrivateFiles::read(file).value_or(QByteArray()).contains("manages"));
    desk.restart();
    EXPECT_EQ(desk->sync.standingNotices(), QStringList{notices.last()});
    desk->sync.dismissNotices(notices);
    // With the last notice the file itself goes.
    EXPECT_FALSE(QFile::exists(file));
    desk.restart();
    EXPECT_TRUE(desk->sync.standingNotices().isEmpty());
}

TEST_F(SyncAccount, NoticesThatCannotBeReadAreSetAsideAndSaidUntilTheTraderDismissesIt)
{
    const auto notice = [](int number) {
        return qformat("paper-positions.json had changes that never reached your account. They were kept in "
                       "sync-conflict-{}.",
                       1700000000 + number);
    };
    const auto fileOf = [](const QStringList& setAside) {
        return Json::encode(StandingNotices{.unmanaged = {}, .setAside = setAside});
    };
    // One notice more than the 300 that are kept.
    QStringList many;
    for (int number = 0; number < 301; ++number)
        many.append(notice(number));
    const QByteArray whole = fileOf({notice(1), notice(2)});
    // This file is well-formed but longer than 4 MiB, so it must be refused for its size and not
    // for its contents.
    const QByteArray huge = fileOf(QStringList(40000, notice(0)));
    ASSERT_GT(huge.size(), 4 * 1024 * 1024);
    const QString file = desk->storage.path(SyncReplica::noticesFileName);
    const QString damaged = u"Earlier sync notices could not be read. Their file was set aside as "_s
                            + SyncReplica::noticesFileName + u".unreadable-1."_s;
    struct Case {
        QByteArray bytes;
        QStringList shown;
    };
    const auto dropped = [](int count) {
        return qformat("Older sync notices no longer kept: {}. The folders that they named are still in place.", count);
    };
    // A file cut short, one far longer than any that this version writes, and one of as many notices as it keeps; of
    // more, the oldest give way to a line that counts them, and counts on.
    const QList<Case> cases{
        {whole.left(whole.size() - 9), {damaged}},
        {huge, {damaged}},
        {fileOf(many.mid(1)), many.mid(1)},
        {fileOf(many), QStringList{dropped(2)} + many.mid(2)},
        {fileOf(QStringList{dropped(1)} + many.mid(0, 300)), QStringList{dropped(2)} + many.mid(1, 299)}};
    for (const auto& [bytes, shown] : cases) {
        ASSERT_TRUE(PrivateFiles::write(file, bytes));
        desk.restart();
        EXPECT_EQ(desk->sync.standingNotices(), shown);
        // The damaged file must be moved and not rewritten, so that its bytes can still be looked
        // at.
        if (shown == QStringList{damaged})
            EXPECT_EQ(PrivateFiles::read(file + u".unreadable-1"_s), bytes);
        // A second relaunch must neither count the dropped notices again nor add another line.
        desk.restart();
        EXPECT_EQ(desk->sync.standingNotices(), shown);
        EXPECT_EQ(modeOf(file), 0600U);
        desk->sync.dismissNotices(shown);
        EXPECT_FALSE(QFile::exists(file));
        // Frees the name, so that the next damaged file is numbered 1 again.
        QFile::remove(file + u".unreadable-1"_s);
    }
}

TEST_F(SyncAccount, ASignInThatCannotBackUpOrKeepItsSessionChangesNothing)
{
    ASSERT_TRUE(await(desk->sync.createAccount(email, password)));
    laptop->trade(u"mine"_s);
    // Foretells the folder that the sign-in will make, as its name comes from the clock's present
    // second.
    const QString backup = qformat("pre-sync-backup-{}", clock.now().toSecsSinceEpoch());
    for (const QString& draft : {backup + u"/.paper-positions.json.saving"_s, u".sync-session.json.saving"_s}) {
        // A folder in the place of the draft makes that one save fail: first the book's backup,
        // then the session file. In both cases the sign-in must stop before it replaces the book
        // or closes the gate.
        ASSERT_TRUE(PrivateFiles::makeFolder(laptop->storage.path(draft)));
        EXPECT_THAT(await(laptop->sync.signIn(email, password)).error(), HasText("Could not save"));
        EXPECT_EQ(laptop->sync.phase(), Phase::signedOut);
        EXPECT_TRUE(laptop->gate.allowsTrading());
        EXPECT_EQ(laptop->trades(), QStringList{u"mine"_s});
        // Clears the way again, so that the second attempt gets as far as the session file.
        QDir().rmdir(laptop->storage.path(draft));
    }
}

TEST_F(SyncAccount, RefusalsReachTheTraderInWords)
{
    const auto refusal = [](const char* code) { return Reply::json({{u"error"_s, QLatin1StringView(code)}}, 429); };
    // Known codes become sentences, and an unknown one is shown as it came. A reply without a code
    // is named by its status, such as http_503. The last two arrive as successes: one lacks what
    // the sign-in needs, and one asks for a single iteration, which is refused as too weak for
    // deriving a key.
    const QList<std::pair<Reply, const char*>> cases{
        {refusal("no_account"), "No account with that email."},
        {refusal("signup_closed"), "An account already exists. Sign in instead."},
        {refusal("rate_limited"), "Too many attempts. Wait a minute and try again."},
        {refusal("Bad_Login"), "Sync server error: Bad_Login"},
        {{.status = 503, .body = "<html>"}, "Sync server error: http_503"},
        {{.body = "{}"}, "reply could not be read"},
        {Reply::json({{u"kdfSalt"_s, QString(32, u'0')}, {u"iterations"_s, 1}}), "could not be derived safely"},
    };
    for (const auto& [reply, text] : cases) {
        server.script({.reply = reply});
        EXPECT_FALSE(await(desk->sync.signIn(email, password)));
        EXPECT_THAT(errorOf(desk), HasText(text));
        EXPECT_FALSE(desk->sync.isWorking());
    }
    // Each sign-in must have stopped at the step before the login, so nothing derived from the
    // password was sent.
    EXPECT_TRUE(server.requests("POST", u"/v1/login"_s).isEmpty());

    // An empty address stands for a build without a sync server. The sign-in must then say so.
    SyncedDesk unconfigured(clock, home.path(), QUrl(), {});
    EXPECT_THAT(await(unconfigured.sync.signIn(email, password)).error(), HasText("not configured"));
}

TEST_F(SyncAccount, SignOutClosesTheGateAtOnceAndSilencesThePassUnderWay)
{
    // Holds the first pass open for 3 s, so that the sign-out below meets it halfway.
    server.script({.method = "GET", .delay = 3s});
    desk.restartSignedIn();
    // The server never answers the logout either. The sign-out must still end, and must not wait
    // for it before it removes the session.
    server.script({.target = u"/v1/logout"_s, .drop = true, .delay = 10s});
    const Task<> signOut = desk->sync.signOut();
    EXPECT_FALSE(SyncSession::exists(desk->storage));

    clock.advance(1min);
    EXPECT_TRUE(signOut.isReady());
    EXPECT_FALSE(desk->gate.allowsTrading());
    EXPECT_EQ(desk->sync.phase(), Phase::signedOut);
    // A minute has room for twelve passes of 5 s, so a total of three requests shows that neither
    // the interrupted pass nor a new one went on after the sign-out.
    EXPECT_EQ(server.requests().size(), 3);
    desk.restart();
    // With no session file, a relaunched device trades by itself again. Until then the gate stays
    // closed.
    EXPECT_TRUE(desk->gate.allowsTrading());

    laptop.restartSignedIn();
    // This time the device was trading when it signed out, and the gate must close before the task
    // has ended.
    const Task<> whileTrading = laptop->sync.signOut();
    EXPECT_EQ(laptop->resumes, 1);
    EXPECT_FALSE(laptop->gate.allowsTrading());
}

TEST_F(SyncAccount, AnUnusableSessionFileStaysAndKeepsTheGateClosed)
{
    // All fields are present, but the key is a single byte long, so the session must be refused
    // for its content.
    const QByteArray shortKey = R"({"email":"a","token":"t","encKeyHex":"00","deviceId":"d","deviceName":"n"})";
    for (const QByteArray& bytes : {QByteArray(), QByteArray(R"({"email":"a"})"), shortKey}) {
        ASSERT_TRUE(desk->storage.write(SyncSession::fileName, bytes));
        desk.restart();
        // The take-over reports success and yet changes nothing, as no usable session is loaded.
        EXPECT_TRUE(await(desk->sync.takeOver()));
        EXPECT_EQ(desk->sync.phase(), Phase::signedOut);
        EXPECT_FALSE(desk->gate.allowsTrading());
        // The file must stay byte for byte as it was. If it were deleted, the next start would
        // find no session and open the gate.
        EXPECT_EQ(desk->storage.read(SyncSession::fileName), bytes);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

} // namespace
} // namespace corvantine
