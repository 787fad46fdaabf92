#pragma once

#include "desk/PositionLedgerRow.h"
#include "desk/PositionRow.h"
#include "ui/kit/Table.h"

namespace corvantine {

/// What the controls in the rows of the two ledger tables ask for.
struct PositionCommands {
    std::function<void(const QUuid&, bool)> setAutoManage;
    std::function<void(const QUuid&, ManageStrategy)> setStrategy;
    std::function<void(const PaperPosition&)> sell;
    std::function<void(const PaperPosition&)> remove;
};

/// The open positions with their quotes, levels and controls. `pricesTone` colours the dot of a row whose own quote did
/// not fail. Rows come and go while they are shown, so each table holds a press on a row that just moved for a moment
/// of `clock`.
Table<PositionLedgerRow>* newOpenPositionsTable(const Clock& clock, const PositionCommands& commands,
                                                const std::function<Tone()>& pricesTone);
Table<PaperPosition>* newClosedPositionsTable(const Clock& clock, const PositionCommands& commands);
/// The open positions with their Greeks.
Table<PositionRow>* newPositionRiskTable(const Clock& clock);

} // namespace corvantine
