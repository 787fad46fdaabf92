/*
 * Plants known secrets in the rig, makes the broker and Discord fail in several ways, and then
 * searches whatever leaves the application for those texts. The screen is searched during each
 * fault; uploads, notifications and the files on disk follow once all faults are over. Because the
 * searches pass when there is nothing to search, the test also requires that a snapshot was
 * uploaded and that a log file exists.
 */
#include "core/PrivateFiles.h"
#include "rig/DeskRig.h"
#include "ui/shell/ContentView.h"
#include "widgets/Driver.h"

#include <QDirIterator>

namespace corvantine {
namespace {

struct SecretsTest : testing::Test, DeskRig {
    const QString uploadToken = u"stand-in-upload-token"_s;
    // The search finds just these texts. A new credential in the rig must be added here, or its
    // leak goes unnoticed.
    const QStringList secrets{
        StandInBroker::clientSecret, StandInBroker::refreshToken, u"stand-in-access-token"_s,   StandInDXLink::token,
        StandInDiscord::botToken,    StandInDiscord::userToken,   StandInDiscord::webhookToken, uploadToken};

    void expectNoSecretIn(const QString& place, const QString& text) const
    {
        for (const QString& secret : secrets)
            EXPECT_FALSE(text.contains(secret)) << secret << " is in " << place;
    }

    void expectNoSecretOnScreen()
    {
        // A new window for each call, so the texts are built from the state that the current fault
        // has left.
        ContentView window(stores());
        const Driver ui(window);
        for (const DeskPage page : allCases<DeskPage>()) {
            window.setPage(page);
            expectNoSecretIn(toText(page), ui.texts().join(u'\n'));
        }
    }
};

TEST_F(SecretsTest, NoneIsShownLoggedExportedOrUploadedHoweverThePeersFail)
{
    fill();
    // Stored before the new application is launched, so that the upload token is there when it
    // starts.
    ASSERT_TRUE(keychain.set(Keychain::uploadTokenKey, uploadToken));
    Environment environment = world.environment(home.path());
    environment.cloudStatusUrl = world.syncServer.url();
    app.reset();
    app = std::make_unique<CorvantineApp>(environment);
    await(app->launch());

    // The minute of delay is longer than the 45 seconds by which the clock advances for each
    // fault, so that round looks at the screen before a reply is due.
    const StandInServer::Fault faults[] = {{.drop = true}, {.reply = {{.status = 401, .body = "no"}}}, {.delay = 1min}};
    for (StandInServer::Fault fault : faults) {
        fault.times = StandInServer::always;
        for (StandInServer* server : std::initializer_list<StandInServer*>{&world.broker, &world.discord}) {
            // Takes away the previous fault, which was set to repeat without end and would
            // otherwise still be in the script.
            server->clearScript();
            server->script(fault);
        }
        // Cuts the open gateway connection too, which a script for new requests does not touch.
        world.discord.gateway().dropConnections();
        stores().discord.sendTest();
        stores().discordBot.sendTest();
        stores().generator.run();
        clock.advance(45s);
        expectNoSecretOnScreen();
    }

    ASSERT_FALSE(world.syncServer.requests("POST", u"snapshot"_s).isEmpty());
    for (const auto& upload : world.syncServer.requests())
        expectNoSecretIn(upload.target, QString::fromUtf8(upload.body));
    for (const auto& notification : std::as_const(world.notifier.posted))
        expectNoSecretIn(notification.title, notification.title + notification.body);

    // The exports are made from these files' records alone.
    app.reset();
    QStringList files;
    // Takes in hidden files and subfolders, so unfinished writes and logs are read as well.
    for (QDirIterator each(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); each.hasNext();) {
        const QFileInfo file = each.nextFileInfo();
        files.append(file.fileName());
        // The keychain file is where the secrets belong. Its name is still listed, but its content
        // is not searched.
        if (file.fileName() != Keychain::fileName)
            expectNoSecretIn(file.fileName(), QString::fromUtf8(PrivateFiles::read(file.filePath()).value()));
    }
    EXPECT_THAT(files, testing::Contains(u"dxlink.log"_s));
}

} // namespace
} // namespace corvantine
