#pragma once

#include "app/CorvantineApp.h"
#include "demo/StandInWorld.h"
#include "support/Rig.h"

namespace corvantine {

/// One whole desk, through the composition root, over every stand-in and the simulated market. It starts launched, in
/// an empty home and so signed out. Make a page only after fill() or restart(), which replace the stores.
struct DeskRig : Rig {
    StandInWorld world{clock};
    std::unique_ptr<CorvantineApp> app;

    DeskRig() { restart(); }

    const Stores& stores() const { return app->stores(); }

    /// Quits and launches again on the same home. `meanwhile` may change the files.
    void restart(const std::function<void()>& meanwhile = {});
    /// Connects the broker and saves the credentials. The clock does not move.
    void signIn();
    /// Restarts signed in on a book of closed and open positions, with Discord set up. Nothing trades by itself but the
    /// exits, and the open positions are priced.
    void fillBook(qsizetype closedCount, qsizetype openCount);
    /// A busy desk: fillBook(), a scan with its automatic buy, generated signals, three pending alerts and a journal
    /// idea. It takes about half a minute on the clock.
    void fill(qsizetype closedCount = 60, qsizetype openCount = 4);

    /// Makes this device view only, or lets it trade again, as sync would.
    void setViewOnly(bool viewOnly);
};

} // namespace corvantine
