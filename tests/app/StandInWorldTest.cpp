#include "demo/StandInWorld.h"

#include "app/CorvantineApp.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

struct StandInWorldTest : testing::Test, Rig {
    /// A desk on the home, over a world that keeps its accounts there.
    std::unique_ptr<CorvantineApp> launch(StandInWorld& world)
    {
        world.keepAccountsIn(home.path());
        auto app = std::make_unique<CorvantineApp>(world.environment(home.path()));
        await(app->launch());
        return app;
    }
};

TEST_F(StandInWorldTest, ADeskStartedAgainOnItsHomeStaysSignedInToSync)
{
    {
        StandInWorld world(clock);
        const auto app = launch(world);
        ASSERT_TRUE(await(app->stores().sync.createAccount(u"trader@example.com"_s, u"correct horse 42!"_s)));
        clock.advance(5s);
        ASSERT_EQ(app->stores().sync.phase(), SyncManager::Phase::active);
    }
    ManualClock::settle();

    StandInWorld world(clock);
    const auto app = launch(world);
    clock.advance(10s);
    EXPECT_EQ(app->stores().sync.lastError(), std::nullopt);
    EXPECT_EQ(app->stores().sync.phase(), SyncManager::Phase::active);
    EXPECT_TRUE(app->stores().gate.allowsTrading());
}

} // namespace
} // namespace corvantine
