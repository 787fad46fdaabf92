#pragma once

#include "trading/PaperPositions.h"

/// The wording that the bot's replies, the recap and the cloud status share.
namespace corvantine::ReportText {

/// "$1,234.50" or "-$1,234.50".
QString dollars(double amount);
/// "+$12.00" or "-$12.00".
QString signedDollars(double amount);
/// "+$12.00 (+4.8%)"; a dash without an amount.
QString result(std::optional<double> amount, std::optional<double> fraction);
/// Green, or red for a loss.
int colorOf(double amount);

/// "SPY 11/21/2025 $580.00 CALL ×2".
QString contract(const PaperPosition& position);
/// The mid and the P/L of an open position, marked when its price is old or missing.
QString valuation(const PaperPosition& position, const PaperPositions& book);
/// Why the exit rules have not sold an open position, and what they wait for.
QString reasonHeld(const PaperPosition& position, const PaperPositions& book);

/// As many whole entries as fit into `room`, then a line that counts the rest.
QString list(const QStringList& entries, qsizetype room, const QString& separator = u"\n"_s);

} // namespace corvantine::ReportText
