#include "broker/TastytradeStore.h"

#include "support/BrokerRig.h"

namespace corvantine {
namespace {

struct TastytradeStoreTest : testing::Test, BrokerRig {
    using Kind = TastytradeStore::AuthState::Kind;

    Task<> connectAndSave() { return session.connect(StandInBroker::clientSecret, StandInBroker::refreshToken, true); }

    // Leaves a signed-in session that already holds a quote. The quote and the feed are set up
    // before signIn, and the 200 ms let the socket connect, subscribe and deliver.
    void stream()
    {
        dxlink.setQuote({.symbol = u"/MESZ25:XCME"_s, .last = 6745.25, .bid = 6745, .ask = 6745.5});
        offerFeed();
        signIn();
        clock.advance(200ms);
    }
};

TEST_F(TastytradeStoreTest, SavedCredentialsRestoreTheSessionUntilSignOut)
{
    // An entry that is not the session's own, there to show that signing out leaves it in the
    // file.
    ASSERT_TRUE(keychain.set(Keychain::discordBotTokenKey, u"bot"_s));
    await(connectAndSave());
    EXPECT_EQ(session.auth().label, u"Tastytrade"_s);
    session.setLabel(u"Main"_s);
    EXPECT_EQ(session.auth().label, u"Main"_s);

    // A second store over the same storage knows only what was saved, so equal states mean that
    // the label set after connecting was saved as well.
    TastytradeStore relaunched(clock, http, storage, keychain, broker.url());
    await(relaunched.restoreSession());
    EXPECT_EQ(relaunched.auth(), session.auth());

    relaunched.signOut();
    EXPECT_EQ(storage.load<Keychain::Entries>(Keychain::fileName),
              (Keychain::Entries{{Keychain::discordBotTokenKey, u"bot"_s}}));
    EXPECT_THAT(failureOf(relaunched.api().getAccountNumbers()), HasText("Missing OAuth credentials"));
    // With no credentials left, a restore ends signed out and not in an error.
    await(relaunched.restoreSession());
    EXPECT_EQ(relaunched.auth().kind, Kind::signedOut);
}

TEST_F(TastytradeStoreTest, RefusedCredentialsAreNotSaved)
{
    await(session.connect(StandInBroker::clientSecret, u"wrong"_s, true));
    EXPECT_EQ(session.auth().kind, Kind::error);
    EXPECT_THAT(session.auth().message, HasText("Tastytrade rejected the OAuth credentials"));
    // A single request means that the refusal was neither retried nor followed by the later steps
    // of a connect.
    EXPECT_EQ(broker.requests().size(), 1);

    signIn();
    EXPECT_FALSE(storage.read(Keychain::fileName));
}

TEST_F(TastytradeStoreTest, ASignOutWinsAtEveryStepOfAConnect)
{
    offerFeed();
    // The requests of a connect in turn. Delaying one of them for 1 s and signing out at 500 ms
    // makes its reply arrive after the sign-out, when it must no longer change anything.
    for (const QString& step : {u"/oauth/token"_s, u"/instruments/futures"_s, u"/api-quote-tokens"_s}) {
        SCOPED_TRACE(step.toStdString());
        broker.script({.target = step, .delay = 1s});
        auto connecting = connectAndSave();
        clock.advance(500ms);
        session.signOut();
        await(std::move(connecting));
        // Gives a late save or a socket time to show itself.
        clock.advance(1s);

        EXPECT_EQ(session.auth().kind, Kind::signedOut);
        EXPECT_FALSE(keychain.get(Keychain::refreshTokenKey));
        EXPECT_FALSE(session.future());
        EXPECT_FALSE(session.streamerError());
        EXPECT_EQ(dxlink.connectionAttempts(), 0);
        EXPECT_THAT(failureOf(api.getAccountNumbers()), HasText("Missing OAuth credentials"));
    }
}

TEST_F(TastytradeStoreTest, AFailedWriteOfTheCredentialsIsAnError)
{
    blockWrites(Keychain::fileName);
    await(connectAndSave());
    EXPECT_EQ(session.auth().kind, Kind::error);
    EXPECT_THAT(session.auth().message, HasText("credentials.json"));

    allowWrites(Keychain::fileName);
    await(connectAndSave());
    // Blocked only after a good save, so the removal is what fails. The credentials in memory are
    // dropped all the same, as the API call below shows.
    blockWrites(Keychain::fileName);
    session.signOut();
    EXPECT_EQ(session.auth().kind, Kind::error);
    EXPECT_THAT(session.auth().message, HasText("could not be removed"));
    EXPECT_THAT(failureOf(api.getAccountNumbers()), HasText("Missing OAuth credentials"));
}

TEST_F(TastytradeStoreTest, AStreamThatCannotStartLeavesTheSessionSignedIn)
{
    signIn();
    EXPECT_TRUE(session.future());
    EXPECT_EQ(session.streamerError(), u"Could not start live stream: Missing field: api-quote-tokens endpoint"_s);

    offerFeed();
    // Retries the stream alone; the sign-in from above still holds.
    await(session.restartStream());
    clock.advance(200ms);
    EXPECT_FALSE(session.streamerError());
    EXPECT_EQ(session.streamerStatus(), u"Subscribed to candles · /MESZ25:XCME{=5m}"_s);
}

TEST_F(TastytradeStoreTest, TheStreamReadsACompactFeedAndSaysWhenItCannotReadOne)
{
    dxlink.setDataFormat(u"COMPACT"_s);
    stream();
    EXPECT_EQ(session.quote().value().bidPrice, 6745);
    EXPECT_EQ(session.streamerStatus(), u"Subscribed to candles · /MESZ25:XCME{=5m}"_s);
    EXPECT_FALSE(session.streamerError());

    dxlink.setDataFormat(u"ARROW"_s);
    await(session.restartStream());
    clock.advance(5s);
    EXPECT_EQ(session.streamerError(), u"DXLink error: The feed's data format \"ARROW\" cannot be read"_s);
    EXPECT_TRUE(session.streamerStatus().startsWith(u"Cannot read "_s)) << session.streamerStatus().toStdString();
}

TEST_F(TastytradeStoreTest, TheStreamSurvivesDroppedSocketsAndEndsAtSignOut)
{
    stream();
    EXPECT_EQ(session.quote().value().lastPrice, 6745.25);

    dxlink.dropConnections();
    clock.advance(400ms);
    EXPECT_EQ(dxlink.connectionAttempts(), 2);
    dxlink.dropConnections();
    // The wait grows: the first retry came within 400 ms, while the second has not started after
    // 1099 ms.
    clock.advance(1099ms);
    EXPECT_EQ(dxlink.connectionAttempts(), 2);
    EXPECT_EQ(session.streamerStatus(), u"Connection lost · reconnecting…"_s);
    // Set while the socket is down, so 6750 can only have come over the third connection.
    dxlink.setQuote({.symbol = u"/MESZ25:XCME"_s, .last = 6750});
    clock.advance(201ms);
    EXPECT_EQ(session.quote().value().lastPrice, 6750);

    // The feed would have hung up by now without the keep-alives.
    clock.advance(130s);
    EXPECT_EQ(dxlink.connectionAttempts(), 3);

    session.signOut();
    clock.advance(5s);
    EXPECT_EQ(dxlink.openConnections(), 0);
    EXPECT_FALSE(session.quote());
    EXPECT_EQ(session.streamerStatus(), u"Disconnected"_s);
}

TEST_F(TastytradeStoreTest, OnlyANewRootSymbolRestartsTheStream)
{
    stream();
    // The contract /MESZ25 already belongs to MES, so the running stream is kept.
    session.setRootSymbol(u"MES"_s);
    clock.advance(1s);
    EXPECT_EQ(dxlink.connectionAttempts(), 1);

    session.setRootSymbol(u"MNQ"_s);
    // Checked before the clock moves: the old root's price must be gone at once, not when the new
    // stream is up.
    EXPECT_FALSE(session.quote());
    clock.advance(1s);
    EXPECT_THAT(session.streamerStatus(), HasText("/MNQ"));
    EXPECT_EQ(dxlink.openConnections(), 1);
}

} // namespace
} // namespace corvantine
