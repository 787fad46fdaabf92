#pragma once

#include "trading/ManageStrategy.h"

namespace corvantine {

/// One line on what a strategy does, with the figures of the preset that the exit rules act on.
QString strategyCaption(ManageStrategy strategy);
/// "SCALP", for a chip.
QString strategyShortName(ManageStrategy strategy);

} // namespace corvantine
