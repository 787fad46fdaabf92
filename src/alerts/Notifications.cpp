/*
 * Posts a local notification only if the main switch, the system's permission and the category's
 * own switch all agree. The permission is a remembered copy, read in the background at the start
 * and again when the notifier reports a change. Until the first reading is in, nothing is posted.
 */
#include "alerts/Notifications.h"

namespace corvantine {
namespace {

/// In the order of Notifications::Category.
constexpr std::array notificationSwitches{
    &Notifications::Values::notifyAutoBuy, &Notifications::Values::notifyAutoSell,
    &Notifications::Values::notifyBreaker, &Notifications::Values::notifyMarketTransition,
    &Notifications::Values::notifySummary,
};

} // namespace

Notifications::Notifications(Storage& storage, Notifier& notifier)
    : m_storage(storage)
    , m_notifier(notifier)
    , m_values(storage.load<Values>(fileName).value_or(Values{}))
{
    // With `this` as the context, Qt drops the connection when this object is destroyed.
    connect(&notifier, &Notifier::availabilityChanged, this, [this] { spawn(refreshAuthStatus()); });
    spawn(refreshAuthStatus());
}

void Notifications::set(bool Values::*field, bool value)
{
    m_values.*field = value;
    std::ignore = m_storage.save(fileName, m_values);
    Q_EMIT changed();
}

bool Notifications::isAuthorized() const
{
    return m_authorization == Notifier::Authorization::authorized
           || m_authorization == Notifier::Authorization::provisional;
}

Task<> Notifications::refreshAuthStatus()
{
    m_authorization = co_await m_notifier.authorization();
    Q_EMIT changed();
}

Task<> Notifications::requestAuthorization()
{
    co_await m_notifier.requestAuthorization();
    // The status is read afresh instead of being derived from the request, so refreshAuthStatus()
    // stays the one place that sets it.
    co_await refreshAuthStatus();
}

bool Notifications::accepts(Category category) const
{
    return m_values.enabled && isAuthorized() && m_values.*notificationSwitches.at(static_cast<size_t>(category));
}

void Notifications::notify(Category category, const QString& title, const QString& body)
{
    if (accepts(category))
        m_notifier.post({.title = title, .body = body, .critical = category == Category::breaker});
}

} // namespace corvantine
