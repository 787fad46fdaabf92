/*
 * Runs a WebSocket against a server that echoes each message twice, and records what the socket's
 * signals report. The fixture counts frames and keeps the code and side of each loss; settle lets
 * pending traffic finish without moving the clock, so it has to run before the recorded values are
 * read.
 */
#include "core/WebSocket.h"

#include "standins/StandInSocketServer.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

struct TwiceEchoServer : StandInSocketServer {
    void onOpened(QWebSocket&) override {}
    void onClosed(QWebSocket&) override {}
    void onMessage(QWebSocket& client, const QJsonObject& message) override
    {
        send(client, message);
        send(client, message);
    }
};

struct WebSocketTest : testing::Test, Rig {
    TwiceEchoServer server;
    WebSocket socket{clock};
    int frames = 0;
    QList<int> losses;
    QList<WebSocket::Side> sides;

    WebSocketTest()
    {
        QObject::connect(&socket, &WebSocket::received, [this] { ++frames; });
        QObject::connect(&socket, &WebSocket::lost, [this](int code, const QString&, WebSocket::Side side) {
            losses.append(code);
            sides.append(side);
        });
    }

    void open()
    {
        socket.open(server.url());
        clock.settle();
    }
};

TEST_F(WebSocketTest, FramesArriveBeforeTheClockMoves)
{
    open();
    for (int round = 1; round <= 50; ++round) {
        socket.send({{u"n"_s, round}});
        socket.send({{u"n"_s, round}});
        clock.settle();
        // Two sends echoed twice make 4 frames a round, so after round 3 the count is 12.
        ASSERT_EQ(frames, 4 * round);
    }
}

TEST_F(WebSocketTest, EachLossIsReportedOnceAndOurOwnCloseNever)
{
    open();
    server.closeConnections(4004);
    clock.settle();
    open();
    server.dropConnections();
    clock.settle();
    open();
    socket.close();
    server.setRefusing(true);
    open();
    // The minute leaves room for a late or repeated report. The 4004 close, the drop and the
    // refused open each add one loss; socket.close adds none.
    clock.advance(1min);
    EXPECT_EQ(losses, (QList{4004, 1000, 1000}));
    EXPECT_THAT(sides, testing::Each(WebSocket::Side::receiving));
    EXPECT_EQ(server.openConnections(), 0);
}

TEST_F(WebSocketTest, ASendThatCannotGoOutIsToldApartFromAnEndedConnection)
{
    open();
    socket.send({{u"n"_s, 1}});
    clock.settle();
    server.breakClientsSending();
    socket.send({{u"n"_s, 2}});
    clock.settle();
    // Only the first message comes back, as two frames.
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(sides, (QList{WebSocket::Side::sending}));
}

} // namespace
} // namespace corvantine
