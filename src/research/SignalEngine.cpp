/*
 * Drives one run from the typed ticker to a parsed signal or an error text. Starting a run clears
 * the last result, builds the prompt and spawns a coroutine that gathers output, waits for the
 * tool and then parses. Listeners learn of each step through the one signal and read the state
 * from the getters, so state is set before the signal goes out.
 */
#include "research/SignalEngine.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "research/SignalParser.h"

namespace corvantine {
namespace {

constexpr qsizetype shownErrorLength = 800;

/// The agent reads the open web on a machine that holds the trader's credentials, so it gets the two web tools and
/// nothing else: no files, no shell, no MCP servers.
const QStringList webOnlyArguments{u"-p"_s,
                                   u"--tools"_s,
                                   u"WebSearch,WebFetch"_s,
                                   u"--allowedTools"_s,
                                   u"WebSearch,WebFetch"_s,
                                   u"--strict-mcp-config"_s};

// Turns the tool's failures into text for the trader; a timeout needs no addition and shows its
// own message.
QString explain(const LlmError& error)
{
    switch (error.kind()) {
    case LlmError::Kind::notFound:
        return u"Could not find the `claude` CLI. Checked: ~/.local/bin, ~/.claude/local, /usr/local/bin, /opt/homebrew/bin.\n"
               "Install Claude Code (https://claude.com/claude-code) and ensure the `claude` binary is in one of those paths."_s;
    case LlmError::Kind::promptFile: return u"Could not write prompt temp file: "_s + error.message();
    case LlmError::Kind::launch:
        return qformat(
            "Failed to launch claude CLI: {}\n\nMake sure Claude Code is installed and `claude` is in your shell PATH.",
            error.message());
    case LlmError::Kind::timedOut: break;
    }
    return error.message();
}

} // namespace

SignalEngine::SignalEngine(Clock& clock, LlmTool::Places places)
    : m_clock(clock)
    , m_tool(clock, std::move(places))
{}

void SignalEngine::run(CorvantinePrompt::Inputs inputs)
{
    if (m_isRunning)
        return;
    // Trimmed before the test, so that blanks alone count as no ticker. That refusal leaves the
    // previous output and signal in place.
    inputs.ticker = inputs.ticker.trimmed().toUpper();
    if (inputs.ticker.isEmpty()) {
        m_error = u"Enter a ticker symbol first (e.g. SPY, QQQ, AAPL)."_s;
        Q_EMIT changed();
        return;
    }

    m_output.clear();
    m_parsed.reset();
    m_error.reset();
    // Set before the signal goes out, so a listener that calls run again is turned away.
    m_isRunning = true;
    m_statusLine = qformat("Spinning up the agent team for {}…", inputs.ticker);
    Q_EMIT changed();
    spawn(execute(CorvantinePrompt::build(inputs, m_clock.now())));
}

Task<> SignalEngine::execute(QString prompt)
{
    const auto append = [this](const QString& piece) {
        m_output += piece;
        Q_EMIT changed();
    };
    try {
        auto running = m_tool.run({.arguments = webOnlyArguments, .prompt = std::move(prompt), .onOutput = append});
        // A run that is over already skips the waiting message.
        if (!running.isReady()) {
            m_statusLine = u"Agents researching market, news, IV, and risk (typically 90–180s)…"_s;
            Q_EMIT changed();
        }
        // A failure of the tool surfaces here as an LlmError, while a tool that ran and ended
        // badly comes back as a result.
        finish(co_await running);
    } catch (const LlmError& error) {
        m_error = explain(error);
        m_statusLine = u"Error."_s;
    }
    // Reached after success and after a caught error alike, so the next run can start.
    m_isRunning = false;
    Q_EMIT changed();
}

void SignalEngine::finish(const ChildProcess::Result& result)
{
    // The final output replaces the pieces gathered on the way, so that the parser reads the
    // complete text.
    m_output = result.output;
    if (result.ok()) {
        m_parsed = SignalParser::parse(m_output);
        m_statusLine =
            qformat("Signal generated at {} ET", Dates::format(m_clock.now(), Dates::newYork(), u"h:mm:ss AP"));
        return;
    }
    m_error = qformat("Claude CLI exited with status {}{}", result.status,
                      result.errorOutput.isEmpty() ? u"."_s
                                                   : u":\n"_s + firstCharacters(result.errorOutput, shownErrorLength));
    m_statusLine = u"Failed."_s;
}

} // namespace corvantine
