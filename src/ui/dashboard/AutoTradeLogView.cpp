#include "ui/dashboard/AutoTradeLogView.h"

namespace corvantine {

AutoTradeLogView::AutoTradeLogView(const Stores&) {}

} // namespace corvantine
