#pragma once

#include "core/Literals.h"

/// The size of a new moonshot position: enough contracts for every rung of the ladder, if the account can bear them.
namespace corvantine::MoonshotSizing {

struct Suggestion {
    /// From 0 to targetQty.
    qint64 qty = 0;
    qint64 targetQty = 10;
    double costPerContract = 0;
    double totalCost = 0;
    /// The loss at the stop.
    double stopRiskDollars = 0;
    /// What limited the quantity; "—" when nothing did.
    QString tightenedBy;
};

Suggestion suggest(double mid, double equity, double existingOpenRiskDollars);

} // namespace corvantine::MoonshotSizing
