/*
 * Sends desktop notifications over a private D-Bus daemon to a small service that records them.
 * SetUp starts the daemon and reads its address; the notifier and the service then connect to it
 * under two names. Tests start the service before or after the notifier, or not at all, and read
 * back the arguments of the recorded calls. Because both ends share a thread, the clock must be
 * settled before a posted message can be looked at.
 */
#include "platform/DBusNotifier.h"

#include "support/Rig.h"
#include "tray/SystemNotifier.h"

#include <QDBusArgument>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

namespace corvantine {
namespace {

using Authorization = Notifier::Authorization;

const QString serviceName = u"org.freedesktop.Notifications"_s;

/// It shares the notifier's thread, so a call that blocked could never be answered.
struct NotificationService : QDBusVirtualObject {
    QStringList capabilities{u"body"_s, u"body-markup"_s};
    QList<QDBusMessage> notifications;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override
    {
        // Returning false leaves the call unhandled, so a Notify with other argument types is
        // never recorded.
        if (message.interface() != serviceName)
            return false;
        if (message.member() == u"GetCapabilities")
            return bus.send(message.createReply(capabilities));
        if (message.member() != u"Notify" || message.signature() != u"susssasa{sv}i")
            return false;
        notifications.append(message);
        return bus.send(message.createReply(1U));
    }

    QVariant argument(qsizetype notification, qsizetype index) const
    {
        // An index that does not exist gives an invalid value, so a missing notification fails an
        // expectation instead of crashing.
        return notifications.value(notification).arguments().value(index);
    }
    QVariant urgency(qsizetype notification) const
    {
        // Argument 6 holds the hints; 3 is the title and 4 the body.
        return qdbus_cast<QVariantMap>(argument(notification, 6)).value(u"urgency"_s);
    }
};

struct DBusNotifierTest : testing::Test, Rig {
    QProcess daemon;
    QString address;
    NotificationService service;

    void SetUp() override
    {
        writeFile(u"bus.conf"_s, R"(<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>
            <policy context="default"><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/></policy>
            </busconfig>)");
        daemon.start(u"dbus-daemon"_s,
                     {u"--nofork"_s, u"--print-address"_s, u"--config-file="_s + storage.path(u"bus.conf"_s)});
        // The daemon picks its own socket under /tmp, so its address is known only once it has
        // printed it.
        ASSERT_TRUE(daemon.waitForReadyRead(60'000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
    }

    void TearDown() override
    {
        // Qt keeps connections by name. Without this the next test would get the old connection to
        // a daemon that has ended.
        QDBusConnection::disconnectFromBus(u"desk"_s);
        QDBusConnection::disconnectFromBus(u"service"_s);
        daemon.terminate();
        daemon.waitForFinished();
    }

    QDBusConnection bus() const { return QDBusConnection::connectToBus(address, u"desk"_s); }

    void startService()
    {
        QDBusConnection own = QDBusConnection::connectToBus(address, u"service"_s);
        // The object is registered before the name, so whoever sees the name appear can already
        // call it.
        ASSERT_TRUE(own.registerVirtualObject(u"/org/freedesktop/Notifications"_s, &service));
        ASSERT_TRUE(own.registerService(serviceName));
    }
};

TEST_F(DBusNotifierTest, PostsPlainTextWithItsUrgency)
{
    startService();
    DBusNotifier notifier(bus());
    ASSERT_EQ(await(notifier.authorization()), Authorization::authorized);

    notifier.post({u"P&L"_s, u"<img src=x> & more"_s});
    notifier.post({u"Tripped"_s, {}, true});
    clock.settle();
    ASSERT_EQ(service.notifications.size(), 2);
    EXPECT_EQ(service.argument(0, 3).toString(), u"P&L"_s);
    // The service announces body-markup, so the body is escaped to show as typed. The title is
    // plain text in any case.
    EXPECT_EQ(service.argument(0, 4).toString(), u"&lt;img src=x&gt; &amp; more"_s);
    EXPECT_EQ(service.urgency(0).toInt(), 1);
    EXPECT_EQ(service.urgency(1).toInt(), 2);
    // The type matters as well as the value, since the notification standard defines urgency as a
    // byte.
    EXPECT_EQ(service.urgency(1).typeId(), QMetaType::UChar);

    service.capabilities = {u"body"_s};
    // Asking for authorization reads the capabilities again. Without body-markup, an escaped body
    // would show "&amp;" to the user.
    await(notifier.authorization());
    notifier.post({u"Title"_s, u"P&L"_s});
    clock.settle();
    EXPECT_EQ(service.argument(2, 4).toString(), u"P&L"_s);
}

TEST_F(DBusNotifierTest, IsDeniedUntilAServiceAppears)
{
    // The notifier exists before the service does, so it has to notice the name when it appears on
    // the bus.
    DBusNotifier notifier(bus());
    bool announced = false;
    QObject::connect(&notifier, &Notifier::availabilityChanged, [&announced] { announced = true; });
    EXPECT_EQ(await(notifier.authorization()), Authorization::denied);

    startService();
    // The name's arrival comes from another process in real time, so settling once may be too
    // early.
    for (const QDeadlineTimer deadline(60s); !announced && !deadline.hasExpired(); QThread::msleep(1))
        clock.settle();
    EXPECT_TRUE(announced);
    EXPECT_EQ(await(notifier.authorization()), Authorization::authorized);
}

TEST_F(DBusNotifierTest, TheDesksNotifierUsesTheServiceWhereThereIsOne)
{
    startService();
    SystemNotifier notifier(bus());
    ASSERT_EQ(await(notifier.authorization()), Authorization::authorized);
    notifier.post({u"Tripped"_s, {}, true});
    clock.settle();
    EXPECT_EQ(service.urgency(0).toInt(), 2);
}

TEST_F(DBusNotifierTest, DoesWithoutABus)
{
    DBusNotifier notifier(QDBusConnection(u"never connected"_s));
    // Posting without a connection must simply do nothing.
    notifier.post({u"Title"_s, u"Body"_s});
    EXPECT_EQ(await(notifier.authorization()), Authorization::denied);
}

} // namespace
} // namespace corvantine
