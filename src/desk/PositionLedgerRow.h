#pragma once

#include "desk/Tone.h"
#include "trading/PaperPositions.h"

namespace corvantine {

/// The premiums at which the exit rules act on a position.
struct PositionLevels {
    double stop = 0;
    double takeProfit1 = 0;
    double takeProfit2 = 0;

    static PositionLevels of(const PaperPosition& position);
};

/// An open position as the table of managed positions shows it.
struct PositionLedgerRow {
    PaperPosition p;
    /// Empty when the contract has no quote.
    LivePriceSnapshot snapshot;

    /// Red when the mid is near the stop or below it.
    TonedText stop() const;
    /// Green when the mid is near a first target that has yet to be taken.
    TonedText takeProfit1() const;
    QString value() const;
    TonedText plDollars() const;
    TonedText plPercent() const;
};

/// The latest exit first, and those without an exit time last.
QList<PaperPosition> closedByLatestExit(const QList<PaperPosition>& book);
TonedText closedPLDollars(const PaperPosition& position);
TonedText closedPLPercent(const PaperPosition& position);
/// The reason of the close and the notes.
QString closedNotes(const PaperPosition& position);

} // namespace corvantine
