#include "broker/BrokerReplies.h"

#include "support/Rig.h"

namespace corvantine {
namespace {

QDateTime replyTime()
{
    return newYorkTime("2025-11-17 10:00");
}

QByteArray itemsBody(const QByteArray& items)
{
    return R"({"data":{"items":[)" + items + "]}}";
}

template <typename Read>
QString replyFailure(Read read)
{
    try {
        read();
    } catch (const TastyError& error) {
        return error.message();
    }
    return u"(no failure)"_s;
}

TEST(BrokerReplies, ReadsNumbersFromNumbersOrTextsAndAnythingElseAsAbsent)
{
    const auto bid = [](const QByteArray& json) {
        const QByteArray body = itemsBody(R"({"bid":9},{"symbol":"SPY","bid":)" + json + "}");
        return BrokerReplies::equityQuotes(body, replyTime()).at(0).bid;
    };
    EXPECT_EQ(bid(R"("1.25")"), 1.25);
    EXPECT_EQ(bid("1"), 1.0);
    for (const char* json : {R"("")", R"(" 1")", R"("1x")", R"("NaN")", R"("inf")", R"("1e999")", "true", "null", "[]"})
        EXPECT_EQ(bid(json), std::nullopt) << json;

    const auto metrics = BrokerReplies::marketMetrics(
        itemsBody(R"({"symbol":"A","liquidity-rating":3.9},{"symbol":"B","liquidity-rating":1e30})"));
    EXPECT_EQ(metrics.at(0).liquidityRating, 3);
    EXPECT_EQ(metrics.at(1).liquidityRating, std::nullopt);
}

TEST(BrokerReplies, TakesTheMidFromTheQuoteThenTheMarkThenTheLastPrice)
{
    const std::pair<const char*, std::optional<double>> cases[] = {
        {R"("bid":1,"ask":1.5,"mark":9)", 1.25}, {R"("bid":0,"ask":0.05,"mark":0.03)", 0.03},
        {R"("bid":1,"mark":0,"last":2)", 0.0},   {R"("bid":0,"ask":0,"last":0.9)", 0.9},
        {R"("bid":0,"ask":0)", std::nullopt},    {R"("bid":1e308,"ask":1e308)", std::nullopt},
    };
    for (const auto& [prices, mid] : cases) {
        const QByteArray body = itemsBody(R"({"symbol":"SPY"},{"symbol":"SPY251121C00450000",)"_ba + prices + "}");
        const auto contracts = BrokerReplies::optionContracts(body, replyTime());
        ASSERT_EQ(contracts.size(), 1);
        EXPECT_EQ(contracts[0].mid, mid) << prices;
    }
    const QByteArray both = itemsBody(R"({"symbol":"SPY251121C00450000","implied-volatility":0.2,"volatility":0.3})");
    EXPECT_EQ(BrokerReplies::optionContracts(both, replyTime()).at(0).impliedVolatility, 0.2);
}

TEST(BrokerReplies, AChainKeepsEveryExpirationAndSkipsStrikesWithoutAPrice)
{
    const QByteArray body = itemsBody(R"({"expirations":[
        {"expiration-date":"2025-11-21","strikes":[{"strike-price":""},{"strike-price":"2.5","call":"C"},{}]},
        {"expiration-date":"soon","strikes":[]}]},{"underlying-symbol":"OTHER","expirations":[]})");
    const RawChain expected{u"BRK/B"_s,
                            {{u"2025-11-21"_s, 3, {{.strike = 2.5, .callSymbol = u"C"_s}}}, {u"soon"_s, -1}}};
    EXPECT_EQ(BrokerReplies::nestedChain(body, u"BRK/B"_s, replyTime()), expected);
    EXPECT_EQ(replyFailure([] { BrokerReplies::nestedChain(itemsBody({}), {}, replyTime()); }),
              u"Missing field: option-chain root"_s);
}

TEST(BrokerReplies, TheFrontMonthIsTheActiveOneThenTheNextToExpireThenTheFirst)
{
    const QByteArray expired = R"({"symbol":"U","expires-at":"2025-09-19T13:30:00Z"})";
    const QByteArray later = R"(,{"symbol":"H","expires-at":"2026-03-20T13:30:00Z"},
                                 {"symbol":"Z","expires-at":"2025-12-19T14:30:00Z"})";
    const auto chosen = [](const QByteArray& items) {
        return BrokerReplies::activeFuture(itemsBody(items), replyTime()).streamerSymbol;
    };
    EXPECT_EQ(chosen(expired + later + R"(,{"symbol":"M","streamer-symbol":"M:X","active-month":true})"), u"M:X"_s);
    EXPECT_EQ(chosen(expired + later), u"Z"_s);
    EXPECT_EQ(chosen(expired + R"(,{"symbol":"N"})"), u"U"_s);
    EXPECT_EQ(replyFailure([&] { chosen({}); }), u"Missing field: front-month future"_s);
}

