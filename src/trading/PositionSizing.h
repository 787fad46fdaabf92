#pragma once

#include "trading/PaperPosition.h"

namespace corvantine::PositionSizing {

/// The premium at risk in the open ones among `positions`, without fees.
inline double openRiskDollars(const QList<PaperPosition>& positions)
{
    double risk = 0;
    for (const PaperPosition& position : positions) {
        if (position.isOpen())
            risk += position.cost();
    }
    return risk;
}

} // namespace corvantine::PositionSizing
