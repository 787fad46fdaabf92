#pragma once

#include "discord/DiscordMonitor.h"
#include "trading/AutoTradeLogEntry.h"
#include "trading/PaperAccount.h"

namespace corvantine {

/// The short list of halts, refused trades and trade actions.
namespace PositionRiskLog {

constexpr qsizetype maxEntries = 9;

struct Entry {
    enum class Kind { halt, refusal, sale, action };

    Kind kind = Kind::action;
    /// A halt has none.
    std::optional<QDateTime> time;
    QString title;
    QString body;

    bool operator==(const Entry&) const = default;
};

struct Sources {
    PaperAccount::Values account;
    bool monitorHalted = false;
    std::optional<QString> monitorError;
    QList<DiscordMonitor::GateLogEntry> gateLog;
    QList<AutoTradeLogEntry> autoLog;
};

/// The halts, then the newest of the rest.
QList<Entry> entries(const Sources& sources);

} // namespace PositionRiskLog

} // namespace corvantine
