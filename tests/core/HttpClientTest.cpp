/*
 * Checks the HTTP client against a local server that echoes the method and body unless a scripted
 * reply, delay or drop takes precedence. The central rule is that a body goes out at most once:
 * the tests count the requests that reached the server as well as reading the reply. Waiting runs
 * on the rig's clock, so timeouts are exact.
 */
#include "core/HttpClient.h"

#include "standins/StandInServer.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

struct EchoServer : StandInServer {
    using StandInServer::StandInServer;
    Reply handle(const Request& request) override { return {.body = request.method + ' ' + request.body}; }
};

struct HttpClientTest : testing::Test, Rig {
    EchoServer server{clock};

    QUrl at(const QString& path) const { return QUrl(server.url().toString() + path); }
    Task<HttpResponse> post(const QByteArray& body)
    {
        return http.send({.method = "POST", .url = at(u"/secret"_s), .body = body});
    }
};

TEST_F(HttpClientTest, AnyStatusIsAResponseWithItsBody)
{
    const QByteArray large(300'000, 'x');
    EXPECT_EQ(await(post(large)).body, "POST " + large);
    EXPECT_EQ(await(http.send({.method = "DELETE", .url = server.url()})).body, "DELETE ");
    // Error statuses are returned as responses and not thrown. None is retried, not even 429 or
    // 500: two requests above and six here make the eight counted below.
    for (const int status : {400, 401, 404, 422, 429, 500}) {
        server.script({.reply = {{.status = status, .body = "why"}}});
        const HttpResponse response = await(post("x"));
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.body, "why");
    }
    EXPECT_EQ(server.requests().size(), 8);
}

TEST_F(HttpClientTest, ABodyIsSentOnceWhenTheConnectionDrops)
{
    // Covers a new connection and one kept open from an earlier exchange.
    for (const bool reusedConnection : {false, true}) {
        if (reusedConnection)
            await(post("warm"));
        // Leaves the warm-up request out of the count.
        server.clearRequests();
        server.script({.drop = true});
        EXPECT_EQ(failureOf(post("order")), u"The network connection was lost."_s);
        // Time in which a resend would show.
        clock.advance(1min);
        EXPECT_EQ(server.requests().size(), 1);
    }
}

TEST_F(HttpClientTest, SilenceEndsOnTheClock)
{
    server.script({.delay = 19s});
    EXPECT_EQ(await(post("slow")).status, 200);
    server.script({.delay = 1min});
    EXPECT_EQ(failureOf(post("late")), u"The request timed out."_s);
    // 19 s for the slow reply and 20 s until the second request gave up.
    EXPECT_EQ(clock.now(), newYorkTime("2025-11-17 10:00:39"));
    EXPECT_EQ(await(post("next")).status, 200);
}

TEST_F(HttpClientTest, ARequestNeverQueuesBehindOthersThatHang)
{
    // Only GET hangs, so the POST below could be held up by nothing but the client's own queue.
    // Its wait of 0 s allows no such delay.
    server.script({.method = "GET", .times = StandInServer::always, .delay = 15s});
    for (int poll = 0; poll < 14; ++poll)
        spawn(http.send({.url = server.url()}));
    EXPECT_EQ(await(post("order"), 0s).status, 200);
}

TEST_F(HttpClientTest, ARedirectIsFollowedOnlyWithinTheOriginAndNeverWithABody)
{
    // A second server counts as another origin, and it must not even be contacted.
    const EchoServer stranger(clock);
    const auto redirectTo = [&](const QUrl& url) {
        // By the HTTP standard 307 keeps the method and body, so following it would send the order
        // a second time.
        server.script({.reply = {{.status = 307, .headers = {{"Location", url.toEncoded()}}}}});
    };
    redirectTo(at(u"/moved"_s));
    EXPECT_EQ(await(http.send({.url = server.url()})).status, 200);
    redirectTo(at(u"/moved"_s));
    EXPECT_THROW(await(post("order")), NetworkError);
    EXPECT_EQ(server.requests("POST").size(), 1);
    redirectTo(stranger.url());
    EXPECT_THAT(failureOf(http.send({.url = server.url()})), HasText("redirected"));
    EXPECT_TRUE(stranger.requests().isEmpty());
}

TEST_F(HttpClientTest, AnOversizedReplyIsStopped)
{
    // One byte over the limit set below.
    server.script({.reply = {{.body = QByteArray(5000, 'x')}}});
    EXPECT_THAT(failureOf(http.send({.url = server.url(), .maxReplyBytes = 4999})), HasText("more than"));
}

TEST(SecureUrl, PlainHttpIsForThisMachineOnly)
{
    for (const auto* url : {u"https://example.com/x", u"http://127.0.0.1:80", u"http://localhost", u"http://[::1]:9"})
        EXPECT_TRUE(isSecureUrl(QUrl(QString::fromUtf16(url))));
    // The second begins like the loopback address but names another host, so comparing prefixes
    // would let it through.
    for (const auto* url : {u"http://example.com", u"http://127.0.0.1.example.com", u"file:///etc", u"https://", u""})
        EXPECT_FALSE(isSecureUrl(QUrl(QString::fromUtf16(url))));
}

} // namespace
} // namespace corvantine
