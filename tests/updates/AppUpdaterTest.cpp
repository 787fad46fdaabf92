/*
 * Runs the updater against local feed and account servers, with shell scripts playing codesign,
 * open and ditto. SetUp() installs 1.0.0, signs in and publishes 2.0.0; a test then alters setup
 * or the server before launch() builds an updater from them. Checks run on the manual clock, while
 * the restart script is a real process that acts once the application process has ended. Tests
 * judge the result by the error text, the requests made and the bundles on disk.
 */
#include "updates/AppUpdater.h"

#include "core/PrivateFiles.h"
#include "core/Text.h"
#include "standins/StandInUpdateServer.h"
#include "support/Rig.h"
#include "support/Scripts.h"
#include "sync/SyncSession.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

namespace corvantine {
namespace {

/// The stand-in archive is nothing but the bundle's property list.
QByteArray archiveOf(const QByteArray& version, const QByteArray& identifier = "com.corvantine.app")
{
    // The Flag entry has no string value and the nested dictionary repeats CFBundleIdentifier, so
    // a reader must skip other value types and keep to the top level; one that took the last match
    // would report "other".
    return R"(<?xml version="1.0"?><!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>CFBundleIdentifier</key><string>)"
           + identifier + R"(</string><key>Flag</key><true/>
<key>CFBundleShortVersionString</key><string>)"
           + version + R"(</string>
<key>Nested</key><dict><key>CFBundleIdentifier</key><string>other</string></dict></dict></plist>)";
}

struct Updater : testing::Test, Rig {
    using Phase = AppUpdater::Phase;

    StandInSyncServer accounts{clock};
    StandInUpdateServer server{clock, accounts};
    /// Plays the running application, for whose end the restart script waits.
    QProcess application;
    // The space in the path makes the restart script quote it correctly.
    const QString installed = home.filePath(u"My Apps/Corvantine.app"_s);
    const QString opened = home.filePath(u"opened"_s);
    // Its initializers read server and installed, so it has to be declared after them.
    AppUpdater::Setup setup{.server = server.url(),
                            .publicKey = server.publicKey(),
                            .currentVersion = u"1.0.0"_s,
                            .bundlePath = installed,
                            .temporaryFolder = home.filePath(u"tmp"_s)};
    std::optional<AppUpdater> updater;
    int quits = 0;

    void SetUp() override
    {
        ASSERT_TRUE(PrivateFiles::write(installed + u"/Contents/Info.plist"_s, archiveOf("1.0.0")));
        signIn(accounts.issueToken(u"a@b"_s, u"id"_s, u"Desk"_s));
        server.publish(u"2.0.0"_s, u"Faster."_s, archiveOf("2.0.0"));
        // Succeeds only for exactly these three flags followed by an existing directory, so a
        // changed command line fails the install.
        setup.tools.codesign = tool("codesign", R"([ "$1 $2 $3" = "--verify --deep --strict" ] && [ -d "$4" ])");
        // Records its first argument without a newline, which lets installAndRestart() compare the
        // file with the bundle path byte for byte.
        setup.tools.open = tool("open", "printf %s \"$1\" >'" + opened.toUtf8() + "'");
        useDitto(R"(cp -R "$1" "$2")");
    }

    void TearDown() override { application.close(); }

    void signIn(const QString& token)
    {
        // The inner parentheses keep the macro from splitting the braced initializer at its comma.
        ASSERT_TRUE((SyncSession{.token = token, .encKeyHex = QString(64, u'0')}.save(storage)));
    }

    QString tool(const char* name, const QByteArray& body) const
    {
        // The apostrophe and spaces break any shell line that uses a tool's path without proper
        // quoting.
        QString path = home.filePath(qformat("it's a tool/{}", name));
        writeScript(path, body);
        return path;
    }

    // Plays both uses of ditto. With "-x -k" the downloaded archive simply becomes the Info.plist
    // of a new bundle under the fourth argument; any other call runs the given body, with the
    // source as $1 and the target as $2. A test can therefore make the copy fail while unpacking
    // still works.
    void useDitto(const QByteArray& copy)
    {
        setup.tools.ditto = tool("ditto", R"(if [ "$1 $2" = "-x -k" ]; then
mkdir -p "$4/Corvantine.app/Contents" && cp "$3" "$4/Corvantine.app/Contents/Info.plist"
else )" + copy + "; fi");
    }

