/*
 * Joins the rig's broker to a simulated market and gives tests the means to fail a request and to
 * drive either scan to its end. Members are built in the order written, so the settings must stay
 * above the engine that is given them.
 */
#pragma once

#include "scanner/GenerateSignalStore.h"
#include "scanner/SignalScannerEngine.h"
#include "standins/SimulatedMarket.h"
#include "support/TradingRig.h"

namespace corvantine {

/// Both scans over the simulated market, signed in.
struct ScannerRig : TradingRig {
    SimulatedMarket market{clock};
    ScannerSettings settings{storage, clock};
    SignalScannerEngine engine{clock, storage, gate, session, settings};

    ScannerRig()
    {
        useMarket(market);
        signIn();
        engine.link({&book, &account, &notifications});
    }

    void failNext(const QString& target, int times = 1)
    {
        broker.script({.target = target, .times = times, .reply = {{.status = 500, .body = "oops"}}});
    }

    // An ASSERT that fails here leaves only this function; the test that called it goes on.
    void runToEnd(auto& store)
    {
        store.run();
        ASSERT_TRUE(clock.advanceUntil([&store] { return !store.isRunning(); }, 5min));
        clock.settle();
    }
};

} // namespace corvantine
