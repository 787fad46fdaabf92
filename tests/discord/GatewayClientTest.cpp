#include "discord/GatewayClient.h"

#include "discord/GatewayFrame.h"
#include "standins/StandInDiscord.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

struct GatewayClientTest : testing::Test, Rig {
    using enum GatewayClient::State;

    StandInDiscord discord{clock};
    StandInDiscordGateway& server = discord.gateway();
    std::optional<GatewayClient::Login> login{{StandInDiscord::userToken}};
    QList<DiscordMessage> messages;
    int gaps = 0;
    GatewayClient client{clock, discord.gatewayUrl(), [this] { return login; }};

    GatewayClientTest()
    {
        QObject::connect(&client, &GatewayClient::messageCreated, [this](const auto& message) { messages << message; });
        QObject::connect(&client, &GatewayClient::interrupted, [this] { ++gaps; });
    }

    void open()
    {
        client.open();
        clock.settle();
    }

    qint64 secondsToNextAttempt()
    {
        const int before = server.connectionAttempts();
        const Duration start = clock.uptime();
        return clock.advanceUntil([&] { return server.connectionAttempts() > before; }, 1h)
                   ? (clock.uptime() - start) / 1s
                   : -1;
    }
};

TEST_F(GatewayClientTest, LogsInPlainlyBeatsAndDeliversMessages)
{
    QList<GatewayClient::State> states;
    QObject::connect(&client, &GatewayClient::changed, &client, [&] { states << client.state(); });
    server.setHeartbeatInterval(10s);
    open();
    EXPECT_EQ(states, (QList{connecting, identifying, ready}));
    EXPECT_EQ(server.lastIdentify()[u"properties"][u"browser"].toString(), u"Corvantine"_s);

    for (const char* junk :
         {"nonsense", "[]", R"({"op":99})", R"({"op":10})", R"({"op":0,"t":"MESSAGE_CREATE","d":7})"})
        server.broadcast(QString::fromUtf8(junk));
    const QJsonObject field{{u"name"_s, u"Strike"_s}, {u"value"_s, u"580"_s}};
    const QString id = discord.postMessage(u"77"_s, u"hello"_s, {u"5"_s, u"name"_s, u"nick"_s},
                                           {QJsonObject{{u"title"_s, u"SPY"_s}, {u"fields"_s, QJsonArray{field}}}});
    const QDateTime postedAt = clock.now();
    clock.advance(35s);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), (DiscordMessage{id, u"77"_s, u"500000000000000001"_s, u"5"_s, u"name"_s, u"hello"_s,
                                                u"SPY\nStrike 580"_s, postedAt}));
    EXPECT_EQ(server.heartbeats(), 3);
    EXPECT_EQ(server.lastHeartbeat().toInt(), 2);
    server.broadcast(uR"({"op":1})"_s);
    clock.settle();
    EXPECT_EQ(server.heartbeats(), 4);

    client.close();
    EXPECT_EQ(secondsToNextAttempt(), -1);
    EXPECT_EQ(server.lastCloseCode(), 1001);
    EXPECT_EQ(client.state(), disconnected);
    EXPECT_EQ(gaps, 1);
}

TEST_F(GatewayClientTest, RecoversFromEveryKindOfDeadConnection)
{
    server.setHeartbeatInterval(10s);
    const std::pair<std::function<void()>, int> deaths[]{
        {[this] { server.dropConnections(); }, 5},
        {[this] { server.closeConnections(4009); }, 5},
        {[this] { server.broadcast(uR"({"op":7})"_s); }, 5},
        {[this] { server.broadcast(uR"({"op":9,"d":false})"_s); }, 5},
        {[this] { server.setAcknowledging(false); }, 25},
    };
    open();
    for (const auto& [kill, seconds] : deaths) {
        kill();
        EXPECT_EQ(secondsToNextAttempt(), seconds);
        EXPECT_EQ(client.state(), ready);
        EXPECT_EQ(client.lastError(), std::nullopt);
        EXPECT_EQ(server.openConnections(), 1);
    }
    EXPECT_EQ(gaps, 5);

    server.setAcknowledging(true);
    server.setAnsweringLogins(false);
    client.close();
    open();
    EXPECT_EQ(secondsToNextAttempt(), 65);
}

TEST_F(GatewayClientTest, BacksOffAndHaltsAtTheSeventhReconnectInTenMinutes)
{
    server.setRefusing(true);
    open();
    EXPECT_EQ(client.state(), error);
    for (const int seconds : {5, 10, 20, 40, 80, 160, -1})
        EXPECT_EQ(secondsToNextAttempt(), seconds);
    EXPECT_TRUE(client.halted());

    server.setRefusing(false);
    open();
    EXPECT_THAT(client.lastError(), testing::Optional(HasText("Too many reconnects")));
    client.clearHalt();
    open();
    EXPECT_EQ(client.state(), ready);
}

TEST_F(GatewayClientTest, HaltsAtTheHundredAndFirstReconnectOfADay)
{
    open();
    for (int drop = 1; drop <= 101; ++drop) {
        ASSERT_EQ(client.state(), ready) << drop;
        server.dropConnections();
        clock.advance(2min);
    }
    EXPECT_TRUE(client.halted());
}

TEST_F(GatewayClientTest, AFinalRefusalIsNotRetried)
{
    for (const int code : {4004, 4010, 4014}) {
        client.clearHalt();
        open();
        server.closeConnections(code);
        EXPECT_EQ(secondsToNextAttempt(), -1) << code;
        EXPECT_TRUE(client.halted());
    }
}

TEST_F(GatewayClientTest, AReconnectAsksItsOwnerAgain)
{
    open();
    login.reset();
    server.dropConnections();
    EXPECT_EQ(secondsToNextAttempt(), -1);
    EXPECT_FALSE(client.halted());
}

TEST(GatewayFrameTest, TheHeartbeatIntervalIsKeptWithinReason)
{
    const std::pair<const char*, Duration> hellos[]{{"{}", 41250ms},
                                                    {R"({"heartbeat_interval":1e300})", 41250ms},
                                                    {R"({"heartbeat_interval":0})", 1s},
                                                    {R"({"heartbeat_interval":9000000000000000})", 10min}};
    for (const auto& [data, interval] : hellos)
        EXPECT_EQ(GatewayFrame::parse(R"({"op":10,"d":)" + QByteArray(data) + '}').value().heartbeatInterval(),
                  interval);
}

} // namespace
} // namespace corvantine
