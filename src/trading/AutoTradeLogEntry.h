#pragma once

#include "core/Json.h"

namespace corvantine {

/// One line of the auto-trade log.
struct AutoTradeLogEntry {
    QUuid id;
    QDateTime timestamp;
    /// Absent for an action on the whole account, whose ticker and contract read "—".
    std::optional<QUuid> positionId;
    QString ticker;
    /// "AUTO BUY", "AUTO SELL", "MANUAL SELL", "AUTO ADD", "SIZE UP", "HALT", or "DISCORD " and an exit action.
    QString action;
    QString contractSymbol;
    std::optional<double> price;
    QString reason;

    bool operator==(const AutoTradeLogEntry&) const = default;
};
BOOST_DESCRIBE_STRUCT(AutoTradeLogEntry, (), (id, timestamp, positionId, ticker, action, contractSymbol, price, reason))

} // namespace corvantine
