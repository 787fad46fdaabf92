#pragma once

#include "core/EnumText.h"
#include "platform/ChildProcess.h"

#include <QDir>

namespace corvantine {

/// Why a tool gave no exit status. For `promptFile` and `launch` the message is the system's own description.
class LlmError : public Error
{
public:
    enum class Kind { notFound, promptFile, launch, timedOut };

    LlmError(Kind kind, QString message)
        : Error(std::move(message))
        , m_kind(kind)
    {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

/// Runs the `claude` or `codex` command-line tool on one prompt: with no shell, in an empty private folder, the prompt
/// in a private file that is its standard input. The tool is ended and its files are removed when this object goes.
class LlmTool : public QObject
{
public:
    enum class Program { claude, codex };
    friend constexpr auto enumTexts(Program) { return std::array{u"claude", u"codex"}; }

    struct Places {
        /// Searched in order. With none, no tool is ever found.
        QStringList toolFolders;
        QString temporaryFolder = QDir::tempPath();
    };
    /// Where the tools' installers put them.
    static Places usualPlaces(const QString& homeFolder);

    struct Request {
        Program program = Program::claude;
        /// These decide what the tool may do, so every caller spells them out.
        QStringList arguments;
        QString prompt;
        std::optional<Duration> timeout;
        /// Given each piece of the answer as it comes.
        std::function<void(const QString&)> onOutput;
    };

    LlmTool(Clock& clock, Places places);

    /// The path of the first executable file of that name in the tool folders.
    std::optional<QString> find(Program program) const;
    /// Any exit status is a result; only the lack of one throws LlmError.
    Task<ChildProcess::Result> run(Request request);

private:
    QProcessEnvironment environment() const;

    Places m_places;
    ChildProcess m_process;
};

} // namespace corvantine
