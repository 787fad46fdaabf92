/*
 * Talks to the desktop's notification service with asynchronous D-Bus calls. Both public
 * operations go through one helper that turns every outcome, including a missing bus, into a
 * message. Asking for authorization also records whether the service reads markup, and posting
 * uses that to decide on escaping. When the service gains or loses its owner, a signal tells
 * listeners to ask again.
 */
#include "platform/DBusNotifier.h"

#include "core/PendingWork.h"

#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

namespace corvantine {
namespace {

/// The name of both the service and its interface.
const QString notificationService = u"org.freedesktop.Notifications"_s;
const QString notificationPath = u"/org/freedesktop/Notifications"_s;
// Bounds how long authorization() waits for a service that hangs before it answers denied.
constexpr int busTimeoutMs = 10'000;

// The types of these constants matter as much as their values: D-Bus arguments are typed, and the
// notification specification wants a byte for the urgency, an unsigned id to replace and a signed
// expiry time.
constexpr uchar normalUrgency = 1;
constexpr uchar criticalUrgency = 2;
constexpr uint replacesNothing = 0;
constexpr int defaultExpiry = -1;
constexpr int neverExpires = 0;

/// Quotation marks are left alone: some services would show their entities.
QString escapedMarkup(QString text)
{
    // The ampersand goes first. Done last, it would turn the "&lt;" made from "<" into "&amp;lt;".
    return text.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
}

} // namespace

DBusNotifier::DBusNotifier(const QDBusConnection& bus)
    : m_bus(bus)
{
    // At log-in the desk may well start before the service does.
    auto* watcher = new QDBusServiceWatcher(notificationService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &Notifier::availabilityChanged);
}

Task<Notifier::Authorization> DBusNotifier::authorization()
{
    const QDBusMessage reply = co_await call(u"GetCapabilities"_s);
    // An error leaves m_readsMarkup as it was, so a service that is briefly away does not change
    // how bodies are escaped.
    if (reply.type() != QDBusMessage::ReplyMessage)
        co_return Authorization::denied;
    m_readsMarkup = reply.arguments().value(0).toStringList().contains(u"body-markup"_s);
    co_return Authorization::authorized;
}

void DBusNotifier::post(const Notification& notification)
{
    const QVariantMap hints{
        {u"urgency"_s, QVariant::fromValue(notification.critical ? criticalUrgency : normalUrgency)},
        {u"sound-name"_s, notification.critical ? u"dialog-warning"_s : u"message-new-instant"_s},
        {u"desktop-entry"_s, u"corvantine"_s},
    };
    const QString body = m_readsMarkup ? escapedMarkup(notification.body) : notification.body;
    // Typed although empty: a bare {} in the argument list would be an invalid QVariant, not an
    // empty list of strings.
    const QStringList actions;
    spawn(call(u"Notify"_s, {u"Corvantine"_s, replacesNothing, u"corvantine"_s, notification.title, body, actions,
                             hints, notification.critical ? neverExpires : defaultExpiry}));
}

Task<QDBusMessage> DBusNotifier::call(const QString& method, const QVariantList& arguments)
{
    // Built by hand, since a QDBusInterface would block to inspect the service.
    auto message = QDBusMessage::createMethodCall(notificationService, notificationPath, notificationService, method);
    message.setArguments(arguments);

    const Completion<QDBusMessage> completion;
    if (!m_bus.isConnected()) {
        // Without a bus the watcher below would never report.
        completion.resolve(QDBusMessage::createError(m_bus.lastError()));
        return completion.task();
    }
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, busTimeoutMs), this);
    // The lambda holds the PendingWork, so the call counts as unfinished until the reply is in and
    // the watcher, with its connection, is deleted.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [watcher, completion, pending = std::make_shared<PendingWork>()] {
                // Deferred, because the watcher is still emitting this signal and its reply is
                // read next.
                watcher->deleteLater();
                completion.resolve(watcher->reply());
            });
    return completion.task();
}

} // namespace corvantine
