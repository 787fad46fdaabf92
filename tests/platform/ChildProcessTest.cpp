/*
 * Runs real programs to check that pipes, exit statuses, timeouts and cleanup work. The first
 * fixture runs shell scripts through ChildProcess, and the second runs a script named claude
 * through LlmTool in a scratch folder. Both hold their subject in an optional, so a test can end
 * the owner while a program is still running. Where a result comes from the operating system,
 * eventually keeps the event loop turning until it shows or a deadline passes.
 */
#include "platform/ChildProcess.h"

#include "core/PendingWork.h"
#include "platform/LlmTool.h"
#include "support/Rig.h"
#include "support/Scripts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <csignal>
#include <iostream>

namespace corvantine {
namespace {

struct ChildProcessTest : testing::Test, Rig {
    std::optional<ChildProcess> process{std::in_place, clock};

    static ChildProcess::Command shell(const QString& script)
    {
        return {.program = u"/bin/sh"_s, .arguments = {u"-c"_s, script}};
    }

    static bool eventually(const std::function<bool()>& done)
    {
        for (const QDeadlineTimer deadline(20s); !done() && !deadline.hasExpired();)
            QCoreApplication::processEvents();
        // The condition is asked once more after the loop, so a success at the last moment still
        // counts. Conditions must therefore bear being called again.
        return done();
    }

