#pragma once

#include "core/Storage.h"
#include "platform/Notifier.h"

namespace corvantine {

/// Local notifications, and the trader's switches for them in "notifications.json".
class Notifications : public QObject
{
    Q_OBJECT

public:
    static inline const QString fileName = u"notifications.json"_s;

    enum class Category { autoBuy, autoSell, breaker, marketTransition, summary };

    struct Values {
        bool enabled = true;
        bool notifyAutoBuy = true;
        bool notifyAutoSell = true;
        bool notifyBreaker = true;
        bool notifyMarketTransition = false;
        bool notifySummary = true;

        bool operator==(const Values&) const = default;
    };

    Notifications(Storage& storage, Notifier& notifier);

    const Values& values() const { return m_values; }
    /// Sets one switch and saves.
    void set(bool Values::*field, bool value);

    Notifier::Authorization authorizationStatus() const { return m_authorization; }
    bool isAuthorized() const;
    Task<> refreshAuthStatus();
    /// Asks for the system's permission, then reads the status again.
    Task<> requestAuthorization();
    Outcome openSystemSettings() { return m_notifier.openSettings(); }

    /// Whether notify() would show a notification of this category.
    bool accepts(Category category) const;
    /// Returns at once and never fails. A `breaker` notification is critical.
    void notify(Category category, const QString& title, const QString& body);

Q_SIGNALS:
    void changed();

private:
    Storage& m_storage;
    Notifier& m_notifier;
    Values m_values;
    Notifier::Authorization m_authorization = Notifier::Authorization::notDetermined;
};
BOOST_DESCRIBE_STRUCT(Notifications::Values, (),
                      (enabled, notifyAutoBuy, notifyAutoSell, notifyBreaker, notifyMarketTransition, notifySummary))

} // namespace corvantine
