/*
 * Runs the uploader against a test server that accepts only a POST to the snapshot path with the
 * stored bearer token. Moving the manual clock sets off the uploads, and the tests read the
 * outcome from the server's requests, lastError() and lastPublishedAt().
 */
#include "discord/CloudDiscordStatus.h"

#include "standins/StandInServer.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

struct StatusServer : StandInServer {
    using StandInServer::StandInServer;

    Reply handle(const Request& request) override
    {
        const bool accepted = request.method == "POST" && request.path() == u"/corvantine-discord/snapshot"
                              && request.headers.value("authorization") == "Bearer upload-secret";
        return {.status = accepted ? 200 : 401};
    }
};

struct CloudDiscordStatusTest : testing::Test, Rig {
    StatusServer server{clock};

    void storeToken() { ASSERT_TRUE(keychain.set(Keychain::uploadTokenKey, u"upload-secret"_s)); }
};

TEST_F(CloudDiscordStatusTest, UploadsEveryThirtySecondsWhileThereIsAToken)
{
    CloudDiscordStatus cloud(clock, keychain, http, server.url());
    int serial = 0;
    cloud.setSnapshot([&serial] { return QJsonObject{{u"serial"_s, ++serial}}; });
    clock.advance(1min);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(cloud.lastError(), std::nullopt);

    storeToken();
    clock.advance(1min);
    ASSERT_EQ(server.requests().size(), 2);
    // Serial 2 after two uploads shows that the snapshot function did not run in the first minute,
    // when there was no token.
    EXPECT_EQ(server.requests().last().body, R"({"serial":2})");
    const QDateTime published = clock.now();

    // A 204 counts as a failure too, and the second script cuts the connection; neither may move
    // the time of the last good upload.
    server.script({.reply = StandInServer::Reply{204}});
    server.script({.drop = true});
    for (const char* failure : {"upload failed", "is unavailable"}) {
        clock.advance(30s);
        EXPECT_THAT(cloud.lastError(), testing::Optional(HasText(failure)));
        EXPECT_EQ(cloud.lastPublishedAt(), published);
    }
    clock.advance(30s);
    EXPECT_EQ(cloud.lastError(), std::nullopt);
}

TEST_F(CloudDiscordStatusTest, SendsNothingWithoutAHostThatIsFitForAToken)
{
    storeToken();
    // An empty address and plain http both count as not configured, even with a token stored.
    for (const QUrl& host : {QUrl(), QUrl(u"http://cloud.invalid"_s)}) {
        CloudDiscordStatus cloud(clock, keychain, http, host);
        cloud.setSnapshot([] { return QJsonObject(); });
        clock.advance(1min);
        EXPECT_THAT(cloud.lastError(), testing::Optional(HasText("not configured")));
    }
}

} // namespace
} // namespace corvantine
