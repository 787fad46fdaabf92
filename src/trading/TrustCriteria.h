#pragma once

#include "market/LivePriceSnapshot.h"
#include "trading/PaperPosition.h"

/// When a winning moonshot on paper has earned more contracts.
namespace corvantine::TrustCriteria {

struct ScaleIn {
    qint64 quantity = 0;
    QString reason;
};

/// Half the opening quantity, then a quarter, and never less than one.
qint64 nextAddQuantity(qint64 originalQty, qsizetype addsSoFar);

/// Judges the position and its market, which must have a mid; the account's limits are the book's to check.
std::optional<ScaleIn> scaleIn(const PaperPosition& position, const LivePriceSnapshot& snapshot);

} // namespace corvantine::TrustCriteria
