/*
 * Turns typed calls into HTTP exchanges with the broker and its replies into records. A public
 * call builds an encoded path and goes through request(), which obtains the access token and deals
 * with a 401, and then through rawRequest(), which makes the single exchange. Reads pass through
 * marketData() or accountData(), which turn a bad status into an error; getApiQuoteToken(),
 * placeOrder() and cancelOrder() judge the status themselves. The credentials and the access token
 * are shared by all calls and can change during any wait, so code that resumes must not rely on
 * what it saw before.
 */
#include "broker/TastytradeAPI.h"

#include "broker/BrokerReplies.h"
#include "core/Text.h"

#include <QSysInfo>

namespace corvantine {
namespace {

/// The broker retires this version of its order API on or after 12 April 2027, and answers 406 from then on.
constexpr auto acceptVersion = "20251101";

// A token that expires at 12:15:00 counts as stale from 12:14:00, so that it does not run out on
// the way to the broker.
constexpr std::chrono::seconds tokenRenewalMargin = 60s;
constexpr qsizetype equitiesPerRequest = 100;
constexpr qsizetype optionsPerRequest = 25;

/// Leaves nothing literal that could end a value or begin another.
QString queryValue(const QString& text)
{
    // The comma stays literal because it separates the symbols of a list, while "&", "=", "+" and
    // "#" are encoded: "A&B,BRK/B" becomes "A%26B,BRK/B".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!$'()*,:@/"));
}

/// One segment of a path. Those that would lead to another path are refused.
QString pathSegment(const QString& text)
{
    // Percent-encoding leaves dots alone, so "." and ".." would survive it and be resolved as
    // steps in the path. An empty text would leave a doubled or trailing slash. A slash inside the
    // text becomes "%2F".
    if (text.isEmpty() || text == u"." || text == u"..")
        throw TastyError::missing(u"url"_s);
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!$'()*,:@"));
}

/// The broker expects the slash of "BRK/B" as it is.
QString symbolPath(const QString& symbol)
{
    QStringList segments = symbol.split(u'/');
    // Each part is checked by itself, so "BRK/B" passes unchanged, while "BRK//B" and "../B"
    // throw.
    for (QString& segment : segments)
        segment = pathSegment(segment);
    return segments.join(u'/');
}

QString orderPath(const QString& account, qint64 orderId)
{
    return qformat("/accounts/{}/orders/{}", pathSegment(account), orderId);
}

QByteArray orderBody(const OrderLeg& leg, std::optional<double> limitPrice, const QString& externalIdentifier)
{
    QJsonObject order{
        {u"time-in-force"_s, u"Day"_s},
        {u"order-type"_s, limitPrice ? u"Limit"_s : u"Market"_s},
        {u"source"_s, u"Corvantine"_s},
        {u"external-identifier"_s, externalIdentifier},
        {u"legs"_s, QJsonArray{QJsonObject{{u"instrument-type"_s, u"Equity Option"_s},
                                           {u"symbol"_s, leg.symbol},
                                           {u"quantity"_s, leg.quantity},
                                           {u"action"_s, toText(leg.action)}}}},
    };
    if (limitPrice) {
        // Sent as text with exactly two decimals: 1.5 goes out as "1.50". A market order has
        // neither this field nor the next.
        order.insert(u"price", qformat("{:.2f}", *limitPrice));
        // The price itself has no sign, so this tells which way the money goes: opening by a buy
        // pays, any other action receives.
        order.insert(u"price-effect", leg.action == OrderLeg::Action::buyToOpen ? u"Debit"_s : u"Credit"_s);
    }
    return Json::serialize(order);
}

} // namespace

TastytradeAPI::TastytradeAPI(HttpClient& http, Clock& clock, QUrl base)
    : m_http(http)
    , m_clock(clock)
    , m_base(std::move(base))
{}

void TastytradeAPI::setCredentials(const QString& clientSecret, const QString& refreshToken)
{
    m_credentials = {.clientSecret = clientSecret, .refreshToken = refreshToken};
    // A token granted for the former credentials must not serve the new ones.
    signOutLocal();
}

void TastytradeAPI::signOutLocal()
{
    // The expiry time may stay behind, since holdsFreshToken() looks for an empty token first.
    m_accessToken.clear();
}

bool TastytradeAPI::holdsFreshToken() const
{
    return !m_accessToken.isEmpty() && m_clock.now() < m_accessTokenExpiresAt.addSecs(-tokenRenewalMargin.count());
}

Task<QString> TastytradeAPI::ensureAccessToken(bool force)
{
    if (!force && holdsFreshToken())
        co_return m_accessToken;
    // A copy, because setCredentials() may run while the broker is answering. It is compared with
    // the current credentials after the wait.
    const Credentials used = m_credentials;
    if (!used.complete())
        throw TastyError::noCredentials();

    const QByteArray grant = Json::serialize({{u"grant_type"_s, u"refresh_token"_s},
                                              {u"client_secret"_s, used.clientSecret},
                                              {u"refresh_token"_s, used.refreshToken}});
    const HttpResponse reply = co_await rawRequest({.method = "POST", .path = u"/oauth/token"_s, .body = grant}, {});
    // Comes before the status is looked at, so that neither a token nor a rejection meant for the
    // old credentials is taken for an answer about the new ones.
    if (m_credentials != used)
        throw m_credentials.complete() ? TastyError::credentialsChanged() : TastyError::noCredentials();
    if (!reply.ok())
        throw TastyError::unauthorized(decodeUtf8(reply.body).value_or(qformat("HTTP {}", reply.status)));

    const auto granted = BrokerReplies::accessToken(reply.body);
    m_accessToken = granted.token;
    // Counted from the arrival of the reply, by the same clock that holdsFreshToken() reads.
    m_accessTokenExpiresAt = m_clock.now().addSecs(granted.lifetime.count());
    co_return m_accessToken;
}

Task<HttpResponse> TastytradeAPI::request(Call call)
{
    // What allowed an order may change during a renewal, which takes time, and only the caller can tell.
    const auto maySend = [&call] { return !call.carriesOrder || (call.maySend && call.maySend()); };
    // Must be read before the token is fetched, because afterwards the token is fresh either way.
    // Without a renewal the first send does not ask maySend.
    const bool renews = !holdsFreshToken();
    QString token = co_await ensureAccessToken();
    if (renews && !maySend())
        throw TastyError::notSent();
    const HttpResponse reply = co_await rawRequest(call, token);
    if (reply.status != 401)
        co_return reply;
    // The broker refused a token that looked fresh by the clock, so the renewal is forced;
    // otherwise the same token could come back.
    token = co_await ensureAccessToken(true);
    // An order without a maySend callback is not repeated, and its caller gets the 401. Other
    // calls are always repeated, and the second reply stands even if it is another 401.
    if (!maySend())
        co_return reply;
    co_return co_await rawRequest(call, token);
}

Task<HttpResponse> TastytradeAPI::rawRequest(Call call, QString accessToken)
{
    HttpRequest wire{
        .method = call.method,
        .url = QUrl(m_base.toString(QUrl::FullyEncoded | QUrl::StripTrailingSlash) + call.path, QUrl::StrictMode),
        .headers = {{"Content-Type", "application/json"},
                    {"Accept", "application/json"},
                    {"Accept-Version", acceptVersion},
                    {"User-Agent", qformat("Corvantine/1.0 ({}; Qt)", QSysInfo::kernelType()).toUtf8()}},
        .body = call.body,
    };
    // Strict parsing makes a malformed path an invalid URL instead of quietly repairing it, so
    // nothing is sent to an altered address.
    if (!wire.url.isValid() || wire.url.host().isEmpty())
        throw TastyError::missing(u"url"_s);
    if (!accessToken.isEmpty())
        wire.headers.insert("Authorization", "Bearer " + accessToken.toUtf8());
    try {
        co_return co_await m_http.send(wire);
    } catch (const NetworkError& error) {
        // An unreachable broker cannot have received the order, so that error passes as it is.
        // After any other network failure the order may exist, and a plain error would invite a
        // second one.
        if (call.placesOrder && error.kind() != NetworkError::Kind::unreachable)
            throw TastyError::outcomeUnknown(error);
        throw;
    }
}

Task<QByteArray> TastytradeAPI::marketData(QString path)
{
    const HttpResponse reply = co_await request({.path = path});
    if (!reply.ok())
        throw BrokerReplies::httpError(reply.status, reply.body);
    co_return reply.body;
}

Task<QByteArray> TastytradeAPI::accountData(Call call)
{
    const HttpResponse reply = co_await request(call);
    if (!reply.ok())
        throw BrokerReplies::orderError(reply.status, reply.body);
    co_return reply.body;
}

template <typename Record, typename Decode>
Task<QList<Record>> TastytradeAPI::inGroups(QString pathPrefix, QStringList symbols, qsizetype groupSize, Decode decode)
{
    QList<Record> records;
    // Groups go one after another: 60 symbols in groups of 25 make requests of 25, 25 and 10. No
    // symbols means no request and an empty list, and a group that fails discards the rows before
    // it.
    for (qsizetype first = 0; first < symbols.size(); first += groupSize) {
        const QByteArray body = co_await marketData(pathPrefix + queryValue(symbols.mid(first, groupSize).join(u',')));
        records.append(decode(body, m_clock.now()));
    }
    co_return records;
}

Task<ApiQuoteToken> TastytradeAPI::getApiQuoteToken()
{
    const QStringList paths{u"/api-quote-tokens"_s, u"/quote-streamer-tokens"_s};
    for (const QString& path : paths) {
        const HttpResponse reply = co_await request({.path = path});
        if (reply.ok())
            co_return BrokerReplies::quoteToken(reply.body);
        // Only a 404 means that the path does not exist and moves on to the second one. Any other
        // failure ends the search, so that it is not hidden by the next reply.
        if (reply.status != 404)
            throw BrokerReplies::httpError(reply.status, reply.body);
    }
    throw TastyError::missing(u"api-quote-tokens endpoint"_s);
}

Task<FutureInstrument> TastytradeAPI::getActiveFuture(QString rootSymbol)
{
    const QByteArray body = co_await marketData(u"/instruments/futures?product-code="_s + queryValue(rootSymbol));
    co_return BrokerReplies::activeFuture(body, m_clock.now());
}

Task<QList<EquityQuote>> TastytradeAPI::getEquityQuotes(QStringList symbols)
{
    co_return co_await inGroups<EquityQuote>(u"/market-data/by-type?equity="_s, symbols, equitiesPerRequest,
                                             BrokerReplies::equityQuotes);
}

Task<QList<MarketMetrics>> TastytradeAPI::getMarketMetrics(QStringList symbols)
{
    co_return co_await inGroups<MarketMetrics>(
        u"/market-metrics?symbols="_s, symbols, equitiesPerRequest,
        [](const QByteArray& body, const QDateTime&) { return BrokerReplies::marketMetrics(body); });
}

Task<QList<OptionContract>> TastytradeAPI::getOptionMarketData(QStringList occSymbols)
{
    co_return co_await inGroups<OptionContract>(u"/market-data/by-type?equity-option="_s, occSymbols, optionsPerRequest,
                                                BrokerReplies::optionContracts);
}

Task<RawChain> TastytradeAPI::getNestedOptionChain(QString symbol)
{
    const QByteArray body = co_await marketData(qformat("/option-chains/{}/nested", symbolPath(symbol)));
    co_return BrokerReplies::nestedChain(body, symbol, m_clock.now());
}

Task<QStringList> TastytradeAPI::getAccountNumbers()
{
    co_return BrokerReplies::openAccounts(co_await accountData({.path = u"/customers/me/accounts"_s}));
}

Task<qint64> TastytradeAPI::getLongQuantity(QString account, QString symbol)
{
    const QString path = qformat("/accounts/{}/positions?symbol={}", pathSegment(account), queryValue(symbol));
    co_return BrokerReplies::longQuantity(co_await accountData({.path = path}), symbol);
}

QString TastytradeAPI::newExternalIdentifier()
{
    constexpr qsizetype identifierLength = 18;
    return qformat("corvantine-{}", uuidText(QUuid::createUuid()).left(identifierLength));
}

Task<OrderSubmission> TastytradeAPI::placeOrder(QString account, OrderLeg leg, std::optional<double> limitPrice,
                                                bool dryRun, QString externalIdentifier, MaySend maySend)
{
    // Stands outside the try block below, so that notSent and credential errors, after which no
    // order exists, keep their kind.
    const HttpResponse reply = co_await request({
        .method = "POST",
        .path = qformat("/accounts/{}/orders{}", pathSegment(account), dryRun ? "/dry-run" : ""),
        .body = orderBody(leg, limitPrice, externalIdentifier),
        .placesOrder = !dryRun,
        .carriesOrder = true,
        .maySend = std::move(maySend),
    });
    try {
        if (!reply.ok())
            throw BrokerReplies::orderError(reply.status, reply.body);
        OrderSubmission submission = BrokerReplies::orderSubmission(reply.body);
        // A check creates no order, so an id in its reply must not reach a caller who might poll
        // or cancel it.
        if (dryRun)
            submission.orderId.reset();
        co_return submission;
    } catch (const TastyError& error) {
        // A 422 is rethrown, since the broker declined the order. A 503, or a success whose body
        // cannot be decoded, leaves a real order in doubt and becomes outcomeUnknown.
        if (dryRun || error.isRefusal())
            throw;
        throw TastyError::outcomeUnknown(error);
    }
}

Task<OrderState> TastytradeAPI::getOrderState(QString account, qint64 orderId)
{
    co_return BrokerReplies::orderState(co_await accountData({.path = orderPath(account, orderId)}));
}

Task<QList<ListedOrder>> TastytradeAPI::getLiveOrders(QString account)
{
    const QString path = qformat("/accounts/{}/orders/live", pathSegment(account));
    co_return BrokerReplies::listedOrders(co_await accountData({.path = path}));
}

Task<> TastytradeAPI::cancelOrder(QString account, qint64 orderId)
{
    constexpr int alreadyFinal = 422;
    const HttpResponse reply = co_await request({.method = "DELETE", .path = orderPath(account, orderId)});
    // A 422 counts as success, so a caller learns from getOrderState() whether the order was
    // cancelled or filled.
    if (!reply.ok() && reply.status != alreadyFinal)
        throw BrokerReplies::orderError(reply.status, reply.body);
}

} // namespace corvantine
