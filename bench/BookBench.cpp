/*
 * Times the paper book with 1,000 and with 10,000 closed records: price ticks, sales and loading.
 * Each benchmark builds its own LongBook before the timed loop starts. The two tick runs check at
 * their end that no position was sold, as a sale would leave later passes with less work.
 */
#include "standins/TradeHistory.h"
#include "support/TradingRig.h"

#include <benchmark/benchmark.h>

namespace corvantine {
namespace {

/// A book of so many closed records, saved, with one open position for each hundred of them.
struct LongBook : TradingRig {
    QList<PaperPosition> open;
    LivePrices prices;

    // 1,000 closed records give 10 open positions and 10,000 give 100. The count must be at least
    // 100, since open.first() below needs a position.
    explicit LongBook(qint64 closedCount)
        : open(TradeHistory::open(closedCount / 100, clock.now()))
    {
        // With a cap that no day reaches, every sale runs both breakers to their end.
        account.set(&PaperAccount::Values::startingBalance, 1e9);
        account.set(&PaperAccount::Values::maxConsecutiveAutoBuyLosses, 50);
        setPositions(open + TradeHistory::closed(closedCount, clock.now(), 1, 365));
        std::ignore = book.setAutoManage(open.first().id, true);
        for (const PaperPosition& position : std::as_const(open))
            prices.insert(position.contractSymbol, {.contractMid = position.entryPrice, .refreshedAt = clock.now()});
    }

    void expectNoExits(benchmark::State& state) const
    {
        if (book.openPositions().size() != open.size())
            state.SkipWithError("A position was sold.");
    }
};

void bookTickWithoutExits(benchmark::State& state)
{
    LongBook rig(state.range(0));
    for ([[maybe_unused]] const auto pass : state)
        rig.book.applyPrices(rig.prices);
    rig.expectNoExits(state);
}

void bookTickThatRaisesPeaks(benchmark::State& state)
{
    LongBook rig(state.range(0));
    for ([[maybe_unused]] const auto pass : state) {
        // Each pass lifts each price a little, so each tick sets a new high. A million passes add
        // only 0.1 to a price, which keeps the rise small however many the library chooses to run.
        for (LivePriceSnapshot& snapshot : rig.prices)
            *snapshot.contractMid += 1e-7;
        rig.book.applyPrices(rig.prices);
    }
    rig.expectNoExits(state);
}

void bookSaleWithItsSave(benchmark::State& state)
{
    LongBook rig(state.range(0));
    for ([[maybe_unused]] const auto pass : state) {
        // A position is sold whole, so each pass needs a new one, and buying it is kept out of the
        // timing.
        state.PauseTiming();
        const PaperPosition position = rig.buy(TradingRig::spyCall(2, 1.00));
        state.ResumeTiming();
        benchmark::DoNotOptimize(rig.book.fakeSell(position.id, 1.10, {}, PaperPositions::manualSellReason));
    }
}

void bookFirstSaleAfterLoading(benchmark::State& state)
{
    LongBook rig(state.range(0));
    const QByteArray file = rig.readFile(PaperPositions::fileName);
    for ([[maybe_unused]] const auto pass : state) {
        state.PauseTiming();
        // These bytes were read before the first sale, so they still list the first position as
        // open and the same id can be sold in each pass.
        std::ignore = rig.book.applySyncedPositions(file);
        state.ResumeTiming();
        benchmark::DoNotOptimize(rig.book.fakeSell(rig.open.first().id, 1.10, {}, PaperPositions::manualSellReason));
    }
}

void bookLoading(benchmark::State& state)
{
    LongBook rig(state.range(0));
    for ([[maybe_unused]] const auto pass : state) {
        const PaperPositions loaded(rig.clock, rig.storage, rig.gate, rig.api, rig.session);
        benchmark::DoNotOptimize(loaded.positions().size());
    }
}

void bookSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(bookTickWithoutExits)->Apply(bookSizes);
BENCHMARK(bookTickThatRaisesPeaks)->Apply(bookSizes);
BENCHMARK(bookSaleWithItsSave)->Apply(bookSizes);
// The library doesn't count paused time towards its minimum run time, so without a fixed number
// the untimed reloads could make this run very long.
BENCHMARK(bookFirstSaleAfterLoading)->Apply(bookSizes)->Iterations(5);
BENCHMARK(bookLoading)->Apply(bookSizes);

} // namespace
} // namespace corvantine
