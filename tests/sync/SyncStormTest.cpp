#include "SyncDevice.h"
#include "core/Text.h"

#include <QRandomGenerator>

#include <deque>

namespace corvantine {
namespace {

/// A device with a clock of its own, so that it can sleep while the others run.
struct StormDevice {
    StormDevice(StandInSyncServer& server, const QString& name)
        : device(clock, server, name)
    {}

    bool canTrade() const { return sleepLeft == 0s && device->gate.allowsTrading(); }

    // The constructor hands this clock to device, and members are built in the order declared, so
    // it must stay above device.
    ManualClock clock{newYorkTime("2025-11-17 10:00"), Dates::newYork()};
    SyncDevice device;
    Duration sleepLeft = 0s;
};

struct Storm {
    int deviceCount = 0;
    quint32 seed = 0;
};

/// Whole devices under seeded take-overs, sleeps, lost and slow replies, outages and restarts.
class SyncStorm : public testing::TestWithParam<Storm>
{
protected:
    void SetUp() override
    {
        for (int number = 0; number < GetParam().deviceCount; ++number) {
            m_devices.emplace_back(m_server, qformat("Device {}", number)).device.restartSignedIn();
            watchGate(m_devices.back());
        }
    }

    // bounded() leaves out its upper end: chance(6) draws 0 to 5 and is true for 0, one time in
    // six.
    bool chance(int oneIn) { return m_random.bounded(oneIn) == 0; }
    Duration upTo(int seconds) { return 1s * m_random.bounded(1, seconds + 1); }

    // The signal catches two gates open together within a second, which the check at the end of
    // that second could miss. Call this again after a restart.
    void watchGate(const StormDevice& node)
    {
        QObject::connect(&node.device->gate, &TradingGate::changed, [this] { expectOneGateAtMost(); });
    }

    void expectOneGateAtMost()
    {
        const auto isOpen = [](const StormDevice& node) { return node.device->gate.allowsTrading(); };
        EXPECT_LE(std::ranges::count_if(m_devices, isOpen), 1) << "at " << Dates::isoText(m_serverClock.now());
    }

    void passOneSecond()
    {
        m_serverClock.advance(1s);
        for (StormDevice& node : m_devices) {
            if (node.sleepLeft > 0s) {
                node.sleepLeft -= 1s;
                node.clock.suspend(1s);
            } else {
                node.clock.advance(1s);
            }
        }
        expectOneGateAtMost();
    }

    void pass(Duration duration)
    {
        for (; duration > 0s; duration -= 1s)
            passOneSecond();
    }

    void trade(const StormDevice& node)
    {
        // The number is the count before the append, so names are unique, and the closing bracket
        // keeps trade 1 from being found inside trade 10.
        m_trades.append(qformat("<trade {}>", m_trades.size()));
        node.device->trade(m_trades.last());
        ASSERT_TRUE(node.device->journal.add({.timestamp = node.clock.now(), .thesis = m_trades.last()}));
        m_traders.insert(&node);
    }

    void disturb(StormDevice& node)
    {
        if (node.canTrade() && chance(6))
            trade(node);
        if (chance(80))
            node.device->settings.set(&ScannerSettings::Values::minScore, m_random.bounded(100));
        if (chance(80))
            node.device->account.set(&PaperAccount::Values::startingBalance, m_random.bounded(1000, 9000));
        if (node.device->sync.phase() == SyncManager::Phase::viewOnly && chance(70))
            spawn(node.device->sync.takeOver());
        if (chance(200))
            node.sleepLeft = upTo(60);
        ManualClock::settle();
        if (chance(90)) {
            node.device.restart();
            watchGate(node);
        }
    }

    void disturbServer()
    {
        const QByteArray method = std::array{"PUT", "POST", "GET"}.at(m_random.bounded(3));
        // About half of the dropped requests still take effect, so a device without an answer
        // cannot tell whether its upload was stored.
        if (chance(30))
            m_server.script({.method = method, .drop = true, .takesEffect = chance(2), .delay = upTo(5)});
        if (chance(30))
            m_server.script({.method = method, .delay = upTo(22)});
        if (chance(200))
            m_server.script({.times = m_random.bounded(3, 20), .reply = StandInServer::Reply{.status = 503}});
    }

    /// A trade may have left the book only for a backup.
    void expectNoneLost(const QString& fileName) const
    {
        QByteArray kept = m_devices.front().device->storage.read(fileName).value();
        // The backup lies on the device whose book was replaced, so the copies of all devices
        // count.
        for (const StormDevice& node : m_devices)
            kept += node.device.copies(u"sync-conflict-"_s, fileName);
        for (const QString& made : m_trades)
            EXPECT_TRUE(kept.contains(made.toUtf8())) << made << " in " << fileName;
    }

    ManualClock m_serverClock{newYorkTime("2025-11-17 10:00"), Dates::newYork()};
    StandInSyncServer m_server{m_serverClock};
    // Every random choice draws from this one generator, so adding, removing or reordering a draw
    // changes the rest of the run for a given seed.
    QRandomGenerator m_random{GetParam().seed};
    std::deque<StormDevice> m_devices;
    QStringList m_trades;
    QSet<const StormDevice*> m_traders;
};

TEST_P(SyncStorm, OneDeviceTradesAtATimeNoTradeIsLostAndAllConverge)
{
    for (int second = 0; second < 900 && !HasFailure(); ++second) {
        disturbServer();
        for (StormDevice& node : m_devices) {
            if (node.sleepLeft == 0s)
                disturb(node);
        }
        passOneSecond();
    }
    // A run with few trades or a single trader would prove little about hand-overs.
    EXPECT_GT(m_trades.size(), 15);
    EXPECT_GT(m_traders.size(), 1);

    m_server.clearScript();
    // The longest sleep is 60 seconds, so after 70 every device has been awake for at least 10.
    pass(70s);
    const StormDevice& last = m_devices.front();
    spawn(last.device->sync.takeOver());
    pass(25s);
    trade(last);
    pass(15s);

    for (const StormDevice& node : m_devices) {
        EXPECT_EQ(node.device->trades(), last.device->trades());
        EXPECT_EQ(node.device->journal.entries(), last.device->journal.entries());
        EXPECT_EQ(node.device->account.values(), last.device->account.values());
        EXPECT_EQ(node.device->settings.values(), last.device->settings.values());
    }
    expectNoneLost(PaperPositions::fileName);
    expectNoneLost(PaperJournal::fileName);
    // The blobs are sealed, so no trade name may be readable once the base64 is undone.
    for (const auto& upload : m_server.requests("PUT"))
        ASSERT_FALSE(QByteArray::fromBase64(upload.json()[u"blob"].toString().toLatin1()).contains("<trade"));
}

INSTANTIATE_TEST_SUITE_P(Seeded, SyncStorm, testing::Values(Storm{2, 1}, Storm{2, 2}, Storm{3, 3}, Storm{3, 4}));

} // namespace
} // namespace corvantine
