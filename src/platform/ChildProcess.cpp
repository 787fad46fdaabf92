/*
 * Starts a program through QProcess and settles a Completion once, with its result or with a
 * ProcessError. Each run is an object owned by the ChildProcess, which collects output until the
 * program exits, fails to launch or times out. All three ends, and the destruction of the owner,
 * pass through the same clean-up, which kills whatever is left of the process group.
 */
#include "platform/ChildProcess.h"

#include "core/PendingWork.h"
#include "core/Timer.h"

#include <QProcess>
#include <QStringDecoder>

#include <csignal>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace corvantine {
namespace {

/// One program from its launch to its end, after which it deletes itself.
class RunningProgram : public QObject
{
public:
    RunningProgram(QObject* owner, Clock& clock, Completion<ChildProcess::Result> completion)
        : QObject(owner)
        , m_completion(std::move(completion))
        , m_timeout(clock)
    {}
    ~RunningProgram() override { stop(); }

    void start(const ChildProcess::Command& command)
    {
        m_onOutput = command.onOutput;
        m_process.setWorkingDirectory(command.workingFolder);
        m_process.setProcessEnvironment(command.environment);
        // Runs in the child before the program is loaded. setsid() makes the child the leader of a
        // new group whose id is its own process id, which is what lets stop() signal the whole
        // group.
        m_process.setChildProcessModifier([parent = ::getpid()] {
            ::setsid();
#ifdef Q_OS_LINUX
            // Should we die with no chance to end it, the program goes too, rather than work on unwatched.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // If the parent died before prctl() took effect, its death signal would never come, so
            // the child checks and leaves by itself.
            if (::getppid() != parent)
                ::_exit(EXIT_FAILURE);
#endif
        });
        if (!command.inputFile.isEmpty())
            m_process.setStandardInputFile(command.inputFile);

        connect(&m_process, &QProcess::readyReadStandardOutput, this, &RunningProgram::readOutputs);
        connect(&m_process, &QProcess::readyReadStandardError, this, &RunningProgram::readOutputs);
        connect(&m_process, &QProcess::finished, this, &RunningProgram::finish);
        connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                fail(ProcessError::Kind::launch, m_process.errorString());
        });
        // Armed before the launch, so that a failure reported from within start() finds the timer
        // running and stops it.
        if (command.timeout) {
            m_timeout.start(*command.timeout,
                            [this] { fail(ProcessError::Kind::timedOut, u"The program did not finish in time."_s); });
        }

        m_process.start(command.program, command.arguments);
        // Zero when the launch has already failed; then nothing is written and there is no group
        // to kill.
        m_group = static_cast<pid_t>(m_process.processId());
        if (m_group > 0 && command.inputFile.isEmpty()) {
            m_process.write(command.input);
            // Without the end of input, a program that reads to the end would wait until its
            // time-out.
            m_process.closeWriteChannel();
        }
    }

private:
    void readOutputs()
    {
        // The decoders keep state between calls, so a character split over two reads survives: of
        // the bytes C3 A9, the first alone gives an empty piece, the second gives "é".
        m_result.errorOutput += QString(m_errorDecoder.decode(m_process.readAllStandardError()));
        const QString piece = m_outputDecoder.decode(m_process.readAllStandardOutput());
        m_result.output += piece;
        if (m_onOutput && !piece.isEmpty())
            m_onOutput(piece);
    }

    void finish(int status, QProcess::ExitStatus exit)
    {
        readOutputs();
        // A crash must not count as ok(), so one reported with status 0 is given the number of
        // SIGKILL.
        m_result.status = exit == QProcess::CrashExit && status == 0 ? SIGKILL : status;
        retire().resolve(m_result);
    }

    void fail(ProcessError::Kind kind, QString message) { retire().reject(ProcessError(kind, std::move(message))); }

    /// Leaves the owner first, since the waiter may destroy that while QProcess is still inside its signal.
    const Completion<ChildProcess::Result>& retire()
    {
        stop();
        setParent(nullptr);
        deleteLater();
        return m_completion;
    }

    void stop()
    {
        // May run twice, from retire() and again from the destructor; the second pass finds
        // nothing left to do.
        m_timeout.stop();
        // Must come before the kill and the wait below, or the program's end would call finish()
        // from in here.
        m_process.disconnect(this);
        // Sent after a normal exit too, to end helpers left in the group. Clearing the id first
        // keeps a second call from signalling a group that has since reused it.
        if (m_group > 0)
            ::kill(-std::exchange(m_group, 0), SIGKILL);
        if (m_process.processId() > 0) {
            m_process.kill();
            m_process.waitForFinished(reapLimitMs);
        }
        m_pending.reset();
    }

    static constexpr int reapLimitMs = 1000;

    Completion<ChildProcess::Result> m_completion;
    std::optional<PendingWork> m_pending{std::in_place};
    Timer m_timeout;
    QProcess m_process;
    pid_t m_group = 0;
    QStringDecoder m_outputDecoder{QStringDecoder::Utf8};
    QStringDecoder m_errorDecoder{QStringDecoder::Utf8};
    std::function<void(const QString&)> m_onOutput;
    ChildProcess::Result m_result;
};

} // namespace

Task<ChildProcess::Result> ChildProcess::run(const Command& command)
{
    const Completion<Result> completion;
    (new RunningProgram(this, m_clock, completion))->start(command);
    return completion.task();
}

} // namespace corvantine
