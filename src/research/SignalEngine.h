#pragma once

#include "platform/LlmTool.h"
#include "research/CorvantinePrompt.h"
#include "research/ParsedSignal.h"

namespace corvantine {

/// Runs the options desk's prompt through the `claude` tool, one run at a time: the transcript grows while the tool
/// works, and is parsed when it ends well. The tool is ended when the engine goes. Nothing is stored.
class SignalEngine : public QObject
{
    Q_OBJECT

public:
    SignalEngine(Clock& clock, LlmTool::Places places);

    /// Does nothing during a run.
    void run(CorvantinePrompt::Inputs inputs);

    const QString& output() const { return m_output; }
    const std::optional<ParsedSignal>& parsed() const { return m_parsed; }
    bool isRunning() const { return m_isRunning; }
    const std::optional<QString>& error() const { return m_error; }
    const QString& statusLine() const { return m_statusLine; }

Q_SIGNALS:
    void changed();

private:
    Task<> execute(QString prompt);
    void finish(const ChildProcess::Result& result);

    Clock& m_clock;
    QString m_output;
    std::optional<ParsedSignal> m_parsed;
    bool m_isRunning = false;
    std::optional<QString> m_error;
    QString m_statusLine = u"Ready."_s;
    LlmTool m_tool;
};

} // namespace corvantine
