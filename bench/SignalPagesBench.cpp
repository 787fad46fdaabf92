/*
 * Times the opening of the Discord monitor with its alert list and order log filled to their
 * limits, and registers the Generate Signal page for the shared open and tick runs. The full lists
 * reach the stores as saved files, through a restart of the desk.
 */
#include "PageBench.h"
#include "core/Json.h"
#include "discord/DiscordMonitor.h"
#include "trading/LiveOrderExecutor.h"
#include "ui/signals/DiscordMonitorView.h"
#include "ui/signals/GenerateSignalView.h"

namespace corvantine {
namespace {

/// The monitor page over as many alerts and orders as are ever kept.
void openFullMonitor(benchmark::State& state)
{
    PageBench::LargeDesk desk;
    // Copies of one alert fill the list, so the filled desk must already hold at least one. The
    // loop below gives each copy its own id, as they would otherwise all share one.
    QList<DetectedSignal> alerts(DiscordMonitor::maxDetected, desk.stores().monitor.detected().first());
    for (DetectedSignal& alert : alerts)
        alert.id = QUuid::createUuid();
    QList<LiveOrderExecutor::LogEntry> orders;
    while (orders.size() < LiveOrderExecutor::maxLogEntries)
        orders.append({QUuid::createUuid(), desk.clock.now(), u"LIVE"_s, u"BUY"_s, u"SPY   251219C00600000"_s, 2, 1.5,
                       true, u"Filled"_s});
    desk.restart([&] {
        desk.writeFile(DiscordMonitor::detectedFileName, Json::encode(alerts));
        desk.writeFile(LiveOrderExecutor::logFileName, Json::encode(orders));
    });
    for ([[maybe_unused]] auto iteration : state) {
        DiscordMonitorView page(desk.stores());
        PageBench::present(page);
    }
}

BENCHMARK(openFullMonitor)->Name("DiscordMonitor/open")->Unit(benchmark::kMillisecond)->Iterations(10);

const bool generateSignalAdded =
    PageBench::add("GenerateSignal", [](const Stores& stores) { return std::make_unique<GenerateSignalView>(stores); });

} // namespace
} // namespace corvantine
