/*
 * Sends one notification of each category through a recording notifier and compares the titles
 * that get through. This covers the user's switches, their survival in storage and the permission
 * granted by the system.
 */
#include "alerts/Notifications.h"

#include "standins/RecordingNotifier.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

struct NotificationsTest : testing::Test, Rig {
    using Values = Notifications::Values;
    using enum Notifications::Category;

    RecordingNotifier notifier;

    // Clears the recorder first, so one call's titles do not mix with the last one's. They keep
    // the order of the calls below.
    QString shownBy(Notifications& notifications)
    {
        notifier.posted.clear();
        notifications.notify(autoBuy, u"buy"_s, {});
        notifications.notify(autoSell, u"sell"_s, {});
        notifications.notify(breaker, u"breaker"_s, {});
        notifications.notify(marketTransition, u"market"_s, {});
        notifications.notify(summary, u"recap"_s, {});
        return notifier.titles().join(u' ');
    }
};

TEST_F(NotificationsTest, EachSwitchGatesItsCategoryAndSurvivesARestart)
{
    Notifications notifications(storage, notifier);
    // With the defaults, market transitions are the one category held back.
    EXPECT_EQ(shownBy(notifications), u"buy sell breaker recap"_s);
    for (const auto& posted : notifier.posted)
        EXPECT_EQ(posted.critical, posted.title == u"breaker");

    // The flips add up: each row lists what is left after all rows so far. The first turns market
    // transitions on, the others turn something off, and the last silences even the market notice
    // that is still on.
    const std::pair<bool Values::*, const char*> flips[]{
        {&Values::notifyMarketTransition, "buy sell breaker market recap"},
        {&Values::notifyAutoBuy, "sell breaker market recap"},
        {&Values::notifyBreaker, "sell market recap"},
        {&Values::notifyAutoSell, "market recap"},
        {&Values::notifySummary, "market"},
        {&Values::enabled, ""},
    };
    for (const auto& [field, shown] : flips) {
        notifications.set(field, !(notifications.values().*field));
        // Reading through a new object proves that the flip was stored and not merely kept in
        // memory.
        Notifications restarted(storage, notifier);
        EXPECT_EQ(shownBy(restarted), QString::fromUtf8(shown));
    }
}

TEST_F(NotificationsTest, FollowsTheSystemsPermission)
{
    using enum Notifier::Authorization;
    notifier.status = notDetermined;
    Notifications notifications(storage, notifier);
    EXPECT_EQ(shownBy(notifications), QString());
    await(notifications.requestAuthorization());
    EXPECT_EQ(notifications.authorizationStatus(), authorized);

    for (const auto status : {denied, provisional, ephemeral}) {
        notifier.status = status;
        // The status is a plain field of the recorder, so the change has to be announced by hand.
        // Of these three, provisional alone lets notifications through.
        Q_EMIT notifier.availabilityChanged();
        EXPECT_EQ(shownBy(notifications).isEmpty(), status != provisional);
    }
}

} // namespace
} // namespace corvantine
