#pragma once

#include "desk/PositionRow.h"
#include "trading/PaperAccount.h"

namespace corvantine {

/// The strip of figures above the open positions.
struct PositionSummary {
    /// What the closed trades add, in dollars. It is handed in so that a price tick need not walk them.
    struct Realized {
        double total = 0;
        double today = 0;
    };
    struct Tile {
        TonedText value;
        /// Empty where its divisor is not above zero.
        TonedText sub;
    };

    double currentEquity = 0;
    QString counts;
    Tile equity;
    Tile dayPL;
    Tile unrealized;
    Tile realized;
    Tile premium;
    /// The open premium as a fraction of the portfolio cap.
    double budgetUsed = 0;
    TonedText budgetText;
    Tone budgetTone = Tone::positive;
    QString cap;

    static PositionSummary of(const QList<PositionRow>& rows, const PaperAccount::Values& account,
                              const Realized& closed);
};

} // namespace corvantine
