#include "standins/StandInSyncServer.h"

#include "support/Rig.h"

#include <QJsonDocument>

namespace corvantine {
namespace {

/// The rules of docs/sync.md that the desk's safety rests on, asked of the stand-in as a desk would ask.
struct StandInSyncServerTest : testing::Test, Rig {
    static inline const QString email = u"trader@example.com"_s;

    StandInSyncServer server{clock};
    // The tokens are issued while the fixture is built, so the server must be declared above them.
    const QString desk = server.issueToken(email, u"desk-id"_s, u"Desk"_s);
    const QString laptop = server.issueToken(email, u"laptop-id"_s, u"Laptop"_s);
    const QString spare = server.issueToken(email, u"spare-id"_s, u"Spare"_s);

    HttpResponse send(const QString& token, const QByteArray& method, const QString& path,
                      std::optional<QByteArray> body = {})
    {
        return await(
            http.send({.method = method,
                       .url = QUrl(server.baseUrl().toString() + path),
                       .headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + token.toUtf8()}},
                       .body = std::move(body)}));
    }

    /// The lease record of the reply, which must be a success.
    QJsonObject lease(const QString& token, bool force = false)
    {
        const HttpResponse reply = send(token, "POST", u"/v1/lease"_s, force ? R"({"force":true})" : "{}");
        EXPECT_EQ(reply.status, 200);
        return QJsonDocument::fromJson(reply.body).object();
    }
    bool granted(const QString& token, bool force = false) { return lease(token, force)[u"held"].toBool(); }
    // Reads the lease without asking for it, whereas lease() is itself a heartbeat that may take
    // it.
    QJsonObject manifestLease(const QString& token)
    {
        return QJsonDocument::fromJson(send(token, "GET", u"/v1/files"_s).body)[u"lease"].toObject();
    }
};

TEST_F(StandInSyncServerTest, AHeartbeatGetsNoLeaseWithinTwentySecondsOfAnotherDevicesEvenAfterItsSignOut)
{
    ASSERT_TRUE(granted(desk));
    clock.advance(1s);
    EXPECT_EQ(send(desk, "POST", u"/v1/logout"_s, "{}").status, 200);
    EXPECT_EQ(send(desk, "GET", u"/v1/files"_s).status, 401);

    // This makes 19.999 s since the grant. The sign-out in between must not have freed the lease.
    clock.advance(18'999ms);
    EXPECT_EQ(lease(laptop), (QJsonObject{{u"held"_s, false}, {u"stale"_s, false}, {u"deviceName"_s, u"Desk"_s}}));
    EXPECT_EQ(manifestLease(laptop)[u"held"], false);
    // At 20 s exactly the lease turns stale, and another device's heartbeat gets it.
    clock.advance(1ms);
    EXPECT_EQ(manifestLease(laptop)[u"stale"], true);
    EXPECT_TRUE(granted(laptop));
    EXPECT_EQ(manifestLease(laptop)[u"held"], true);
}

TEST_F(StandInSyncServerTest, ATakeOverIsGrantedAtOnceAndThenNoHeartbeatGetsTheLeaseForTwentySeconds)
{
    ASSERT_TRUE(granted(desk));
    clock.advance(1s);
    EXPECT_TRUE(granted(laptop, true));
    EXPECT_FALSE(granted(desk));
    EXPECT_EQ(manifestLease(desk)[u"deviceName"], u"Laptop"_s);

    // The laptop falls silent at once, and the desk had its lease granted a second before the take-over.
    EXPECT_EQ(send(laptop, "POST", u"/v1/logout"_s, "{}").status, 200);
    // This is 19.999 s after the take-over but 20.999 s after the desk's grant, so a limit counted
    // from the older grant would already have let the desk in.
    clock.advance(19'999ms);
    EXPECT_FALSE(granted(desk));
    EXPECT_FALSE(granted(spare));
    clock.advance(1ms);
    EXPECT_TRUE(granted(spare));
    // The spare device has just been granted the lease, so the desk is refused again.
    EXPECT_FALSE(granted(desk));
}

} // namespace
} // namespace corvantine
