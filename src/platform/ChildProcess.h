#pragma once

#include "core/Clock.h"

#include <QProcessEnvironment>

#include <functional>
#include <optional>

namespace corvantine {

/// A program that did not run to its end. For `launch` the message is the system's own description.
class ProcessError : public Error
{
public:
    enum class Kind { launch, timedOut };

    ProcessError(Kind kind, QString message)
        : Error(std::move(message))
        , m_kind(kind)
    {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

/// Runs other programs, with no shell and without blocking. Each gets a process group of its own, which is ended with
/// the program, at its time-out, or when this object goes. On Linux the program itself is also ended when this process
/// dies without the chance to do it.
///
/// A running program is PendingWork, so a hand-driven clock waits for its exit. A test that wants time to move
/// meanwhile holds a `PendingWork(PendingWork::Kind::parked)`.
class ChildProcess : public QObject
{
public:
    struct Command {
        QString program;
        QStringList arguments;
        /// Ours when empty.
        QString workingFolder;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        /// Standard input: the file when one is named, otherwise the bytes.
        QString inputFile;
        QByteArray input;
        std::optional<Duration> timeout;
        /// Given each piece of standard output as it comes. It must not destroy the ChildProcess.
        std::function<void(const QString&)> onOutput;
    };

    struct Result {
        /// The exit status, or the number of the signal that ended the program.
        int status = 0;
        QString output;
        QString errorOutput;

        bool ok() const { return status == 0; }
    };

    explicit ChildProcess(Clock& clock)
        : m_clock(clock)
    {}

    /// Any exit status is a result; only the lack of one throws ProcessError. Several may run at once.
    Task<Result> run(const Command& command);

private:
    Clock& m_clock;
};

} // namespace corvantine
