#pragma once

#include "desk/Tone.h"
#include "discord/DiscordMonitor.h"
#include "trading/LiveOrderExecutor.h"
#include "trading/PaperPosition.h"

namespace corvantine {

/// One event of the Overview's activity log, which merges the book, the Discord monitor and the order executor.
struct ActivityItem {
    enum class Kind { signal, execution, exit, order, alert };
    friend constexpr auto enumTexts(Kind) { return std::array{u"Signal", u"Execution", u"Exit", u"Order", u"Alert"}; }

    /// Executions include exits.
    enum class Filter { all, executions, signals, orders, alerts };

    struct Sources {
        QList<PaperPosition> book;
        QList<DetectedSignal> detected;
        QList<DiscordMonitor::GateLogEntry> gateLog;
        QList<LiveOrderExecutor::LogEntry> orders;
    };

    static constexpr int maxShown = 8;

    QUuid id;
    QDateTime time;
    Kind kind = Kind::signal;
    QString details;
    TonedText status;
    /// Only an exit has one.
    std::optional<double> pl;
    QString note;

    /// At most `maxShown`, newest first. Events of the same instant keep the order of their sources.
    static QList<ActivityItem> newest(const Sources& sources, Filter filter);
};

} // namespace corvantine
