#include "core/Text.h"
#include "desk/Stores.h"
#include "rig/DeskRig.h"
#include "scanner/GenerateSignalStore.h"
#include "scanner/ScanRules.h"
#include "standins/SimulatedMarket.h"
#include "support/Rig.h"

#include <benchmark/benchmark.h>

namespace corvantine {
namespace {

/// One symbol's options as the broker would have delivered them.
struct PricedChain {
    RawChain chain;
    QHash<QString, OptionContract> contracts;
};

/// One expiration inside the window, with 200 strikes around spot.
PricedChain twoHundredContracts(const SimulatedMarket& market, const QString& symbol, SignalDirection side)
{
    PricedChain priced{.chain = {.underlying = symbol, .expirations = {{.date = u"2025-11-28"_s, .dte = 11}}}};
    const double spot = market.quote(symbol).value().last.value();
    for (int step = -100; step < 100; ++step) {
        const qint64 thousandths = std::llround(spot * (1000 + step * 0.7));
        const QString occ =
            qformat("{:<6}251128{}{:08}", symbol, side == SignalDirection::call ? 'C' : 'P', thousandths);
        priced.chain.expirations.first().strikes.append({static_cast<double>(thousandths) / 1000, occ, occ});
        priced.contracts.insert(occ, market.option(occ).value());
    }
    return priced;
}

/// Scoring, and a contract choice for every symbol of the default watchlist, whatever its score.
void scanDefaultWatchlist(benchmark::State& state)
{
    Rig rig;
    const SimulatedMarket market(rig.clock);
    const ScannerSettings settings(rig.storage, rig.clock);
    QHash<QString, EquityQuote> quotes;
    QHash<QString, MarketMetrics> metrics;
    QHash<QString, PricedChain> chains;
    for (const QString& symbol : settings.values().watchlist) {
        quotes.insert(symbol, market.quote(symbol).value());
        metrics.insert(symbol, market.metrics(symbol).value());
        chains.insert(symbol, twoHundredContracts(market, symbol, SignalDirection::call));
    }

    for ([[maybe_unused]] const auto pass : state) {
        const auto limits = OptionsSelector::standardConstraints(settings);
        QList<TickerCandidate> candidates;
        for (const auto& scored : ScanRules::rank(settings.values().watchlist, quotes, metrics, rig.clock)) {
            const PricedChain& priced = chains[scored.symbol];
            const double spot = *scored.quote->last;
            benchmark::DoNotOptimize(
                OptionsSelector::symbolsNearSpot(priced.chain.expirations, SignalDirection::call, spot));
            candidates.append(ScanRules::screen(scored, settings.values(), rig.clock.now()));
            ScanRules::applyPick(candidates.last(),
                                 OptionsSelector::pickWithDiagnostic(SignalDirection::call, spot, priced.chain,
                                                                     priced.contracts, limits),
                                 80);
        }
        benchmark::DoNotOptimize(ScanRules::conclude(candidates, {}, 80, rig.clock.now()));
    }
}
BENCHMARK(scanDefaultWatchlist)->Unit(benchmark::kMillisecond);

/// A whole Generate Signal scan over the stand-ins, which saves its audit log at each of its entries, on a log that
/// holds as many entries as the argument: against an empty one, the time that those saves take.
void generateSignalScan(benchmark::State& state)
{
    DeskRig desk;
    desk.signIn();
    const auto scan = [&desk] {
        desk.stores().generator.run();
        desk.clock.advanceUntil([&desk] { return !desk.stores().generator.isRunning(); }, 5min);
    };
    scan();
    QList<GenerateAuditEntry> entries;
    while (entries.size() < state.range(0)) {
        for (GenerateAuditEntry entry : desk.stores().generator.auditLog()) {
            entry.id = QUuid::createUuid();
            entries.append(entry);
        }
    }
    entries.resize(state.range(0));
    desk.restart([&] { desk.writeFile(GenerateSignalStore::auditFileName, Json::encode(entries)); });

    for ([[maybe_unused]] const auto pass : state)
        scan();
}
BENCHMARK(generateSignalScan)
    ->Arg(0)
    ->Arg(GenerateSignalStore::maxAuditEntries)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
} // namespace corvantine
