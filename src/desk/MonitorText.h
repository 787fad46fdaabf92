#pragma once

#include "desk/Tone.h"
#include "discord/DiscordMonitor.h"
#include "trading/LiveOrderExecutor.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

/// The figures and wording of the Discord monitor page.
namespace corvantine::MonitorText {

/// "42s ago", "5m ago", "23h ago", "3d ago".
QString relativeTime(const QDateTime& instant, const QDateTime& now);

TonedText stateChip(DiscordMonitor::State state);
TonedText supervisorChip(const std::optional<QDateTime>& lastTickAt, const QDateTime& now);

struct Explained {
    QString text;
    QString tip;
};

Explained riskSummary(const MonitorRiskGate::Limits& limits);
/// The switch that buys by itself, which says "paper" only while that is what it does.
Explained autoBuySwitch(LiveOrderExecutor::Mode mode);
QString liveConfirmation(const LiveOrderExecutor::Values& values);
QString modeLine(LiveOrderExecutor::Mode mode);

/// One row of either log. Its last cell is the age.
struct LogLine {
    QUuid id;
    QList<TonedText> cells;
};

QString gateLogCounts(const QList<DiscordMonitor::GateLogEntry>& log);
QList<LogLine> gateLogLines(const QList<DiscordMonitor::GateLogEntry>& log, const QDateTime& now);
QString orderLogCounts(const QList<LiveOrderExecutor::LogEntry>& log, LiveOrderExecutor::Mode mode);
QList<LogLine> orderLogLines(const QList<LiveOrderExecutor::LogEntry>& log, const QDateTime& now);

/// "Call 190 · Nov 6".
QString contractLine(const DetectedSignal& alert);
TonedText outcomeBadge(DetectedSignal::Outcome outcome);
/// "5m ago · @name".
QString whenAndWho(const DetectedSignal& alert, const QDateTime& now);
QString counters(const DiscordMonitor& monitor);

/// Why nothing has been detected. At most one of its texts is filled.
struct Diagnostic {
    QString noEvents;
    QString otherChannels;
    /// The message, in quotes.
    QString unparsed;
};

Diagnostic diagnosticEmptyHint(const DiscordMonitor& monitor);

} // namespace corvantine::MonitorText