    /// A zombie counts as gone: a container may have nobody to reap it.
    static bool isGone(const QString& pid)
    {
        // The state letter follows the program's name in parentheses, and Z marks a zombie. If the
        // file cannot be read, the process counts as gone.
        const auto status = PrivateFiles::read(u"/proc/%1/stat"_s.arg(pid.trimmed()));
        return !status || status->contains(") Z");
    }
};

TEST_F(ChildProcessTest, FeedsAndDrainsMoreThanAPipeHoldsAndReportsTheStatus)
{
    // The script fills its error pipe before it reads any input. A runner that wrote all input
    // first, or drained one output after the other, would hang here.
    auto command = shell(u"head -c 200000 /dev/zero >&2; cat; exit 3"_s);
    command.input = QByteArray(300'000, 'x');
    const auto result = await(process->run(command));
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(result.output.size(), 300'000);
    EXPECT_EQ(result.errorOutput.size(), 200'000);

    // For a program ended by a signal, the status is the signal's number, and SIGTERM is 15.
    EXPECT_EQ(await(process->run(shell(u"kill -TERM $$"_s))).status, 15);
    EXPECT_THROW(await(process->run({.program = home.filePath(u"missing"_s)})), ProcessError);
}

TEST_F(ChildProcessTest, ACharacterThatIsSplitBetweenTwoReadsSurvives)
{
    const QString seen = home.filePath(u"seen"_s);
    // The euro sign is the three bytes 342 202 254 in octal. The script sends two of them and
    // waits for the file that onOutput creates, so the last byte must come in a later read.
    auto command = shell(uR"(printf 'a\342\202'; until [ -e %1 ]; do sleep 0.01; done; printf '\254')"_s.arg(seen));
    QStringList pieces;
    command.onOutput = [&](const QString& piece) {
        pieces << piece;
        EXPECT_TRUE(PrivateFiles::write(seen, {}));
    };
    EXPECT_EQ(await(process->run(command)).output, u"a€"_s);
    // The two early bytes are held back until the character is complete, yet the "a" before them
    // is handed on at once.
    EXPECT_EQ(pieces, (QStringList{u"a"_s, u"€"_s}));
}

TEST_F(ChildProcessTest, ATimeOutOrTheOwnersEndTakesTheProgramsChildrenToo)
{
    // The timeout goes first because the second pass destroys the process object.
    for (const bool timesOut : {true, false}) {
        const PendingWork letTimeMove(PendingWork::Kind::parked);
        QString grandchild;
        // The shell prints the pid of its background child and waits, so killing the shell alone
        // would leave the sleep running.
        auto command = shell(u"sleep 600 & echo $!; wait"_s);
        command.timeout = 30s;
        command.onOutput = [&](const QString& piece) { grandchild += piece; };
        auto task = process->run(command);
        // The line end shows that the whole pid has arrived, not just its first digits.
        ASSERT_TRUE(eventually([&] { return grandchild.endsWith(u'\n'); }));

        if (timesOut)
            EXPECT_THAT(failureOf(std::move(task)), HasText("did not finish in time"));
        else
            process.reset();
        EXPECT_TRUE(eventually([&] { return isGone(grandchild); }));
    }
}

/// Run on its own by the next test, which kills it.
TEST_F(ChildProcessTest, DISABLED_HoldsAProgramUntilKilled)
{
    // exec lets sleep take over the shell's pid, so the printed number stays the one to watch.
    auto command = shell(u"echo \"program $$\"; exec sleep 600"_s);
    // Without the flush the line could sit in the buffer of a process that is about to be killed.
    command.onOutput = [](const QString& piece) { std::cout << piece.toStdString() << std::flush; };
    spawn(process->run(command));
    // The condition never holds, so this waits to be killed, but no longer than the deadline of
    // eventually.
    eventually([] { return false; });
}

TEST_F(ChildProcessTest, AProgramDoesNotOutliveAKilledOwner)
{
    QProcess owner;
    // The owner has to be a separate process, so the test binary starts itself with that one test.
    owner.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter=*DISABLED_HoldsAProgramUntilKilled"_s});
    QString printed;
    ASSERT_TRUE(eventually([&] {
        // Each read returns just the new bytes, so they are collected until the pid's line is
        // complete.
        printed += QString::fromUtf8(owner.readAllStandardOutput());
        return printed.contains(u"program "_s) && printed.section(u"program "_s, 1).contains(u'\n');
    })) << printed.toStdString();
    const QString program = printed.section(u"program "_s, 1).section(u'\n', 0, 0);

    ::kill(static_cast<pid_t>(owner.processId()), SIGKILL);
    // SIGKILL leaves the owner no chance to run a destructor, so its program must end without the
    // owner's help.
    owner.waitForFinished();
    EXPECT_TRUE(eventually([&] { return isGone(program); })) << program.toStdString();
}

struct LlmToolTest : testing::Test, Rig {
    QTemporaryDir scratch;
    std::optional<LlmTool> tool{
        std::in_place, clock,
        LlmTool::Places{{home.filePath(u"first"_s), QString(), home.filePath(u"it's second"_s)}, scratch.path()}};
};

TEST_F(LlmToolTest, RunsTheFirstExecutableInAnEmptyPrivateFolderAndLeavesNothing)
{
    EXPECT_THAT(failureOf(tool->run({})), HasText("Could not find the `claude` CLI"));

    // This file comes first in the search but is not executable, so it must be passed over. The
    // apostrophe in the other folder's name checks that paths are quoted properly.
    ASSERT_TRUE(PrivateFiles::write(home.filePath(u"first/claude"_s), "not executable"));
    // The script reports its first argument, its working folder's content and mode, and the mode
    // of the prompt file, which lies one level up. The prompt itself comes back through cat.
    writeScript(
        home.filePath(u"it's second/claude"_s),
        R"sh(echo "$1|$(ls -A)|$(ls -ld . | cut -c1-10)|$(ls -l ../*.txt | cut -c1-10)"; cat; echo ":$PATH:" >&2)sh");
    const auto result = await(tool->run({.arguments = {u"$(id) x"_s}, .prompt = u"`id` é"_s}));
    EXPECT_EQ(result.output, u"$(id) x||drwx------|-rw-------\n`id` é"_s);
    // Two colons in a row would be an empty PATH entry, which a shell takes as the current folder.
    EXPECT_THAT(result.errorOutput, testing::Not(HasText("::")));
    EXPECT_TRUE(QDir(scratch.path()).isEmpty());
}

TEST_F(LlmToolTest, TheOwnersEndRemovesThePromptOfARunningTool)
{
    writeScript(home.filePath(u"first/claude"_s), "sleep 600");
    spawn(tool->run({.prompt = u"text"_s}));
    // The prompt is on disk as soon as spawn returns, so the empty folder after the reset proves a
    // cleanup.
    EXPECT_FALSE(QDir(scratch.path()).isEmpty());
    tool.reset();
    EXPECT_TRUE(QDir(scratch.path()).isEmpty());
}

} // namespace
} // namespace corvantine
