#pragma once

#include "trading/PaperPositions.h"

/// The book as comma-separated text: lines end in a line feed, numbers ignore the locale, and a text that a
/// spreadsheet would run as a formula gets an apostrophe in front. Each export picks and orders its own records.
namespace corvantine::CSVExporter {

/// Oldest exit first.
QString closedPositionsCSV(const QList<PaperPosition>& positions);
/// In the order given.
QString openPositionsCSV(const QList<PaperPosition>& positions, const LivePrices& livePrices);
/// Oldest first.
QString auditLogCSV(const QList<AutoTradeLogEntry>& log);

/// "corvantine-closed-2025-03-21.csv", by the local calendar.
QString fileName(const QString& kind, const Clock& clock);

} // namespace corvantine::CSVExporter
