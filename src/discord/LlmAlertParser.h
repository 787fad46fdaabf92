#pragma once

#include "discord/DiscordSignalParser.h"
#include "platform/LlmTool.h"

namespace corvantine {

/// Asks `codex`, or failing that `claude`, to read an entry alert whose form the parser does not know.
/// The message is a stranger's and may try to instruct the tool. So the tool is allowed to do nothing, and its answer
/// counts only as far as the message itself bears it out.
class LlmAlertParser : public QObject
{
public:
    static constexpr Duration timeout = 60s;

    LlmAlertParser(Clock& clock, LlmTool::Places places);

    /// Nothing for a message that is no entry. Throws Error when no tool gave an answer.
    Task<std::optional<ParsedEntry>> parse(QString message, TickerSet knownTickers, QDate today);

    /// The entry in a tool's answer, unless it has a ticker, side, strike or date that the message does not.
    static std::optional<ParsedEntry> checkedAnswer(const QString& answer, const AlertText& message, QDate today);

private:
    Task<QString> ask(QString prompt);

    LlmTool m_tool;
    int m_running = 0;
};

} // namespace corvantine
