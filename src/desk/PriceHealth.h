#pragma once

#include "core/Clock.h"
#include "desk/Tone.h"

namespace corvantine {

class PaperPositions;

/// How the pages word the state of the book's prices, on which the automatic exits depend.
struct PriceHealth {
    /// A dead poll sends no signal, so a page asks again this often.
    static constexpr Duration recheckInterval = 1s;

    /// Of the prices: "LIVE", "WAITING", "STALE" or "PAUSED".
    QString badge;
    /// Of the automatic manager: "running", "waiting", "stale" or "paused".
    QString activity;
    Tone tone = Tone::positive;
    /// Why the open positions' prices cannot be trusted; empty when they can.
    QString warning;

    static PriceHealth of(const PaperPositions& book);

    bool operator==(const PriceHealth&) const = default;
};

} // namespace corvantine