    void launch()
    {
        // Replaces any earlier updater, so a test may change setup and launch again. The quits
        // count carries on across launches.
        updater.emplace(clock, storage, http, setup);
        QObject::connect(&*updater, &AppUpdater::quitRequested, [this] { ++quits; });
        updater->start();
        ManualClock::settle();
    }

    QString installError()
    {
        launch();
        await(updater->install());
        return updater->error().value_or(QString());
    }

    /// Installs, quits, and waits for the restart script, which runs in real time, to reopen the application.
    void installAndRestart()
    {
        // Without arguments cat waits on its input, so it stays alive until close(). Its id must
        // be in setup before installError() launches the updater.
        application.start(u"cat"_s, QStringList());
        setup.processId = application.processId();
        ASSERT_EQ(installError(), QString());
        EXPECT_EQ(updater->phase(), Phase::installing);
        EXPECT_EQ(quits, 1);
        // A finished install has only prepared the new version; the old bundle stays in place
        // while the application runs.
        EXPECT_EQ(versionOf(installed), u"1.0.0"_s);

        application.close();
        // A real deadline, because the manual clock has no hold on a separate process.
        const QDeadlineTimer deadline(30s);
        while (PrivateFiles::read(opened) != installed.toUtf8() && !deadline.hasExpired())
            QThread::msleep(10);
        ASSERT_FALSE(deadline.hasExpired());
    }

    static QString versionOf(const QString& bundle)
    {
        return BundleTools::readInfo(bundle).value_or(BundleTools::Info()).version;
    }
    QFileInfoList stagingFolders() const
    {
        return QDir(setup.temporaryFolder).entryInfoList({u"corvantine-update-*"_s}, QDir::Dirs);
    }
};

TEST_F(Updater, ChecksEverySixHoursAndAnnouncesEachNewerVersionOnce)
{
    // Takes the place of the 2.0.0 from SetUp(), so the feed offers just the running version. The
    // second start() and the install() must then add no request to the one from launch().
    server.publish(u"1.0.0"_s, {});
    launch();
    updater->start();
    await(updater->install());
    EXPECT_EQ(updater->phase(), Phase::current);
    EXPECT_FALSE(updater->showNotice());

    server.publish(u"1.1.0"_s, u"Faster."_s);
    clock.advance(6h - 1s);
    EXPECT_EQ(server.requests().size(), 1);
    clock.advance(1s);
    EXPECT_EQ(updater->phase(), Phase::available);
    EXPECT_EQ(updater->release()->notes, u"Faster."_s);
    EXPECT_TRUE(updater->showNotice());

    // Dismissing holds for 1.1.0 only: the check at 12 hours finds it again and stays silent, the
    // one at 18 hours finds 1.2.0 and shows the notice.
    updater->dismissNotice();
    clock.advance(6h);
    EXPECT_FALSE(updater->showNotice());
    server.publish(u"1.2.0"_s, {});
    clock.advance(6h);
    EXPECT_TRUE(updater->showNotice());
}

