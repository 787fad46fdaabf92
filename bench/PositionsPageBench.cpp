/*
 * Registers two positions pages for the shared open and tick runs. The second page takes just the
 * clock and the positions, which its lambda picks from the stores.
 */
#include "PageBench.h"
#include "ui/positions/PaperPositionsView.h"
#include "ui/positions/PositionsRiskPage.h"

namespace corvantine {
namespace {

const bool positionsOverviewAdded =
    PageBench::add("Positions", [](const Stores& stores) { return std::make_unique<PositionsRiskPage>(stores); });

const bool positionsManageAdded = PageBench::add("PositionsManage", [](const Stores& stores) {
    return std::make_unique<PaperPositionsView>(stores.clock, stores.positions);
});

} // namespace

} // namespace corvantine
