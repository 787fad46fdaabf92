#pragma once

#include "trading/Sale.h"

#include <QTimeZone>

/// When an open position is sold by itself. Every `mid` is above zero.
namespace corvantine::ExitRules {

/// The new peak, when the position trails and `mid` is the highest so far.
std::optional<double> raisedPeak(const PaperPosition& position, double mid);

/// The first rule that is due. In order: the expiry-day close of real contracts, which alone applies to a position
/// that is not auto-managed; the floor of days to expiration; the time stop; the trailing stop; the stop loss; the next
/// target. A moonshot has only the floor and a trailing stop, and takes its profits by the MoonshotLadder.
std::optional<Sale> decide(const PaperPosition& position, double mid, const QDateTime& now, const QTimeZone& localZone);

/// Closes a paper position whose expiration date has passed, at its last mid or else at nothing.
std::optional<FullSale> expire(const PaperPosition& position, std::optional<double> lastMid, const QDateTime& now);

} // namespace corvantine::ExitRules
