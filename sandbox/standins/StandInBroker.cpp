/*
 * A request enters at handle(), which checks the headers, lets a token request through, demands a
 * token that grantToken() gave out, and then routes by path: accounts to serveAccount(), other
 * lookups to serveLookup() and on to serveMarketData(). Market data is found by quote(),
 * metrics(), chain() and option(), where a value set by hand hides the market source until
 * forget() drops it. Orders and holdings stand in m_book, which placeOrder() reaches after
 * refusalOf() has found no objection. Scripted refusals are used up as they are met, so the order
 * of requests matters.
 */
#include "standins/StandInBroker.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "market/OCCParser.h"
#include "standins/BrokerWire.h"

#include <QRegularExpression>

namespace corvantine {
namespace {

// Held in seconds because grantToken() sends the bare count as `expires_in`: 15 minutes go out as
// 900.
constexpr std::chrono::seconds brokerTokenLife = 15min;
constexpr qsizetype brokerSymbolLimit = 100;

// Successful replies nest their content under "data", errors under "error" at the same level; the
// token reply has neither.
StandInServer::Reply dataReply(const QJsonObject& data, int status = 200)
{
    return StandInServer::Reply::json({{u"data"_s, data}}, status);
}

StandInServer::Reply itemsReply(const QJsonArray& items)
{
    return dataReply({{u"items"_s, items}});
}

StandInServer::Reply recordNotFound()
{
    return StandInBroker::errorReply(404, u"record_not_found"_s, u"Not found"_s);
}

/// The items of a comma-separated list of symbols; those that `lookUp` does not know are left out.
template <typename LookUp>
StandInServer::Reply symbolsReply(const QString& list, LookUp lookUp)
{
    // Empty parts are kept: "A,,B" makes three symbols, and an empty list makes one empty symbol
    // that is looked up like the others.
    const QStringList symbols = list.split(u',');
    // Counted before the lookup, so duplicates and unknown symbols use up the limit too: 100 pass,
    // 101 are refused.
    if (symbols.size() > brokerSymbolLimit)
        return StandInBroker::errorReply(400, u"too_many_symbols"_s, u"At most 100 symbols a request"_s);
    QJsonArray items;
    for (const QString& symbol : symbols) {
        // An unknown symbol leaves no gap or error behind, so the reply can be shorter than the
        // list and must be matched by symbol, not by position.
        if (const auto record = lookUp(symbol))
            items.append(BrokerWire::item(*record));
    }
    return itemsReply(items);
}

/// The chain in which the given options stand.
std::optional<RawChain> chainOfOptions(const QString& underlying, const QStringList& occSymbols, QDate today)
{
    // The nested maps put dates and strikes in order and bring the call and the put of one strike
    // together in one entry, whatever order the symbols come in.
    QMap<QString, QMap<double, RawChain::Strike>> byDate;
    for (const QString& symbol : occSymbols) {
        const auto parsed = OCCParser::parse(symbol);
        // The caller passes the options of all underlyings, so those of other roots are dropped
        // here, as are symbols that do not parse.
        if (!parsed || parsed->root != underlying)
            continue;
        RawChain::Strike& strike = byDate[parsed->expiration][parsed->strike];
        strike.strike = parsed->strike;
        (parsed->optionType == SignalDirection::call ? strike.callSymbol : strike.putSymbol) = symbol;
    }
    // No chain rather than an empty one, so that the request ends in a 404.
    if (byDate.isEmpty())
        return std::nullopt;
    RawChain chain{.underlying = underlying};
    for (const auto& [date, strikes] : byDate.asKeyValueRange()) {
        // Calendar days, weekends included: from the 3rd to the 7th is 4. A date that has passed
        // gives a negative number, and one that cannot be read counts as today, 0.
        const auto days = static_cast<int>(today.daysTo(Dates::parseDay(date).value_or(today)));
        chain.expirations.append({.date = date, .dte = days, .strikes = strikes.values()});
    }
    return chain;
}

} // namespace

// The book receives this broker while it is still being built. The market source pointer and the
// maps of hand-set values are declared before m_book, so they exist by then and are destroyed
// after it; keep that order.
StandInBroker::StandInBroker(Clock& clock)
    : StandInServer(clock)
    , m_book(clock, *this)
{}

std::optional<QString> StandInBroker::keepIn(const QString& folder)
{
    return m_book.keepIn(folder + u"/stand-in-broker.json"_s);
}

// Replaces the whole record: a bid, ask or volume set earlier for this symbol is lost.
void StandInBroker::setQuote(const QString& symbol, double last, std::optional<double> prevClose)
{
    setQuote({.symbol = symbol, .last = last, .prevClose = prevClose});
}

void StandInBroker::setOption(const QString& occSymbol, double bid, double ask)
{
    // Starts from whatever option() finds, by hand or from the source, so the other figures carry
    // over; an unknown option starts bare. The copy is then stored as set by hand and no longer
    // follows the source. A bid of 1.20 and an ask of 1.30 give a mid of 1.25.
    OptionContract moved = option(occSymbol).value_or(OptionContract{.symbol = occSymbol});
    moved.bid = bid;
    moved.ask = ask;
    moved.mid = (bid + ask) / 2;
    setOption(moved);
}

// Tries the name in each map, since it may be an equity or an option. Holdings and orders under it
// stay.
void StandInBroker::forget(const QString& symbol)
{
    m_quotes.remove(symbol);
    m_metrics.remove(symbol);
    m_chains.remove(symbol);
    m_options.remove(symbol);
}

// The book takes the account first and the symbol second. Both are strings, so a swap would
// compile.
void StandInBroker::setHolding(const QString& symbol, qint64 quantity, const QString& in)
{
    m_book.setHolding(in, symbol, quantity);
}

StandInServer::Reply StandInBroker::errorReply(int status, const QString& code, const QString& message)
{
    return Reply::json({{u"error"_s, QJsonObject{{u"code"_s, code}, {u"message"_s, message}}}}, status);
}

std::optional<EquityQuote> StandInBroker::quote(const QString& symbol) const
{
    if (m_quotes.contains(symbol))
        return m_quotes.value(symbol);
    return m_source ? m_source->quote(symbol) : std::nullopt;
}

std::optional<MarketMetrics> StandInBroker::metrics(const QString& symbol) const
{
    if (m_metrics.contains(symbol))
        return m_metrics.value(symbol);
    return m_source ? m_source->metrics(symbol) : std::nullopt;
}

std::optional<RawChain> StandInBroker::chain(const QString& symbol) const
{
    if (m_chains.contains(symbol))
        return m_chains.value(symbol);
    if (auto listed = m_source ? m_source->chain(symbol) : std::nullopt)
        return listed;
    // Reached when neither a hand-set chain nor the source knows the symbol. Days to expiry count
    // from the date in New York: at 01:00 UTC it is still the day before there.
    return chainOfOptions(symbol, m_options.keys(), Dates::wallTime(clock().now(), Dates::newYork()).date);
}

std::optional<OptionContract> StandInBroker::option(const QString& occSymbol) const
{
    if (m_options.contains(occSymbol))
        return m_options.value(occSymbol);
    return m_source ? m_source->option(occSymbol) : std::nullopt;
}

StandInServer::Reply StandInBroker::handle(const Request& request)
{
    // Wants something on both sides of the slash: "desk/1.0" passes, "desk" and "desk/ 1.0" do
    // not.
    static const QRegularExpression productAndVersion(u"^[^\\s/]+/\\S+"_s);
    if (!productAndVersion.match(QString::fromUtf8(request.headers.value("user-agent"))).hasMatch())
        return errorReply(401, u"invalid_user_agent"_s, u"The User-Agent must begin <product>/<version>"_s);
    if (request.headers.value("accept-version") != "20251101")
        return errorReply(406, u"not_acceptable"_s, u"Unknown Accept-Version"_s);
    // The match is exact, so a content type with a charset after it is refused. The token request
    // is held to this too.
    if (request.method == "POST" && request.headers.value("content-type") != "application/json")
        return errorReply(415, u"unsupported_media_type"_s, u"The body must be JSON"_s);

    // Must come before the token check, since a client asking for its first token has none to
    // show.
    if (request.method == "POST" && request.path() == u"/oauth/token")
        return grantToken(request);
    if (!isAuthorized(request))
        return errorReply(401, u"token_invalid"_s, u"This token is invalid or has expired"_s);
    // Account paths go on with any method, because orders are posted and deleted there; elsewhere
    // nothing but GET is served.
    if (request.path().startsWith(u"/accounts/"))
        return serveAccount(request);
    return request.method == "GET" ? serveLookup(request) : recordNotFound();
}

StandInServer::Reply StandInBroker::grantToken(const Request& request)
{
    const QJsonObject grant = request.json();
    const bool known =
        m_acceptsAnyCredentials || (grant[u"client_secret"] == clientSecret && grant[u"refresh_token"] == refreshToken);
    // The grant type is checked even when any credentials will do.
    if (grant[u"grant_type"] != u"refresh_token"_s || !known)
        return errorReply(400, u"invalid_grant"_s, u"Invalid client secret or refresh token"_s);

    const Duration now = clock().uptime();
    // Clears out expired tokens so that the map does not grow over a long run. A token given at
    // uptime 100 s ends at 1000 s: both this and isAuthorized() treat it as expired at exactly
    // 1000.
    m_accessTokens.removeIf([now](const auto& entry) { return entry.value() <= now; });
    const QString token = qformat("stand-in-access-token-{}", ++m_tokenSerial);
    // The key is the complete header value, so isAuthorized() can look the header up without
    // taking it apart. Earlier tokens stay valid beside the new one, and the serial never goes
    // back, so a revoked token is not given out again.
    m_accessTokens.insert("Bearer " + token.toUtf8(), now + brokerTokenLife);
    return Reply::json({{u"access_token"_s, token},
                        {u"token_type"_s, u"Bearer"_s},
                        {u"expires_in"_s, static_cast<qint64>(brokerTokenLife.count())}});
}

bool StandInBroker::isAuthorized(const Request& request) const
{
    // An unknown token gets the smallest duration there is as its expiry, which is never later
    // than the uptime.
    return m_accessTokens.value(request.headers.value("authorization"), Duration::min()) > clock().uptime();
}

StandInServer::Reply StandInBroker::serveLookup(const Request& request) const
{
    const QString path = request.path();
    // Until a streamer is set, these paths fall through to serveMarketData(), which ends in a 404.
    if (m_streamer && (path == u"/api-quote-tokens" || path == u"/quote-streamer-tokens"))
        return dataReply({{u"token"_s, m_streamer->token}, {u"dxlink-url"_s, m_streamer->dxlinkURL.toString()}});
    if (const auto product = request.query(u"product-code"_s); product && path == u"/instruments/futures")
        return serveFutures(*product);
    if (path != u"/customers/me/accounts")
        return serveMarketData(request);

    QJsonArray items;
    // Closed accounts are listed with their flag, though serveAccount() refuses requests to them.
    for (const Account& each : m_accounts) {
        items.append(QJsonObject{
            {u"account"_s, QJsonObject{{u"account-number"_s, each.number}, {u"is-closed"_s, each.isClosed}}}});
    }
    return itemsReply(items);
}

StandInServer::Reply StandInBroker::serveMarketData(const Request& request) const
{
    const QString path = request.path();
    // The first parameter that fits decides: if a request names equities and options together,
    // just the equities are answered.
    if (const auto list = request.query(u"equity"_s); list && path == u"/market-data/by-type")
        return symbolsReply(*list, [this](const QString& symbol) { return quote(symbol); });
    if (const auto list = request.query(u"equity-option"_s); list && path == u"/market-data/by-type")
        return symbolsReply(*list, [this](const QString& symbol) { return option(symbol); });
    if (const auto list = request.query(u"symbols"_s); list && path == u"/market-metrics")
        return symbolsReply(*list, [this](const QString& symbol) { return metrics(symbol); });

    const QStringList segments = request.segments();
    // Everything between the first and last segment is the symbol, joined again in case it holds a
    // slash: option-chains/XY/A/nested asks for "XY/A".
    if (segments.size() >= 3 && segments.first() == u"option-chains" && segments.last() == u"nested") {
        if (const auto listed = chain(segments.mid(1, segments.size() - 2).join(u'/')))
            return itemsReply({BrokerWire::item(*listed)});
    }
    return recordNotFound();
}

StandInServer::Reply StandInBroker::serveFutures(const QString& product) const
{
    const FutureInstrument frontMonth{
        .symbol = qformat("/{}Z5", product), .streamerSymbol = qformat("/{}Z25:XCME", product), .activeMonth = true};
    QJsonArray items;
    // A list set by hand goes out whole, whatever product was asked for, and an empty one gives no
    // items.
    for (const FutureInstrument& future : m_futures.value_or(QList{frontMonth}))
        items.append(BrokerWire::item(future));
    return itemsReply(items);
}

StandInServer::Reply StandInBroker::serveAccount(const Request& request)
{
    const QStringList segments = request.segments();
    const QString number = segments.value(1);
    // An unknown account and a closed one get the same 403, before the rest of the path is looked
    // at.
    if (std::none_of(m_accounts.cbegin(), m_accounts.cend(),
                     [&number](const Account& each) { return each.number == number && !each.isClosed; }))
        return errorReply(403, u"not_permitted"_s, u"User not permitted access"_s);

    const QString resource = segments.mid(2).join(u'/');
    if (request.method == "POST" && (resource == u"orders" || resource == u"orders/dry-run"))
        return placeOrder(request, number, resource != u"orders");
    // Has to stand before the next check, which would take "live" for an order number, as that
    // path has four segments too.
    if (request.method == "GET" && resource == u"orders/live")
        return serveOrdersOfToday(number);
    if (segments.size() == 4 && segments[2] == u"orders")
        return serveOrder(request, number, segments[3]);
    if (request.method != "GET" || resource != u"positions")
        return recordNotFound();

    QJsonArray items;
    const auto holdings = m_book.holdings(number);
    for (const auto& [symbol, quantity] : holdings.asKeyValueRange()) {
        // Without a symbol in the query, each symbol is compared with itself and so passes.
        if (request.query(u"symbol"_s).value_or(symbol) == symbol) {
            items.append(
                QJsonObject{{u"symbol"_s, symbol}, {u"quantity"_s, quantity}, {u"quantity-direction"_s, u"Long"_s}});
        }
    }
    return itemsReply(items);
}

StandInServer::Reply StandInBroker::serveOrder(const Request& request, const QString& number, const QString& id)
{
    auto order = m_book.find(parseInteger(id).value_or(0));
    // An order of another account looks just like one that does not exist.
    if (!order || order->account != number)
        return recordNotFound();
    if (request.method == "DELETE") {
        if (!m_book.cancel(order->id))
            return errorReply(422, u"cannot_update_order"_s, u"The order can no longer be cancelled"_s);
        order->status = u"Cancel Requested"_s;
    }
    return dataReply(BrokerWire::item(*order, clock().uptime()));
}

StandInServer::Reply StandInBroker::serveOrdersOfToday(const QString& number)
{
    QJsonArray items;
    for (const Order& order : m_book.ordersOfToday(number))
        items.append(BrokerWire::item(order, clock().uptime()));
    return itemsReply(items);
}

StandInServer::Reply StandInBroker::placeOrder(const Request& request, const QString& number, bool dryRun)
{
    auto order = BrokerWire::readOrder(request.json());
    if (!order)
        return errorReply(400, u"validation_error"_s, u"Request validation failed"_s);
    // The account comes from the path, and must be set before refusalOf(), which checks the
    // holdings of that account.
    order->account = number;
    // A dry run passes the same checks as a real order and uses up a scripted refusal just the
    // same.
    if (const auto refusal = refusalOf(*order)) {
        const QJsonObject error{{u"code"_s, u"preflight_check_failure"_s},
                                {u"message"_s, u"One or more preflight checks failed"_s},
                                {u"errors"_s, QJsonArray{QJsonObject{{u"code"_s, 1}, {u"message"_s, *refusal}}}}};
        return Reply::json({{u"error"_s, error}}, 422);
    }

    // The reply shows the order as it was received, whatever has become of it since.
    order->id = dryRun ? -1 : m_book.place(*order).id;
    // A dry run never reaches the book, hence its id of -1 and a status that goes no further than
    // receipt.
    order->status = dryRun ? u"Received"_s : u"Routed"_s;
    QJsonArray warnings;
    for (const QString& message : std::as_const(m_warnings))
        warnings.append(QJsonObject{{u"message"_s, message}});
    return dataReply({{u"order"_s, BrokerWire::item(*order, clock().uptime())}, {u"warnings"_s, warnings}}, 201);
}

std::optional<QString> StandInBroker::refusalOf(const Order& order)
{
    // Scripted refusals come before the real checks, one for each request, oldest first. A body
    // that cannot be read is turned away earlier and leaves them in place.
    if (!m_refusals.isEmpty())
        return m_refusals.takeFirst();
    // Compares whole cents, rounded because 1.15 * 100 is slightly below 115 in binary. With a
    // step of 5, 1.15 passes and 1.23 leaves 3 and is refused. The step is a divisor and must not
    // be 0.
    if (order.limit && qRound64(*order.limit * 100) % m_priceStepCents != 0)
        return qformat("Price must be in increments of ${:.2f}", m_priceStepCents / 100.0);
    // Selling exactly what can be closed is allowed; a buy is not measured against anything here.
    if (!order.isBuy && order.quantity > m_book.closable(order.account, order.symbol))
        return u"You cannot close more than you hold"_s;
    return std::nullopt;
}

} // namespace corvantine
