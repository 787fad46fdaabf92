/*
 * Checks that saved trades outlive a killed process and a write that fails. The first test runs
 * the sandbox program on the rig's home folder, notes the trades it sees on disk, kills it and
 * opens the same folder with a new application. The second limits the file size of the test
 * process itself, sells a position and looks at the file before and after room returns. Both read
 * the positions file directly through savedTrades().
 */
#include "core/Text.h"
#include "rig/DeskRig.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>
#include <sys/resource.h>

namespace corvantine {
namespace {

struct CrashTest : testing::Test, DeskRig {
    /// Whether each saved position is closed, by id.
    using SavedTrades = QHash<QUuid, bool>;

    // No file gives an empty result. A file cut off part-way fails to decode and throws, which
    // fails the test.
    SavedTrades savedTrades() const
    {
        SavedTrades trades;
        if (const auto bytes = storage.read(PaperPositions::fileName)) {
            for (const PaperPosition& position : Json::decode<QList<PaperPosition>>(*bytes))
                trades.insert(position.id, !position.isOpen());
        }
        return trades;
    }

    QStringList supportFiles(const QString& pattern) const
    {
        // The names of unfinished writes begin with a dot, so they are listed only with
        // QDir::Hidden.
        return QDir(storage.supportFolder()).entryList({pattern}, QDir::Files | QDir::Hidden);
    }

    /// Kills the sandbox at a random moment, or as it writes for the `writes`th time if that comes first.
    /// Gives every trade that was seen on disk before.
    SavedTrades runAndKill(const QDateTime& now, Duration lifetime, int writes)
    {
        QProcess sandbox;
        sandbox.start(QStringLiteral(CORVANTINE_SANDBOX), {u"--home"_s, home.path(), u"--now"_s, Dates::isoText(now),
                                                           u"--history"_s, u"400"_s, u"--seconds"_s, u"60"_s});
        EXPECT_TRUE(sandbox.waitForStarted());
        // The lifetime starts to count once the first positions file exists, so even a lifetime of
        // 0 ms leaves trades to look for.
        for (const QDeadlineTimer seeding(1min);
             !QFileInfo::exists(storage.path(PaperPositions::fileName)) && !seeding.hasExpired();)
            QThread::msleep(1);

        SavedTrades seen = savedTrades();
        bool wasWriting = !supportFiles(u".*.saving"_s).isEmpty();
        for (const QDeadlineTimer end(lifetime); !end.hasExpired(); QThread::usleep(100)) {
            const bool writing = !supportFiles(u".*.saving"_s).isEmpty();
            // Counts the moments at which a .saving file appears. With writes at 3, the first two
            // bring it down to 1 and the third ends the loop while that write is under way.
            if (writing && !wasWriting && --writes == 0)
                break;
            // The write has just ended, so the file is read again. insert() replaces the value of
            // a known id, so a trade that has closed is now noted as closed.
            if (wasWriting && !writing)
                seen.insert(savedTrades());
            wasWriting = writing;
        }
        sandbox.kill();
        sandbox.waitForFinished();
        // An ordinary exit would mean that the sandbox ended by itself and the kill tested
        // nothing.
        EXPECT_EQ(sandbox.exitStatus(), QProcess::CrashExit) << sandbox.readAllStandardError().toStdString();
        return seen;
    }
};

/// CORVANTINE_KILLS sets how many times.
TEST_F(CrashTest, AKilledDeskLosesNoSavedTrade)
{
    // An unset variable reads as 0 and gives 4 kills: two in a new home and two in one that was
    // used before.
    const int kills = std::max(4, qEnvironmentVariableIntValue("CORVANTINE_KILLS"));
    QRandomGenerator& random = *QRandomGenerator::global();
    int midWrite = 0;
    for (int kill = 0; kill < kills; ++kill) {
        // Closes the rig's own application first, so that it does not use the home folder together
        // with the sandbox.
        app.reset();
        // A new home buys within its first second. The same one, hours later, sells at its first tick.
        const bool fresh = kill % 2 == 0;
        if (fresh)
            QDir(storage.supportFolder()).removeRecursively();
        // The upper bounds are exclusive: a new home gets 0 to 1499 ms and stops at write 1 to 8,
        // a used one 5000 to 5999 ms and write 1 to 5.
        const SavedTrades seen = fresh ? runAndKill(clock.now(), Duration(random.bounded(1500)), random.bounded(1, 9))
                                       : runAndKill(clock.now().addSecs(4 * 3600), Duration(random.bounded(5000, 6000)),
                                                    random.bounded(1, 6));
        // Counted before the next application opens the folder.
        midWrite += supportFiles(u".*.saving"_s).isEmpty() ? 0 : 1;

        app = std::make_unique<CorvantineApp>(world.environment(home.path()));
        ASSERT_THAT(supportFiles(u"*.unreadable-*"_s), testing::IsEmpty());
        ASSERT_GE(seen.size(), 400);
        for (auto trade = seen.begin(); trade != seen.end(); ++trade) {
            const auto kept = stores().positions.find(trade.key());
            // One direction only. A trade seen closed must not come back open, but one seen open
            // may have closed in a write that came after the last look.
            ASSERT_TRUE(kept && !(trade.value() && kept->isOpen())) << uuidText(trade.key());
        }
    }
    fmt::print("{} kills, after {} of which a write lay unfinished\n", kills, midWrite);
}

TEST_F(CrashTest, AFullDiskIsReportedAndDestroysNothing)
{
    fillBook(50, 1);
    const QByteArray before = readFile(PaperPositions::fileName);
    const QUuid id = stores().positions.openPositions().first().id;

    // As on a full disk, a write stops part-way.
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit full{.rlim_cur = 64, .rlim_max = limit.rlim_max};
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &full);
    const TradeResult sale = stores().positions.fakeSell(id, 1, {}, PaperPositions::manualSellReason);
    clock.advance(20s);
    // The limit holds for the whole process, so it is lifted before the checks, whose own output
    // may go to a file.
    setrlimit(RLIMIT_FSIZE, &limit);

    // The sale counts in memory although the file still holds the old book.
    EXPECT_TRUE(sale);
    EXPECT_THAT(stores().storage.writeError(), HasText("Could not save"));
    EXPECT_EQ(world.notifier.titles().filter(u"NOT SAVED"_s).size(), 1);
    EXPECT_EQ(readFile(PaperPositions::fileName), before);

    clock.advance(5s);
    EXPECT_TRUE(savedTrades().value(id)) << "saved as soon as there is room";
}

} // namespace
} // namespace corvantine
