/*
 * Checks when the gate allows trading: a lease, once set, must still be running, and no pause may
 * be forced. The changed signal is expected only when the answer flips.
 */
#include "trading/TradingGate.h"

#include "support/Rig.h"

namespace corvantine {
namespace {

struct TradingGateTest : testing::Test, Rig {
    TradingGate gate{clock};
    QList<bool> announced;

    TradingGateTest()
    {
        QObject::connect(&gate, &TradingGate::changed, [this] { announced.append(gate.allowsTrading()); });
    }
};

TEST_F(TradingGateTest, ALeaseLapsesAtItsDeadlineAndSaysSo)
{
    gate.setLeaseDeadline(clock.uptime() + 15s);
    clock.advance(5s);
    // Renewing at 5 seconds moves the deadline from 15 to 20, and the old one must pass without an
    // announcement. The gate closes exactly at 20.
    gate.setLeaseDeadline(clock.uptime() + 15s);
    clock.advance(15s - 1ms);
    EXPECT_TRUE(gate.allowsTrading());
    clock.advance(1ms);
    EXPECT_FALSE(gate.allowsTrading());
    EXPECT_EQ(announced, QList{false});
}

TEST_F(TradingGateTest, ALeaseLapsesDuringSleep)
{
    gate.setLeaseDeadline(clock.uptime() + 15s);
    clock.suspend(1min);
    EXPECT_FALSE(gate.allowsTrading());
}

TEST_F(TradingGateTest, APauseHoldsWhateverTheLeaseSays)
{
    gate.setForcedPause(true);
    gate.setLeaseDeadline(clock.uptime() + 15s);
    EXPECT_FALSE(gate.allowsTrading());
    gate.setForcedPause(false);
    EXPECT_EQ(announced, (QList{false, true}));
}

} // namespace
} // namespace corvantine
