#pragma once

#include "trading/Sale.h"

/// How a moonshot takes its profits: a share of the opening quantity at each of five gains, leaving a fifth to run.
namespace corvantine::MoonshotLadder {

struct Rung {
    /// The gain on the average entry at which it fires, as a fraction.
    double triggerPct = 0;
    double sellFraction = 0;
    QString label;

    bool operator==(const Rung&) const = default;
};

/// The rungs that a gain has reached and that have not fired yet, lowest first.
QList<Rung> dueRungs(double currentPnLPct, const QList<double>& alreadyHit);
std::optional<Rung> nextRung(const QList<double>& alreadyHit);

/// Sells at least one contract, and closes the position if no other is left.
Sale fire(const PaperPosition& position, const Rung& rung, double mid, const QDateTime& now);

/// "next at +100%", for a position that a rung has left open.
QString nextStepText(const PaperPosition& position);

} // namespace corvantine::MoonshotLadder
