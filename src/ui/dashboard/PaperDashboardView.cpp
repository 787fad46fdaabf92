#include "ui/dashboard/PaperDashboardView.h"

namespace corvantine {

PaperDashboardView::PaperDashboardView(const Stores&) {}

} // namespace corvantine
