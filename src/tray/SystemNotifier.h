#pragma once

#include "platform/DBusNotifier.h"

class QSystemTrayIcon;

namespace corvantine {

/// The notifier of the real desk: the freedesktop service where there is one, else the messages of Qt's tray icon,
/// which is how macOS shows them. It lives apart from platform/ because the tray icon needs Qt Widgets.
class SystemNotifier : public Notifier
{
public:
    explicit SystemNotifier(const QDBusConnection& bus = QDBusConnection::sessionBus());

    Task<Authorization> authorization() override;
    void post(const Notification& notification) override;

private:
    DBusNotifier m_service;
    bool m_hasService = false;
    /// Made for the first message that needs it.
    QSystemTrayIcon* m_tray = nullptr;
};

} // namespace corvantine
