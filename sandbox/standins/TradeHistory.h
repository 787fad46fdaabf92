#pragma once

#include "trading/PaperPosition.h"

/// Made-up books for the sandbox and the benchmarks. The same arguments give the same records. Save them under
/// PaperPositions::fileName before the book is made, or hand their JSON to applySyncedPositions().
namespace corvantine::TradeHistory {

/// Exactly `count` closed records from the `days` before `now`, newest first. Each trade follows a random price path
/// through market hours until the real exit rules, the trader or a Discord alert end it, so there are wins, losses,
/// partial sales and every strategy.
QList<PaperPosition> closed(qsizetype count, const QDateTime& now, quint32 seed = 1, int days = 28);

/// Auto-managed open positions on distinct contracts. At its entry price none is due for an exit for some days.
QList<PaperPosition> open(qsizetype count, const QDateTime& now, quint32 seed = 1);

} // namespace corvantine::TradeHistory
