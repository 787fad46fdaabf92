#pragma once

#include "platform/Notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace corvantine {

/// Notifications through the freedesktop service on D-Bus. That service knows no permissions: notifications count as
/// authorized while it answers, and as denied while it does not.
class DBusNotifier : public Notifier
{
public:
    explicit DBusNotifier(const QDBusConnection& bus);

    Task<Authorization> authorization() override;
    void post(const Notification& notification) override;

private:
    /// Gives the reply or an error message.
    Task<QDBusMessage> call(const QString& method, const QVariantList& arguments = {});

    QDBusConnection m_bus;
    /// Assumed until the service says otherwise: a body may quote a stranger.
    bool m_readsMarkup = true;
};

} // namespace corvantine
