/*
 * Sends a REST client's requests to a simulated broker over HTTP and checks both what the caller
 * gets and what the broker received. The broker can be scripted to delay, refuse, drop or garble
 * chosen requests, and time moves only through the rig's clock. Much of this concerns orders: one
 * must not be sent twice by accident, its caller is asked again after a token renewal, and a
 * failure must tell an order that may exist from one that cannot. Most request counts are taken
 * since the last clearRequests(), so that call has to come before the step being measured.
 */
#include "broker/TastytradeAPI.h"

#include "core/Text.h"
#include "standins/StandInBroker.h"
#include "support/GermanLocale.h"
#include "support/Rig.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace corvantine {
namespace {

struct TastytradeAPITest : testing::Test, Rig {
    using Reply = StandInServer::Reply;

    const QString account = StandInBroker::account;
    const QString call = u"SPY   251121C00450000"_s;
    const OrderLeg buyTwo{call, 2, OrderLeg::Action::buyToOpen};
    StandInBroker broker{clock};
    TastytradeAPI api{http, clock, broker.url()};

    TastytradeAPITest() { api.setCredentials(StandInBroker::clientSecret, StandInBroker::refreshToken); }

    /// What a caller answers that still wants its order after the client waited.
    static bool stillWanted() { return true; }

    // Counts the token requests the broker has logged, so clearRequests() sets it back to zero.
    qsizetype refreshes() const { return broker.requests("POST", u"/oauth/token"_s).size(); }
    QString lastTarget() const { return broker.requests().last().target; }

