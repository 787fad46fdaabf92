#pragma once

#include "rig/DeskRig.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

/// How long a page takes to open and to show a price tick, painting included, on a book of 10,000 closed and 100 open
/// positions. `make` is anything that turns a `const Stores&` into a `std::unique_ptr` to a widget.
namespace corvantine::PageBench {

struct LargeDesk : DeskRig {
    LargeDesk() { fill(10'000, 100); }
};

/// Lets a refresh, the layout that it asks for and the paint happen.
inline void showChanges()
{
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
}

inline void present(QWidget& page)
{
    page.resize(1503, 990);
    page.show();
    showChanges();
}

template <typename Make>
void open(benchmark::State& state, Make make)
{
    const LargeDesk desk;
    for ([[maybe_unused]] auto iteration : state)
        present(*make(desk.stores()));
}

template <typename Make>
void tick(benchmark::State& state, Make make)
{
    const LargeDesk desk;
    const auto page = make(desk.stores());
    present(*page);

    PaperPositions& book = desk.stores().positions;
    const LivePrices higher = book.livePrices();
    LivePrices lower = higher;
    for (LivePriceSnapshot& snapshot : lower)
        snapshot.contractMid = snapshot.contractMid.value_or(1) * 0.999;
    bool up = false;
    for ([[maybe_unused]] auto iteration : state) {
        book.applyPrices((up = !up) ? higher : lower);
        showChanges();
    }
}

/// Registers "<name>/open" and "<name>/tick": `const bool added = PageBench::add("Journal", make);`
template <typename Make>
bool add(const std::string& name, Make make)
{
    benchmark::RegisterBenchmark((name + "/open").c_str(), open<Make>, make)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
    benchmark::RegisterBenchmark((name + "/tick").c_str(), tick<Make>, make)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(50);
    return true;
}

} // namespace corvantine::PageBench