TEST(BrokerReplies, CountsOnlyLongRowsOfTheSymbolAndFillsWithAPrice)
{
    EXPECT_EQ(BrokerReplies::longQuantity(itemsBody(R"(
        {"symbol":"X","quantity":2,"quantity-direction":"Long"},{"symbol":"X","quantity":"3","quantity-direction":"Long"},
        {"symbol":"X","quantity":5,"quantity-direction":"Short"},{"symbol":"X","quantity":1,"quantity-direction":"long"},
        {"symbol":"Y","quantity":7,"quantity-direction":"Long"})"),
                                          u"X"_s),
              5);

    const OrderState state = BrokerReplies::orderState(R"({"data":{"status":"Live","legs":[
        {"fills":[{"quantity":1,"fill-price":"2.00"},{"quantity":9}]},{},{"fills":[{"quantity":"3","fill-price":3}]}]}})");
    EXPECT_EQ(state.filledQuantity, 4);
    EXPECT_EQ(state.averageFillPrice, 2.75);
}

TEST(BrokerReplies, ListsOrdersWithTheirIdentifiersAndALegOnlyWhereTheyHaveOneOfOurs)
{
    const QList<ListedOrder> listed = BrokerReplies::listedOrders(itemsBody(R"(
        {"id":7,"external-identifier":"corvantine-A","status":"Filled","legs":[{"symbol":"X","action":"Sell to Close",
         "quantity":2,"fills":[{"quantity":2,"fill-price":"1.5"}]}]},
        {"id":"8","status":"Live","legs":[{"symbol":"X","action":"Buy to Close","quantity":1}]},
        {"id":9,"status":"Live","legs":[{"symbol":"X","action":"Buy to Open"},{"symbol":"Y","action":"Buy to Open"}]})"));
    ASSERT_EQ(listed.size(), 3);
    EXPECT_EQ(std::tie(listed[0].id, listed[0].externalIdentifier, listed[0].state.filledQuantity),
              std::tuple(7, u"corvantine-A"_s, 2));
    EXPECT_EQ(std::tie(listed[0].leg->symbol, listed[0].leg->quantity, listed[0].leg->action),
              std::tuple(u"X"_s, 2, OrderLeg::Action::sellToClose));
    EXPECT_EQ(std::tie(listed[1].id, listed[1].externalIdentifier, listed[1].leg),
              std::tuple(8, std::nullopt, std::nullopt));
    EXPECT_FALSE(listed[2].leg);
}

TEST(BrokerReplies, AnErrorCarriesTheBrokersMessagesOrElseTheStartOfTheBody)
{
    const std::pair<QByteArray, QString> cases[] = {
        {R"({"error":{"code":7,"message":"A","errors":[{"message":"B"},{}]}})", u"A · B"_s},
        {R"({"error":{"errors":[]}})", uR"({"error":{"errors":[]}})"_s},
        {QByteArray(1000, 'x'), QString(300, u'x')},
        {"\xff\xfe", {}},
    };
    for (const auto& [body, text] : cases)
        EXPECT_EQ(BrokerReplies::orderError(422, body).message(), u"HTTP 422: "_s + text);
}

TEST(BrokerReplies, MalformedAndTruncatedRepliesFailAsDecodingErrors)
{
    using namespace BrokerReplies;
    struct Case {
        std::function<void(const QByteArray&)> read;
        QByteArray good;
        QByteArray bad;
    };
    const QDateTime now = replyTime();
    const Case cases[] = {
        {accessToken, R"({"access_token":"t"})", R"({"access_token":"t","expires_in":1e30})"},
        {quoteToken, R"({"data":{"token":"t","websocket-url":"wss://h"}})", R"({"data":{"dxlink-url":"wss://h"}})"},
        {[&](auto& b) { activeFuture(b, now); }, itemsBody(R"({"symbol":"Z"})"),
         itemsBody(R"({"symbol":"Z","display-factor":1})")},
        {[&](auto& b) { equityQuotes(b, now); }, itemsBody(R"({"symbol":"A"})"), itemsBody(R"({"symbol":1})")},
        {marketMetrics, itemsBody(R"({"symbol":"A"})"), itemsBody(R"({"earnings":"soon"})")},
        {[&](auto& b) { nestedChain(b, {}, now); }, itemsBody(R"({"expirations":[]})"),
         itemsBody(R"({"expirations":[{"expiration-date":"","days-to-expiration":1e30,"strikes":[]}]})")},
        {[&](auto& b) { optionContracts(b, now); }, itemsBody("{}"), R"({"data":{}})"},
        {openAccounts, itemsBody(R"({"account":{"account-number":"1"}})"), itemsBody(R"({"account":{}})")},
        {[](auto& b) { longQuantity(b, u"X"_s); },
         itemsBody(R"({"symbol":"X","quantity":1e300,"quantity-direction":"Long"})"), itemsBody("{}")},
        {orderSubmission, R"({"data":{"order":{"id":1e300}}})", R"({"data":{}})"},
        {orderState, R"({"data":{"status":"Live","legs":[{"fills":[{"quantity":1e308,"fill-price":1e308}]}]}})",
         R"({"data":{"status":"Live","legs":[{"fills":[{"quantity":1e999}]}]}})"},
        {listedOrders, itemsBody(R"({"id":1,"status":"Live"})"), itemsBody(R"({"id":1,"legs":[]})")},
    };
    for (const Case& each : cases) {
        EXPECT_NO_THROW(each.read(each.good)) << each.good.constData();
        QByteArrayList broken{each.bad, "[]", QByteArray(5000, '[')};
        for (qsizetype length = 0; length < each.good.size(); ++length)
            broken.append(each.good.left(length));
        for (const QByteArray& body : broken)
            EXPECT_THAT(replyFailure([&] { each.read(body); }), HasText("Decoding error: ")) << body.constData();
    }
}

} // namespace
} // namespace corvantine
