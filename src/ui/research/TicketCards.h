#pragma once

#include "research/ParsedSignal.h"
#include "ui/kit/Layout.h"

namespace corvantine {

/// The header and the cards of a trade ticket. A row is left out where the answer gave nothing for it.
LayoutItem ticketCards(const ParsedSignal& signal);

} // namespace corvantine
