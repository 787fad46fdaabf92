#include "PageBench.h"
#include "desk/DeskMarketData.h"
#include "ui/overview/OverviewPage.h"

namespace corvantine {
namespace {

std::unique_ptr<OverviewPage> makeOverview(const Stores& stores)
{
    return std::make_unique<OverviewPage>(stores, [](DeskPage) {});
}

const bool overviewAdded = PageBench::add("Overview", makeOverview);

/// On a second visit the candles are there already, and are drawn as the page opens.
void openChartedOverview(benchmark::State& state)
{
    PageBench::LargeDesk desk;
    makeOverview(desk.stores());
    desk.clock.advanceUntil([&desk] { return !desk.stores().market.bars().isEmpty(); }, 1min);
    for ([[maybe_unused]] auto iteration : state)
        PageBench::present(*makeOverview(desk.stores()));
}
BENCHMARK(openChartedOverview)->Name("Overview/openCharted")->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace corvantine
