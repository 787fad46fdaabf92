/*
 * Finds a command-line tool, gives it a scratch folder and a prompt file, and runs it through
 * ChildProcess. Failures on the way become an LlmError, while an exit status of any value is
 * passed on as a result. The scratch folder belongs to the running coroutine, so it lasts as long
 * as the tool needs it and goes with the run.
 */
#include "platform/LlmTool.h"

#include "core/PrivateFiles.h"
#include "core/Text.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace corvantine {

LlmTool::Places LlmTool::usualPlaces(const QString& homeFolder)
{
    // The order decides which copy wins: one in the home folder is taken before a system-wide one.
    return {.toolFolders = {homeFolder + u"/.local/bin"_s, homeFolder + u"/.claude/local"_s, u"/usr/local/bin"_s,
                            u"/opt/homebrew/bin"_s, u"/usr/bin"_s}};
}

LlmTool::LlmTool(Clock& clock, Places places)
    : m_places(std::move(places))
    , m_process(clock)
{}

std::optional<QString> LlmTool::find(Program program) const
{
    for (const QString& folder : m_places.toolFolders) {
        const QFileInfo file(folder + u'/' + toText(program));
        // The file test is needed because folders usually count as executable too.
        if (file.isFile() && file.isExecutable())
            return file.absoluteFilePath();
    }
    return std::nullopt;
}

Task<ChildProcess::Result> LlmTool::run(Request request)
{
    const auto path = find(request.program);
    if (!path)
        throw LlmError(LlmError::Kind::notFound, qformat("Could not find the `{}` CLI.", toText(request.program)));

    const QTemporaryDir scratch(m_places.temporaryFolder + u"/corvantine-XXXXXX"_s);
    if (!scratch.isValid())
        throw LlmError(LlmError::Kind::promptFile, scratch.errorString());
    // The prompt file lies beside the working folder, not in it, so the tool starts in an empty
    // one.
    const ChildProcess::Command command{
        .program = *path,
        .arguments = request.arguments,
        .workingFolder = scratch.filePath(u"work"_s),
        .environment = environment(),
        .inputFile = scratch.filePath(qformat("corvantine-{}.txt", uuidText(QUuid::createUuid()))),
        .timeout = request.timeout,
        .onOutput = request.onOutput,
    };
    // Both steps run, in this order, while the list is built; the loop then reports the first
    // failure.
    for (const Outcome& step : {PrivateFiles::makeFolder(command.workingFolder),
                                PrivateFiles::write(command.inputFile, request.prompt.toUtf8())}) {
        if (!step)
            throw LlmError(LlmError::Kind::promptFile, step.error());
    }

    try {
        co_return co_await m_process.run(command);
    } catch (const ProcessError& error) {
        const bool timedOut = error.kind() == ProcessError::Kind::timedOut;
        throw LlmError(timedOut ? LlmError::Kind::timedOut : LlmError::Kind::launch, error.message());
    }
}

QProcessEnvironment LlmTool::environment() const
{
    auto environment = QProcessEnvironment::systemEnvironment();
    // With /usr/local/bin as the only tool folder and a PATH of "/usr/bin::bin:/opt/x", the result
    // is "/usr/local/bin:/usr/bin:/bin:/opt/x". Duplicates keep their first place, so the tool
    // folders stay in front.
    QStringList folders =
        m_places.toolFolders + QStringList{u"/usr/bin"_s, u"/bin"_s} + environment.value(u"PATH"_s).split(u':');
    // An empty or relative entry would mean the working folder.
    folders.removeIf([](const QString& folder) { return !folder.startsWith(u'/'); });
    folders.removeDuplicates();
    environment.insert(u"PATH"_s, folders.join(u':'));
    return environment;
}

} // namespace corvantine
