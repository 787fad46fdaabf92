/*
 * Registers the dashboard and the auto-trade log for the shared open and tick runs, as a side
 * effect of initialising two constants.
 */
#include "PageBench.h"
#include "ui/dashboard/AutoTradeLogView.h"
#include "ui/dashboard/PaperDashboardView.h"

namespace corvantine {
namespace {

const bool dashboardAdded =
    PageBench::add("Dashboard", [](const Stores& stores) { return std::make_unique<PaperDashboardView>(stores); });
const bool autoLogAdded =
    PageBench::add("AutoTradeLog", [](const Stores& stores) { return std::make_unique<AutoTradeLogView>(stores); });

} // namespace
} // namespace corvantine
