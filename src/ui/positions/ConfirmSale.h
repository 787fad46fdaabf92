#pragma once

#include "trading/PaperPosition.h"
#include "ui/kit/Watcher.h"

namespace corvantine {

/// Runs `sell` at once for a paper position, and for a live-linked one only if the trader confirms the real order.
void confirmSale(QWidget& owner, const PaperPosition& position, const Action& sell);

} // namespace corvantine
