/*
 * Shows whether notifications are permitted and offers the one action that fits: ask for access,
 * open the settings or send a test. The watcher picks the button's label from the authorization
 * status, and `act` picks the action from the same status at the time of the click. The switches
 * for the kinds of alert appear once access is granted, and until then an explanation stands in
 * their place.
 */
#include "ui/dashboard/NotificationsCard.h"

#include "alerts/Notifications.h"
#include "desk/AlertStatus.h"
#include "platform/Words.h"
#include "ui/dashboard/AlertSwitches.h"

namespace corvantine {
namespace {

QString permissionText()
{
    if (Words::onMac)
        return u"Notifications need permission. Click \"Request Access\" — macOS will show a one-time dialog. After that, you can grant or revoke any time in System Settings → Notifications → Corvantine."_s;
    return u"Notifications need the desktop's notification service, and none is answering. They work as soon as one runs."_s;
}

// These branches must match the cases of `act`, or the button would do something other than it
// says. Any status besides the two named ones leads to the test in both places.
void labelPermissionButton(Button& button, Notifier::Authorization status)
{
    if (status == Notifier::Authorization::notDetermined)
        button.set(u"Request Access"_s, Icon::bell);
    else if (status == Notifier::Authorization::denied)
        button.set(u"Open System Settings"_s, Icon::gear);
    else
        button.set(u"Send Test"_s, Icon::send);
}

} // namespace

NotificationsCard::NotificationsCard(Notifications& notifications)
    : DashboardCard(Icon::bellFill, u"Notifications"_s)
    , m_notifications(notifications)
{
    using Values = Notifications::Values;
    // The button starts without a label or icon because both depend on the status, and the watcher
    // fills them in.
    auto* button = new TintedButton({}, [this] { act(); });
    auto* switches = new AlertSwitches<Notifications>(
        notifications, {
                           {u"Auto paper buy"_s, &Values::notifyAutoBuy},
                           {u"Auto-managed sell (stop / TP / time-stop)"_s, &Values::notifyAutoSell},
                           {u"Circuit breaker trips"_s, &Values::notifyBreaker},
                           {u"Market session transitions (noisy)"_s, &Values::notifyMarketTransition},
                       });
    // The text depends on the platform alone, so it is chosen once and the watcher changes just
    // its visibility.
    auto* permission = new Paragraph(permissionText(), Font::mono(11));
    setContent(button, Column{switches, permission});

    watch({&notifications}, [=, this, &notifications] {
        const bool authorized = notifications.isAuthorized();
        setStatus(AlertStatus::authorization(notifications.authorizationStatus()),
                  authorized ? Theme::positive : Theme::muted);
        labelPermissionButton(*button, notifications.authorizationStatus());
        switches->setVisible(authorized);
        permission->setVisible(!authorized);
    });
}

void NotificationsCard::act()
{
    switch (m_notifications.authorizationStatus()) {
    // The request runs on its own and the click does not wait for it. Its answer reaches the card
    // through the watcher on the notifications.
    case Notifier::Authorization::notDetermined: spawn(m_notifications.requestAuthorization()); break;
    case Notifier::Authorization::denied:
        // Success needs no message because the settings window is its own sign, so an alert
        // appears just when opening fails, with the reason from the outcome.
        if (const Outcome opened = m_notifications.openSystemSettings(); !opened)
            showAlert(*this, u"The settings did not open"_s, opened.error());
        break;
    default:
        m_notifications.notify(Notifications::Category::autoBuy, u"Corvantine test notification"_s,
                               u"If you see this, notifications are working."_s);
    }
}

} // namespace corvantine