TEST_F(Updater, AFailedCheckSaysWhyAndKeepsTheEarlierRelease)
{
    launch();
    // The same release signed by another server instance, so only the signature can give it away.
    const QByteArray forged = StandInUpdateServer(clock, accounts).signedFeed(Json::serialize(server.release()));
    const QList<std::pair<StandInServer::Reply, const char*>> cases{
        {{.status = 404}, "Update check unavailable. Try again later."},
        {{.body = forged}, "Update signature could not be verified."},
        {{.body = QByteArray(64'001, ' ')}, "Update metadata is too large."},
        {{.body = "<html>"}, "The update feed could not be read"},
    };
    for (const auto& [reply, text] : cases) {
        server.script({.reply = reply});
        await(updater->check());
        EXPECT_EQ(updater->phase(), Phase::error);
        EXPECT_THAT(updater->error(), testing::Optional(HasText(text)));
        // The 2.0.0 found at launch stays on offer through every failed check.
        EXPECT_TRUE(updater->hasUpdate());
    }
}

TEST_F(Updater, SendsNothingItCannotUse)
{
    SyncSession::clear(storage);
    EXPECT_EQ(installError(), u"Sign in to Account sync before downloading this private update."_s);
    // This path lies in no .app bundle. The session is still cleared, so the test also fixes that
    // the bundle problem is reported before the missing sign-in.
    setup.bundlePath = BundleTools::bundleOf(u"/usr/bin/corvantine"_s);
    EXPECT_THAT(installError(), HasText("cannot update itself"));
    EXPECT_TRUE(server.requests("GET", u"/download/"_s).isEmpty());

    server.clearRequests();
    setup.publicKey.clear();
    EXPECT_THAT(installError(), HasText("not configured"));
    // Without a public key not even the feed is requested.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(Updater, ReplacesTheBundleOnlyOnceTheApplicationHasQuit)
{
    setup.bundlePath = BundleTools::bundleOf(installed + u"/Contents/MacOS/corvantine"_s);
    // A backup left by an earlier update must not block this one; it gives way to 1.0.0.
    ASSERT_TRUE(PrivateFiles::write(installed + u".previous/Contents/Info.plist"_s, archiveOf("0.9.0")));
    installAndRestart();
    EXPECT_EQ(versionOf(installed), u"2.0.0"_s);
    EXPECT_EQ(versionOf(installed + u".previous"_s), u"1.0.0"_s);
    EXPECT_EQ(modeOf(stagingFolders().value(0).filePath()), 0700U);

    await(updater->install());
    await(updater->check());
    // One feed request and one download: once installing, further calls to install() and check()
    // send nothing.
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(Updater, RollsBackWhenTheCopyFails)
{
    // Leaves a half-written target before failing, so the script has to remove it as well as
    // restore 1.0.0. The helper also requires the application to be reopened after the rollback.
    useDitto(R"(mkdir "$2"; touch "$2/half"; exit 1)");
    installAndRestart();
    EXPECT_EQ(versionOf(installed), u"1.0.0"_s);
    EXPECT_FALSE(QFile::exists(installed + u"/half"_s));
}

TEST_F(Updater, NeverUnpacksAnArchiveThatIsNotTheSignedOne)
{
    // If ditto were run on a bad archive it would create the opened file, whose absence is checked
    // at the end.
    setup.tools.ditto = setup.tools.open;
    const QByteArray archive = archiveOf("2.0.0");
    // "2.0.1" has the same length as the signed archive, so a size check alone would pass it; the
    // others are one byte short, one byte long and far too long.
    for (const QByteArray& served : {archiveOf("2.0.1"), archive.chopped(1), archive + ' ', archive.repeated(9000)}) {
        server.script({.target = u"/download/"_s, .reply = StandInServer::Reply{.body = served}});
        EXPECT_EQ(installError(), u"Update verification failed. Nothing was installed."_s);
    }
    signIn(u"expired"_s);
    EXPECT_EQ(installError(), u"Sign in to Account sync again, then retry the update."_s);
    EXPECT_FALSE(QFile::exists(opened));
}

TEST_F(Updater, RefusesABundleThatIsNotTheReleaseOrCannotBePutInPlace)
{
    setup.bundlePath = home.filePath(u"gone/Corvantine.app"_s);
    EXPECT_EQ(installError(), u"Move Corvantine to a writable folder before updating."_s);
    // The target folder is still missing here, yet the signature error is the one reported, so
    // that check comes first. In the loop codesign still fails too, which places the bundle's own
    // version and identifier ahead of both.
    setup.tools.codesign = tool("codesign", "exit 1");
    EXPECT_EQ(installError(), u"Downloaded app signature is invalid."_s);
    for (const QByteArray& archive : {archiveOf("2.0"), archiveOf("2.0.0", "com.other.app"), QByteArray("junk")}) {
        // Publishing each archive makes it the release's own download, so it passes verification
        // and is refused for its contents: "2.0" is not "2.0.0", the identifier differs, or
        // nothing can be read.
        server.publish(u"2.0.0"_s, {}, archive);
        EXPECT_EQ(installError(), u"Downloaded app bundle is invalid."_s);
    }
    EXPECT_TRUE(updater->showNotice());
    EXPECT_EQ(quits, 0);
    // A refused install removes its staging folder, whereas a successful one leaves it there.
    EXPECT_TRUE(stagingFolders().isEmpty());
}

} // namespace
} // namespace corvantine
