/*
 * Sends notifications through the D-Bus service when that is authorized, else through a tray icon.
 * authorization() settles the route and post() follows it, so until an authorization() has found
 * the service, messages go to the tray.
 */
#include "tray/SystemNotifier.h"

#include <QApplication>
#include <QSystemTrayIcon>

namespace corvantine {

SystemNotifier::SystemNotifier(const QDBusConnection& bus)
    : m_service(bus)
{
    connect(&m_service, &Notifier::availabilityChanged, this, &Notifier::availabilityChanged);
}

Task<Notifier::Authorization> SystemNotifier::authorization()
{
    m_hasService = co_await m_service.authorization() == Authorization::authorized;
    const bool shown =
        m_hasService || (QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages());
    co_return shown ? Authorization::authorized : Authorization::denied;
}

void SystemNotifier::post(const Notification& notification)
{
    if (m_hasService)
        return m_service.post(notification);

    // Made once and kept for later messages; as its Qt parent, this object deletes it.
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(QApplication::windowIcon(), this);
        m_tray->setToolTip(u"Corvantine"_s);
        m_tray->show();
    }
    m_tray->showMessage(notification.title, notification.body,
                        notification.critical ? QSystemTrayIcon::Critical : QSystemTrayIcon::Information);
}

} // namespace corvantine
