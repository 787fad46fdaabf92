/*
 * Times the Analyze page while it polls a contract, and registers it and the options desk for the
 * shared open and tick runs. The live run types a ticker and a contract, presses the run button,
 * and then moves the manual clock on by one price interval in each pass, refresh and painting
 * included.
 */
#include "PageBench.h"
#include "ui/analyze/AnalyzeView.h"
#include "ui/research/OptionsCorvantineView.h"

namespace corvantine {
namespace {

/// One poll under a whole result. The stand-in broker's time is part of it.
void analyzeLivePoll(benchmark::State& state)
{
    DeskRig desk;
    desk.fillBook(10'000, 0);
    AnalyzeView page(desk.stores());
    const auto fields = page.findChildren<TextField*>();
    fields.first()->insert(u"NVDA"_s);
    fields.last()->insert(u"160C"_s);
    PageBench::present(page);
    page.findChild<RunButton*>()->click();
    ManualClock::settle();
    PageBench::showChanges();
    // Without a live contract the passes would time an idle page and report a flattering figure.
    // After SkipWithError the loop below makes no pass.
    if (!textsUnder(page).contains(u"LIVE"_s))
        state.SkipWithError("No contract is being polled.");
    for ([[maybe_unused]] auto iteration : state) {
        desk.clock.advance(Poller::priceInterval);
        PageBench::showChanges();
    }
}
BENCHMARK(analyzeLivePoll)->Name("Analyze/livePoll")->Unit(benchmark::kMillisecond)->Iterations(50);

const bool analyzeAdded =
    PageBench::add("Analyze", [](const Stores& stores) { return std::make_unique<AnalyzeView>(stores); });
const bool optionsDeskAdded =
    PageBench::add("OptionsDesk", [](const Stores& stores) { return std::make_unique<OptionsCorvantineView>(stores); });

} // namespace
} // namespace corvantine
