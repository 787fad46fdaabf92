#include "rig/DeskRig.h"

#include "demo/Seeding.h"

namespace corvantine {

void DeskRig::restart(const std::function<void()>& meanwhile)
{
    app.reset();
    ManualClock::settle();
    // No app is alive at this point, so nothing can write over the files that `meanwhile` changes.
    if (meanwhile)
        meanwhile();
    app = std::make_unique<CorvantineApp>(world.environment(home.path()));
    await(app->launch());
    ManualClock::settle();
}

void DeskRig::signIn()
{
    await(stores().tasty.connect(StandInBroker::clientSecret, StandInBroker::refreshToken, true));
    ManualClock::settle();
}

void DeskRig::fillBook(qsizetype closedCount, qsizetype openCount)
{
    restart([&] {
        Seeding::brokerCredentials(home.path());
        Seeding::discord(home.path(), world);
        Seeding::autoTrading(home.path(), world);
        Seeding::book(home.path(), world, closedCount, openCount);
    });
    // The seeded auto trading would otherwise scan by itself and add its own buys to the seeded
    // book.
    stores().engine.stopAutoScan();
    stores().positions.refreshNow();
    ManualClock::settle();
}

void DeskRig::fill(qsizetype closedCount, qsizetype openCount)
{
    fillBook(closedCount, openCount);
    stores().engine.run();
    stores().generator.run();
    clock.advanceUntil([this] { return !stores().generator.isRunning(); }, 5min);
    if (const auto& signal = stores().engine.lastResult().value().bestSignal)
        std::ignore = stores().journal.add(*signal);
    for (const QString& ticker : {u"NVDA"_s, u"AMD"_s, u"PLTR"_s}) {
        world.postEntryAlert(
            world.nearTheMoney(ticker, ticker == u"AMD" ? SignalDirection::put : SignalDirection::call));
        clock.advance(2s);
    }
}

void DeskRig::setViewOnly(bool viewOnly)
{
    // Only sync writes to the gate in the product, so the pages get it read-only.
    const_cast<TradingGate&>(stores().gate).setForcedPause(viewOnly);
}

} // namespace corvantine