    /// Whether a real order fails as one that may exist.
    bool endsUnknown(TastytradeAPI& client)
    {
        // True comes only from a TastyError of kind outcomeUnknown. A NetworkError means the order
        // did not go out and gives false, as does an order that succeeds, which also fails the
        // test. Other exceptions pass through to the test.
        try {
            await(client.placeOrder(account, buyTwo, 1.5, false, TastytradeAPI::newExternalIdentifier(), stillWanted));
            ADD_FAILURE() << "The order went through.";
        } catch (const TastyError& error) {
            return error.kind() == TastyError::Kind::outcomeUnknown;
        } catch (const NetworkError&) {
        }
        return false;
    }
};

TEST_F(TastytradeAPITest, ReusesATokenUntilAMinuteBeforeItExpires)
{
    await(api.getAccountNumbers());
    clock.advance(839s);
    await(api.getAccountNumbers());
    // At 839 s the token is still used, and at 840 s it is renewed. Other tests advance 841 s to
    // be sure that a renewal is due.
    EXPECT_EQ(refreshes(), 1);
    clock.advance(1s);
    await(api.getAccountNumbers());
    EXPECT_EQ(refreshes(), 2);
    // The token request must not carry an old access token along.
    EXPECT_FALSE(broker.requests("POST").last().headers.contains("authorization"));
}

TEST_F(TastytradeAPITest, A401CostsOneRefreshAndOneRepeatButAnOrderGoesAgainOnlyWhenItsCallerSaysSo)
{
    // The refresh takes time, and the caller is asked after it.
    broker.script({.target = u"/oauth/token"_s, .times = StandInServer::always, .delay = 5s});
    for (const bool dryRun : {false, true}) {
        // The three states are no question to ask, a caller that declines and a caller that
        // agrees. Without a question the client acts as if the caller had declined.
        for (const std::optional<bool> mayResend : {std::optional<bool>(), std::optional(false), std::optional(true)}) {
            SCOPED_TRACE(
                qformat("dry run {}, may resend {}", dryRun, mayResend ? *mayResend ? 1 : 0 : -1).toStdString());
            await(api.ensureAccessToken());
            // The token is fetched first and then revoked, so the client still believes in it and
            // learns otherwise only from the 401. Clearing the requests afterwards leaves out the
            // fetch above.
            broker.revokeAccessTokens();
            broker.clearRequests();
            std::optional<Duration> askedAfter;
            const Duration start = clock.uptime();
            TastytradeAPI::MaySend ask;
            if (mayResend) {
                ask = [&, mayResend] {
                    askedAfter = clock.uptime() - start;
                    return *mayResend;
                };
            }
            const QString path = dryRun ? u"/dry-run"_s : u"/orders"_s;
            auto placed = api.placeOrder(account, buyTwo, 1.5, dryRun, TastytradeAPI::newExternalIdentifier(), ask);
            // An empty optional is not equal to true, so the first two states both expect the 401
            // to reach the caller.
            if (mayResend == true)
                EXPECT_NO_THROW(await(std::move(placed)));
            else
                EXPECT_THAT(failureOf(std::move(placed)), HasText("HTTP 401"));
            EXPECT_EQ(broker.requests("POST", path).size(), mayResend == true ? 2 : 1);
            EXPECT_EQ(askedAfter.has_value(), mayResend.has_value());
            if (askedAfter)
                EXPECT_GE(*askedAfter, 5s);
            // The token is renewed even when the order is not repeated.
            EXPECT_EQ(refreshes(), 1);
        }
    }
    // Of the six passes only the real order with consent reached the book. Dry runs leave nothing
    // there, and neither do the refused attempts.
    EXPECT_EQ(broker.orders().size(), 1);

    broker.clearScript();
    broker.clearRequests();
    broker.script({.method = "GET", .times = StandInServer::always, .reply = Reply{401, "no"}});
    EXPECT_EQ(failureOf(api.getEquityQuotes({u"SPY"_s})), u"HTTP 401: no"_s);
    // The three requests are the read, one token renewal and the repeated read. A read is repeated
    // without asking, and a second 401 ends it instead of starting another round.
    EXPECT_EQ(broker.requests().size(), 3);
}

TEST_F(TastytradeAPITest, AnOrderGoesOutAfterTheTokensRenewalOnlyWhenItsCallerStillWantsIt)
{
    const QString notSent = TastyError::notSent().message();
    // Each renewal takes time, and the caller is asked after it.
    broker.script({.target = u"/oauth/token"_s, .times = StandInServer::always, .delay = 5s});
    // A token must exist before the loop, so that each advance below makes it fall due.
    await(api.ensureAccessToken());
    for (const bool dryRun : {false, true}) {
        const QString path = dryRun ? u"/dry-run"_s : u"/orders"_s;
        for (const std::optional<bool> maySend : {std::optional<bool>(), std::optional(false), std::optional(true)}) {
            SCOPED_TRACE(qformat("dry run {}, may send {}", dryRun, maySend ? *maySend ? 1 : 0 : -1).toStdString());
            // The token falls due.
            clock.advance(841s);
            broker.clearRequests();
            QList<Duration> askedAfter;
            const Duration start = clock.uptime();
            TastytradeAPI::MaySend ask;
            if (maySend) {
                ask = [&, maySend] {
                    askedAfter.append(clock.uptime() - start);
                    return *maySend;
                };
            }
            auto placed = api.placeOrder(account, buyTwo, 1.5, dryRun, TastytradeAPI::newExternalIdentifier(), ask);
            if (maySend == true)
                EXPECT_NO_THROW(await(std::move(placed)));
            else
                EXPECT_EQ(failureOf(std::move(placed)), notSent);
            // When the token has to be renewed first, an order without a question is not sent at
            // all. With a fresh token the same call goes straight out.
            EXPECT_EQ(broker.requests("POST", path).size(), maySend == true ? 1 : 0);
            // Exactly one question is asked, at 5 s, when the renewal has finished.
            EXPECT_EQ(askedAfter, maySend ? QList<Duration>{5s} : QList<Duration>());
            EXPECT_EQ(refreshes(), 1);
        }
    }
    EXPECT_EQ(broker.orders().size(), 1);

    // A 401 after that renewal costs a second one, and the caller is asked after each.
    clock.advance(841s);
    broker.clearRequests();
    // The order's first sending gets a 401, while the delay on token requests from above still
    // applies.
    broker.script({.method = "POST", .target = u"/orders"_s, .reply = Reply{401}});
    QList<Duration> askedAfter;
    const Duration start = clock.uptime();
    await(api.placeOrder(account, buyTwo, 1.5, false, TastytradeAPI::newExternalIdentifier(), [&] {
        askedAfter.append(clock.uptime() - start);
        return true;
    }));
    // The due renewal ends at 5 s and the question follows. The 401 then costs another 5 s, so the
    // second question comes at 10 s and the order is sent for the second time.
    EXPECT_EQ(askedAfter, (QList<Duration>{5s, 10s}));
    EXPECT_EQ(broker.requests("POST", u"/orders"_s).size(), 2);

    // With a fresh token nobody is asked, and other requests renew it as ever.
    askedAfter.clear();
    await(api.placeOrder(account, buyTwo, 1.5, true, TastytradeAPI::newExternalIdentifier(), [&] {
        askedAfter.append(clock.uptime() - start);
        // This answer would stop the order if it were asked for. The dry run succeeds, which shows
        // that it was not.
        return false;
    }));
    EXPECT_TRUE(askedAfter.isEmpty());
    clock.advance(841s);
    broker.clearRequests();
    EXPECT_EQ(await(api.getAccountNumbers()), QStringList{account});
    EXPECT_EQ(refreshes(), 1);
}

TEST_F(TastytradeAPITest, ReportsMissingAndRejectedCredentials)
{
    api.setCredentials(StandInBroker::clientSecret, {});
    EXPECT_THAT(failureOf(api.ensureAccessToken(true)), HasText("Missing OAuth credentials."));
    // Missing credentials are noticed before any request is made.
    EXPECT_EQ(refreshes(), 0);
    api.setCredentials(StandInBroker::clientSecret, u"stale"_s);
    // The brace is the start of the broker's own reply, which is quoted in the message.
    EXPECT_THAT(failureOf(api.getAccountNumbers()), HasText("Tastytrade rejected the OAuth credentials: {"));
}

TEST_F(TastytradeAPITest, DropsATokenThatArrivesAfterTheCredentialsChanged)
{
    // The first pass clears the credentials and the second replaces them with wrong ones. The
    // messages differ, one for missing and one for rejected, but both contain the text looked for.
    for (const QString& secret : {QString(), u"another"_s}) {
        api.setCredentials(StandInBroker::clientSecret, StandInBroker::refreshToken);
        auto underWay = api.getAccountNumbers();
        // The request above has begun with good credentials and not finished. Its token must not
        // be used once they change, so no GET may follow.
        api.setCredentials(secret, secret);
        EXPECT_THAT(failureOf(std::move(underWay)), HasText("OAuth credentials"));
        EXPECT_THAT(failureOf(api.getAccountNumbers()), HasText("OAuth credentials"));
    }
    EXPECT_TRUE(broker.requests("GET").isEmpty());
}

TEST_F(TastytradeAPITest, DoesNotCarryItsTokenToAnotherHost)
{
    const StandInBroker other(clock);
    // The other broker listens at an address of its own. The client reports the redirect as a
    // failure and does not follow it, so its token stays with the first host.
    broker.script({.method = "GET", .reply = Reply{302, {}, {{"Location", other.url().toEncoded()}}}});
    EXPECT_THAT(failureOf(api.getAccountNumbers()), HasText("redirected"));
    EXPECT_TRUE(other.requests().isEmpty());
}

TEST_F(TastytradeAPITest, FindsTheStreamTokenOnEitherPathAndTheFrontMonth)
{
    EXPECT_EQ(failureOf(api.getApiQuoteToken()), u"Missing field: api-quote-tokens endpoint"_s);
    broker.setStreamer(QUrl(u"wss://feed.invalid/realtime"_s), u"feed"_s);
    // A 404 on the first path makes the client try the second, which is the last target seen
    // below.
    broker.script({.target = u"/api-quote-tokens"_s, .reply = Reply{404}});
    const ApiQuoteToken token = await(api.getApiQuoteToken());
    EXPECT_EQ(lastTarget(), u"/quote-streamer-tokens"_s);
    EXPECT_EQ(token.token, u"feed"_s);
    EXPECT_EQ(token.dxlinkURL.host(), u"feed.invalid"_s);
    broker.setStreamer({}, u"feed"_s);
    // A token without a feed address is an error, not a half-filled result.
    EXPECT_EQ(failureOf(api.getApiQuoteToken()), u"Missing field: dxlink-url"_s);

    EXPECT_EQ(await(api.getActiveFuture(u"MES"_s)).streamerSymbol, u"/MESZ25:XCME"_s);
}

TEST_F(TastytradeAPITest, FetchesQuotesMetricsChainsAndOptions)
{
    // Nearly every number in these records is different, so two fields that were swapped while
    // reading would fail the comparison of whole records.
    const EquityQuote quote{u"BRK/B"_s, 1.5, 2, 3, 4, 5, 6, 7, 8, clock.now()};
    const MarketMetrics metrics{u"SPY"_s, 0.1, 0.2, 0.3, 1.1, 4, u"2025-12-01"_s, u"AMC"_s};
    const RawChain chain{u"BRK/B"_s, {{u"2025-11-21"_s, 4, {{452.5, u"c"_s, u"p"_s, u".c"_s, u".p"_s}}}}};
    const OptionContract option{
        call, u"SPY"_s, u"2025-11-21"_s, 3, 450, SignalDirection::call, 1, 1.5, 1.1, 1.25, 1520, 76, 0.2, 0.3, 0.4,
        -0.5, 0.6};
    broker.setQuote(quote);
    broker.setMetrics(metrics);
    broker.setChain(chain);
    broker.setOption(option);

    // A symbol the broker does not know is simply absent from the result and does not fail the
    // request.
    EXPECT_EQ(await(api.getEquityQuotes({u"NONE"_s, u"BRK/B"_s})), QList{quote});
    EXPECT_EQ(lastTarget(), u"/market-data/by-type?equity=NONE,BRK/B"_s);
    EXPECT_EQ(await(api.getMarketMetrics({u"SPY"_s})), QList{metrics});
    EXPECT_EQ(await(api.getNestedOptionChain(u"BRK/B"_s)), chain);
    // The slash of BRK/B stays a path separator here, which is why the segments of a chain's
    // symbol need the checks tested further down.
    EXPECT_EQ(lastTarget(), u"/option-chains/BRK/B/nested"_s);
    EXPECT_EQ(await(api.getOptionMarketData({call})), QList{option});
}

TEST_F(TastytradeAPITest, AsksInGroupsAndFailsWholeWhenOneFails)
{
    EXPECT_TRUE(await(api.getEquityQuotes({})).isEmpty());
    EXPECT_TRUE(broker.requests().isEmpty());

    broker.setQuote(u"SPY"_s, 450);
    broker.setOption(call, 1, 1.2);
    // Repeated symbols are not merged: 201 asked for give 201 quotes.
    EXPECT_EQ(await(api.getEquityQuotes(QStringList(201, u"SPY"_s))).size(), 201);
    await(api.getMarketMetrics(QStringList(101, u"SPY"_s)));
    EXPECT_EQ(await(api.getOptionMarketData(QStringList(26, call))).size(), 26);
    // Each list is one longer than its groups can hold evenly: 201 quotes take three requests, 101
    // metrics two and 26 options two.
    EXPECT_EQ(broker.requests("GET").size(), 3 + 2 + 2);

    broker.clearRequests();
    // The first group is let through and the second fails. Sixty options need three groups, so two
    // requests show that the third was not sent, and the quotes of the first are not returned.
    broker.script({.skip = 1, .reply = Reply{500, "down"}});
    EXPECT_EQ(failureOf(api.getOptionMarketData(QStringList(60, call))), u"HTTP 500: down"_s);
    EXPECT_EQ(broker.requests().size(), 2);
}

TEST_F(TastytradeAPITest, ASymbolOrAccountCannotChangeTheRequest)
{
    // The text includes a ready-made %2F, whose percent sign must itself be encoded as %25. Left
    // alone, it would be read as a slash at the other end.
    const QString hostile = u"A&b=c+d;e?f#g %2F"_s;
    const char* encoded = "A%26b%3Dc%2Bd%3Be%3Ff%23g%20%252F";
    await(api.getEquityQuotes({hostile}));
    EXPECT_EQ(lastTarget(), qformat("/market-data/by-type?equity={}", encoded));
    await(api.getActiveFuture(hostile));
    EXPECT_EQ(lastTarget(), qformat("/instruments/futures?product-code={}", encoded));
    // Only the target matters here, so the outcome is ignored. The slash after the two dots
    // becomes %2F, which keeps the account within a single path segment.
    failureOf(api.getLongQuantity(u"../"_s + hostile, hostile));
    EXPECT_EQ(lastTarget(), qformat("/accounts/..%2F{0}/positions?symbol={0}", encoded));

    broker.clearRequests();
    // Encoding does not help against empty segments or ones made of dots, because a URL may be
    // shortened around them. Such paths are refused before anything is sent.
    for (const QString& symbol : {u""_s, u".."_s, u"A/../B"_s, u"./A"_s, u"A//B"_s})
        EXPECT_EQ(failureOf(api.getNestedOptionChain(symbol)), u"Missing field: url"_s) << symbol;
    EXPECT_EQ(failureOf(api.placeOrder(u".."_s, buyTwo, 1.5, false)), u"Missing field: url"_s);
    EXPECT_TRUE(broker.requests().isEmpty());
}

TEST_F(TastytradeAPITest, ChecksPlacesReadsAndCancelsOrders)
{
    broker.setAccounts({{u"OLD"_s, true}, {account}});
    // The account marked true is left out of the result.
    EXPECT_EQ(await(api.getAccountNumbers()), QStringList{account});

    broker.setOrderWarnings({u"A"_s, u"B"_s});
    const OrderSubmission checked = await(api.placeOrder(account, buyTwo, 1.5, true));
    // A dry run returns the warnings but no order id, and nothing enters the book.
    EXPECT_EQ(checked.orderId, std::nullopt);
    EXPECT_EQ(checked.warnings, (QStringList{u"A"_s, u"B"_s}));
    EXPECT_TRUE(broker.orders().isEmpty());

    // One of the two contracts fills at 1.45, so the order is still open when it is cancelled and
    // ends as Cancelled with a filled quantity of 1.
    broker.planNextOrder({.fills = {{.quantity = 1, .price = 1.45}}});
    const QString identifier = u"corvantine-0A1B2C3D-4E5F-6A7B"_s;
    const qint64 id = await(api.placeOrder(account, buyTwo, 1.5, false, identifier)).orderId.value();
    EXPECT_FALSE(await(api.getOrderState(account, id)).isFinal());
    await(api.cancelOrder(account, id));
    const OrderState state = await(api.getOrderState(account, id));
    EXPECT_EQ(std::tie(state.status, state.filledQuantity, state.averageFillPrice),
              std::tuple(u"Cancelled"_s, 1, 1.45));

    const QList<ListedOrder> listed = await(api.getLiveOrders(account));
    EXPECT_EQ(lastTarget(), u"/accounts/5WT00001/orders/live"_s);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(std::tie(listed[0].id, listed[0].externalIdentifier, listed[0].state.status),
              std::tuple(id, identifier, state.status));
    EXPECT_EQ(std::tie(listed[0].leg->symbol, listed[0].leg->quantity, listed[0].leg->action),
              std::tie(buyTwo.symbol, buyTwo.quantity, buyTwo.action));
    // Cancelling an order that is already cancelled succeeds, so a caller may repeat a cancel. An
    // id the broker does not know still fails.
    EXPECT_NO_THROW(await(api.cancelOrder(account, id)));
    EXPECT_EQ(failureOf(api.cancelOrder(account, id + 1)), u"HTTP 404: Not found"_s);

    // The partial fill left one contract held, and the sale below, which has no limit, brings that
    // back to zero.
    EXPECT_EQ(await(api.getLongQuantity(account, call)), 1);
    await(api.placeOrder(account, {call, 1, OrderLeg::Action::sellToClose}, std::nullopt, false));
    EXPECT_EQ(await(api.getLongQuantity(account, call)), 0);
}

TEST_F(TastytradeAPITest, WritesAnOrderTheSameUnderAGermanLocale)
{
    // The locale applies for as long as this object lives. German writes 1234.5 with a decimal
    // comma, which must not find its way into the request.
    const GermanLocale german;
    const qint64 id =
        await(api.placeOrder(account, buyTwo, 1234.5, false, TastytradeAPI::newExternalIdentifier(), stillWanted))
            .orderId.value();

    QJsonObject body = broker.requests().last().json();
    // The identifier is random, so it is taken out and checked by its pattern. What remains can be
    // compared as a whole, which also catches a field too many.
    EXPECT_THAT(body.take(u"external-identifier").toString().toStdString(),
                testing::MatchesRegex("corvantine-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}"));
    EXPECT_EQ(body, Json::decode<QJsonObject>(R"({"time-in-force":"Day","order-type":"Limit","source":"Corvantine",
        "price":"1234.50","price-effect":"Debit","legs":[{"instrument-type":"Equity Option",
        "symbol":"SPY   251121C00450000","quantity":2,"action":"Buy to Open"}]})"));
    EXPECT_EQ(await(api.getOrderState(account, id)).averageFillPrice, 1234.5);
}

TEST_F(TastytradeAPITest, SendsAnOrderOnceAndTellsARefusalFromAnUnknownOutcome)
{
    const QString orders = u"/orders"_s;
    const QString token = u"/oauth/token"_s;
    // The last value says whether the order may exist. It may when the fault strikes after the
    // order was sent, even if the reply is a 201 that cannot be read. A 4xx is a plain refusal,
    // and a fault in the token request comes before the order leaves.
    const std::tuple<const char*, StandInServer::Fault, bool> cases[] = {
        {"connection dropped", {.target = orders, .drop = true}, true},
        {"timed out", {.target = orders, .delay = 1min}, true},
        {"5xx", {.target = orders, .reply = Reply{502}}, true},
        {"redirected", {.target = orders, .reply = Reply{307, {}, {{"Location", "/accounts/5WT00001/orders"}}}}, true},
        {"garbled", {.target = orders, .reply = Reply{201, "{"}}, true},
        {"4xx", {.target = orders, .reply = Reply{429}}, false},
        {"token refused", {.target = token, .reply = Reply{500}}, false},
        {"token garbled", {.target = token, .reply = Reply{200, "{"}}, false},
        {"token dropped", {.target = token, .drop = true}, false},
    };
    for (const auto& [name, fault, unknown] : cases) {
        // Dropping the token makes each case begin with a token request, which the token faults
        // need in order to strike.
        api.signOutLocal();
        broker.clearRequests();
        broker.script(fault);
        EXPECT_EQ(endsUnknown(api), unknown) << name;
        // One request shows that the order was not repeated and the redirect not followed. A token
        // fault leaves none.
        EXPECT_EQ(broker.requests("POST", orders).size(), fault.target == orders ? 1 : 0) << name;
    }
}

TEST_F(TastytradeAPITest, AServerThatDiesWithTheOrderIsUnknownButOneThatIsAlreadyGoneIsNot)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        QTcpSocket* socket = server.nextPendingConnection();
        // A request may arrive in several pieces, so they are collected until the closing brace of
        // its JSON body.
        QObject::connect(socket, &QTcpSocket::readyRead, [&server, socket, seen = QByteArray()]() mutable {
            seen += socket->readAll();
            if (seen.endsWith('}') && seen.contains("/orders")) {
                // Listening stops before the connection is cut, so that no later attempt can be
                // accepted.
                server.close();
                socket->abort();
            } else if (seen.endsWith('}')) {
                // The next request on this connection must be judged by its own text.
                seen.clear();
                // The length of 20 is that of the body {"access_token":"t"} and must change along
                // with it.
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n{\"access_token\":\"t\"}");
            }
        });
    });
    TastytradeAPI client(http, clock, QUrl(qformat("http://127.0.0.1:{}", server.serverPort())));
    client.setCredentials(u"secret"_s, u"token"_s);

    // The server had read the whole order before it died, so the order may exist. The second
    // attempt finds nobody listening and cannot have delivered anything.
    EXPECT_TRUE(endsUnknown(client));
    EXPECT_FALSE(endsUnknown(client));
}

} // namespace
} // namespace corvantine
