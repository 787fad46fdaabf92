#include "ui/journal/EquityChartView.h"

namespace corvantine {

EquityChartView::EquityChartView(const Stores&) {}

} // namespace corvantine
