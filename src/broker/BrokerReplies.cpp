/*
 * Turns the broker's JSON replies into the program's own records and its error replies into
 * TastyError. The public functions take the raw body, open it with readReply(), readData() or
 * readItems(), and pick out fields with the helpers for optional and loosely typed values. Fields
 * a record cannot do without fail the reply, while the rest become absent. No state is kept, and
 * the current time comes from the caller where a record depends on it.
 */
#include "broker/BrokerReplies.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "market/OCCParser.h"

#include <cmath>

namespace corvantine::BrokerReplies {
namespace {

using Objects = QList<QJsonObject>;

// Used when the reply does not say how long the token lasts.
constexpr std::chrono::seconds defaultTokenLifetime = 15min;
/// Keeps an absurd "expires_in" from overflowing a date.
constexpr std::chrono::seconds longestTokenLifetime = 24h * 365;

/// Runs `read` on the reply's top-level object.
template <typename Read>
auto readReply(const QByteArray& body, Read read)
{
    // Both the parsing and `read` run inside the try, so a required field missing deep in a record
    // also reaches the caller as a TastyError.
    try {
        return read(Json::decode<QJsonObject>(body));
    } catch (const Json::CodingError& error) {
        throw TastyError::decoding(error.message());
    }
}

/// Runs `read` on what {"data": {…}} holds.
template <typename Read>
auto readData(const QByteArray& body, Read read)
{
    return readReply(body, [&](const QJsonObject& reply) { return read(Json::field<QJsonObject>(reply, "data")); });
}

/// The records of {"data": {"items": […]}}. `read` gives nothing for an item that is to be skipped.
template <typename Record, typename Read>
QList<Record> readItems(const QByteArray& body, Read read)
{
    return readData(body, [&](const QJsonObject& data) {
        QList<Record> records;
        for (const QJsonObject& item : Json::field<Objects>(data, "items")) {
            // An empty result skips only this item; an exception from `read` fails the whole list.
            if (std::optional<Record> record = read(item))
                records.append(std::move(*record));
        }
        return records;
    });
}

template <typename T = QString>
std::optional<T> optionalField(const QJsonObject& object, const char* key)
{
    return Json::field<std::optional<T>>(object, key);
}

Objects optionalObjects(const QJsonObject& object, const char* key)
{
    // An absent list reads as an empty one, so callers can loop without checking.
    return optionalField<Objects>(object, key).value_or(Objects());
}

/// The broker sends decimals as texts and counts as numbers. Whatever is neither, or is not finite, is absent.
std::optional<double> flexibleNumber(const QJsonObject& object, const char* key)
{
    // The raw JSON value is looked at, so both 1.25 and "1.25" give 1.25, while a null or a
    // boolean is absent and does not fail the reply.
    const QJsonValue value = object.value(QLatin1StringView(key));
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return value.toDouble();
    return value.isString() ? parseNumber(value.toString()) : std::nullopt;
}

std::optional<qint64> flexibleInteger(const QJsonObject& object, const char* key)
{
    const auto number = flexibleNumber(object, key);
    return number ? fittingInteger(*number) : std::nullopt;
}

/// A number that must come as a text.
std::optional<double> textNumber(const QJsonObject& object, const char* key)
{
    return parseNumber(optionalField(object, key).value_or(QString()));
}

QStringList messagesOf(const Objects& objects)
{
    QStringList messages;
    for (const QJsonObject& object : objects) {
        // Objects without a message are passed over, so the list can be shorter than its input.
        if (const auto message = optionalField(object, "message"))
            messages.append(*message);
    }
    return messages;
}

std::optional<double> midPrice(const OptionContract& contract, std::optional<double> mark)
{
    // An absent bid or ask compares as not above zero, so neither is dereferenced when empty. The
    // sum is tested because two huge prices could overflow it. A bid of 1.20 and an ask of 1.30
    // give 1.25; with a bid of 0 the mark is used, then the last price, and without those there is
    // no mid.
    if (contract.bid > 0.0 && contract.ask > 0.0 && std::isfinite(*contract.bid + *contract.ask))
        return (*contract.bid + *contract.ask) * 0.5;
    return mark ? mark : contract.last;
}

RawChain::Expiration readExpiration(const QJsonObject& object, const QDateTime& now)
{
    RawChain::Expiration expiration{.date = Json::field<QString>(object, "expiration-date")};
    const auto days = optionalField<int>(object, "days-to-expiration");
    // The broker's own day count is preferred; without it the days are counted from the expiration
    // date.
    expiration.dte = days ? *days : OCCParser::computeDTE(expiration.date, now);
    for (const QJsonObject& row : Json::field<Objects>(object, "strikes")) {
        const auto price = textNumber(row, "strike-price");
        const RawChain::Strike strike{
            .strike = price.value_or(0),
            .callSymbol = optionalField(row, "call"),
            .putSymbol = optionalField(row, "put"),
            .callStreamerSymbol = optionalField(row, "call-streamer-symbol"),
            .putStreamerSymbol = optionalField(row, "put-streamer-symbol"),
        };
        // A row without a readable strike price is dropped, so the 0 filled in above never reaches
        // the chain.
        if (price)
            expiration.strikes.append(strike);
    }
    return expiration;
}

/// The status and fills of an order object.
OrderState readOrderState(const QJsonObject& order)
{
    double contracts = 0;
    double cost = 0;
    for (const QJsonObject& leg : optionalObjects(order, "legs")) {
        for (const QJsonObject& fill : optionalObjects(leg, "fills")) {
            const auto quantity = flexibleNumber(fill, "quantity");
            const auto price = flexibleNumber(fill, "fill-price");
            // A fill that lacks its quantity or its price counts towards neither sum, which keeps
            // the average consistent with the quantity.
            if (quantity && price) {
                contracts += *quantity;
                cost += *quantity * *price;
            }
        }
    }
    OrderState state{.status = Json::field<QString>(order, "status"), .filledQuantity = saturatingInteger(contracts)};
    // The average is weighted by quantity: 2 contracts at 1.00 and 3 at 1.50 give 6.50 / 5 = 1.30.
    // Without fills it stays absent, which also avoids a division by zero.
    if (contracts > 0 && std::isfinite(cost / contracts))
        state.averageFillPrice = cost / contracts;
    return state;
}

} // namespace

AccessToken accessToken(const QByteArray& body)
{
    return readReply(body, [](const QJsonObject& reply) {
        const std::chrono::seconds lifetime(
            optionalField<qint64>(reply, "expires_in").value_or(defaultTokenLifetime.count()));
        // The clamp turns a negative lifetime into zero and limits a huge one to a year.
        return AccessToken{.token = Json::field<QString>(reply, "access_token"),
                           .lifetime = std::clamp(lifetime, 0s, longestTokenLifetime)};
    });
}

ApiQuoteToken quoteToken(const QByteArray& body)
{
    return readData(body, [](const QJsonObject& data) {
        const auto token = Json::field<QString>(data, "token");
        std::optional<QString> address;
        // The keys are in order of preference, and the first one present supplies the address.
        for (const char* key : {"dxlink-url", "websocket-url", "streamer-url"}) {
            const auto candidate = optionalField(data, key);
            if (!address)
                address = candidate;
        }
        const QUrl url(address.value_or(QString()), QUrl::StrictMode);
        // With none of the three keys present the URL is empty and therefore invalid, so a missing
        // address and a malformed one end in the same error.
        if (!url.isValid())
            throw TastyError::missing(u"dxlink-url"_s);
        return ApiQuoteToken{.token = token, .dxlinkURL = url};
    });
}

FutureInstrument activeFuture(const QByteArray& body, const QDateTime& now)
{
    const auto futures = readItems<FutureInstrument>(body, [](const QJsonObject& item) {
        const auto symbol = Json::field<QString>(item, "symbol");
        return FutureInstrument{
            .symbol = symbol,
            .streamerSymbol = optionalField(item, "streamer-symbol").value_or(symbol),
            .expiresOn = optionalField(item, "expires-at"),
            .activeMonth = optionalField<bool>(item, "active-month").value_or(false),
            .displayFactor = textNumber(item, "display-factor"),
        };
    });
    if (futures.isEmpty())
        throw TastyError::missing(u"front-month future"_s);

    // ISO-8601 texts in UTC sort as their instants do.
    const QString present = Dates::isoText(now);
    // An active month wins wherever it stands in the list. Otherwise the nearest expiration still
    // ahead is taken: of contracts that expired yesterday, expire in 20 days and expire in 110
    // days, the second.
    const FutureInstrument* next = nullptr;
    for (const FutureInstrument& future : futures) {
        if (future.activeMonth)
            return future;
        if (future.expiresOn && *future.expiresOn > present && (!next || *future.expiresOn < *next->expiresOn))
            next = &future;
    }
    // When no contract has an expiration ahead, the first listed one is returned; the check above
    // made sure there is one.
    return next ? *next : futures.first();
}

QList<EquityQuote> equityQuotes(const QByteArray& body, const QDateTime& now)
{
    return readItems<EquityQuote>(body, [&now](const QJsonObject& item) -> std::optional<EquityQuote> {
        const auto symbol = optionalField(item, "symbol");
        // Only the symbol is required. Any price may be absent, and all quotes of one reply carry
        // the same time.
        if (!symbol)
            return std::nullopt;
        return EquityQuote{
            .symbol = *symbol,
            .last = flexibleNumber(item, "last"),
            .bid = flexibleNumber(item, "bid"),
            .ask = flexibleNumber(item, "ask"),
            .dayOpen = flexibleNumber(item, "open"),
            .dayHigh = flexibleNumber(item, "day-high-price"),
            .dayLow = flexibleNumber(item, "day-low-price"),
            .prevClose = flexibleNumber(item, "prev-close"),
            .dayVolume = flexibleNumber(item, "volume"),
            .updatedAt = now,
        };
    });
}

QList<MarketMetrics> marketMetrics(const QByteArray& body)
{
    return readItems<MarketMetrics>(body, [](const QJsonObject& item) {
        const auto symbol = optionalField(item, "symbol");
        // Without an earnings object an empty one stands in, so the two earnings fields simply
        // come out absent.
        const auto earnings = optionalField<QJsonObject>(item, "earnings").value_or(QJsonObject());
        const MarketMetrics metrics{
            .symbol = symbol.value_or(QString()),
            .impliedVolatilityIndex = flexibleNumber(item, "implied-volatility-index"),
            .impliedVolatilityRank = flexibleNumber(item, "implied-volatility-index-rank"),
            .impliedVolatilityPercentile = flexibleNumber(item, "implied-volatility-percentile"),
            .beta = flexibleNumber(item, "beta"),
            .liquidityRating = flexibleInteger(item, "liquidity-rating"),
            .nextEarningsDate = optionalField(earnings, "expected-report-date"),
            .nextEarningsTime = optionalField(earnings, "time-of-day"),
        };
        return symbol ? std::optional(metrics) : std::nullopt;
    });
}

RawChain nestedChain(const QByteArray& body, const QString& symbol, const QDateTime& now)
{
    const auto chains = readItems<RawChain>(body, [&](const QJsonObject& item) {
        RawChain chain{.underlying = optionalField(item, "underlying-symbol").value_or(symbol)};
        for (const QJsonObject& expiration : Json::field<Objects>(item, "expirations"))
            chain.expirations.append(readExpiration(expiration, now));
        return chain;
    });
    // An empty list is an error here, not an empty chain. Where the reply lists several roots, the
    // first is the answer.
    if (chains.isEmpty())
        throw TastyError::missing(u"option-chain root"_s);
    return chains.first();
}

QList<OptionContract> optionContracts(const QByteArray& body, const QDateTime& now)
{
    return readItems<OptionContract>(body, [&now](const QJsonObject& item) -> std::optional<OptionContract> {
        const QString symbol = optionalField(item, "symbol").value_or(QString());
        // The underlying, expiration, strike and type are taken from the OCC symbol itself, so an
        // item whose symbol does not parse is skipped.
        const auto parsed = OCCParser::parse(symbol);
        if (!parsed)
            return std::nullopt;
        const auto volatility = flexibleNumber(item, "implied-volatility");
        OptionContract contract{
            .symbol = symbol,
            .underlying = parsed->root,
            .expiration = parsed->expiration,
            .daysToExpiration = OCCParser::computeDTE(parsed->expiration, now),
            .strike = parsed->strike,
            .optionType = parsed->optionType,
            .bid = flexibleNumber(item, "bid"),
            .ask = flexibleNumber(item, "ask"),
            .last = flexibleNumber(item, "last"),
            .openInterest = flexibleInteger(item, "open-interest"),
            .volume = flexibleInteger(item, "volume"),
            .impliedVolatility = volatility ? volatility : flexibleNumber(item, "volatility"),
            .delta = flexibleNumber(item, "delta"),
            .gamma = flexibleNumber(item, "gamma"),
            .theta = flexibleNumber(item, "theta"),
            .vega = flexibleNumber(item, "vega"),
        };
        // Set last, because midPrice() reads the bid, ask and last price already stored in the
        // contract.
        contract.mid = midPrice(contract, flexibleNumber(item, "mark"));
        return contract;
    });
}

QStringList openAccounts(const QByteArray& body)
{
    return readItems<QString>(body, [](const QJsonObject& item) {
        const auto account = Json::field<QJsonObject>(item, "account");
        const auto number = Json::field<QString>(account, "account-number");
        // An account counts as open unless the broker says it is closed. The number is read first,
        // so a closed account without one still fails the reply.
        return optionalField<bool>(account, "is-closed").value_or(false) ? std::nullopt : std::optional(number);
    });
}

qint64 longQuantity(const QByteArray& body, const QString& symbol)
{
    const auto rows = readItems<double>(body, [&symbol](const QJsonObject& item) {
        // The comparison is exact, so the caller must spell the symbol as the broker does. Short
        // rows are left out, and a symbol that is not held gives 0.
        const bool isSymbol = Json::field<QString>(item, "symbol") == symbol;
        const bool isLong = optionalField(item, "quantity-direction") == u"Long"_s;
        return isSymbol && isLong ? flexibleNumber(item, "quantity") : std::nullopt;
    });
    double total = 0;
    for (const double quantity : rows)
        total += std::trunc(quantity);
    return saturatingInteger(total);
}

OrderSubmission orderSubmission(const QByteArray& body)
{
    return readData(body, [](const QJsonObject& data) {
        const auto order = Json::field<QJsonObject>(data, "order");
        // A reply without a status is still accepted here, whereas readOrderState() requires one.
        // The warnings stand beside the order, not inside it.
        return OrderSubmission{.orderId = flexibleInteger(order, "id"),
                               .status = optionalField(order, "status").value_or(u"Unknown"_s),
                               .warnings = messagesOf(optionalObjects(data, "warnings"))};
    });
}

OrderState orderState(const QByteArray& body)
{
    return readData(body, readOrderState);
}

QList<ListedOrder> listedOrders(const QByteArray& body)
{
    return readItems<ListedOrder>(body, [](const QJsonObject& item) {
        const auto id = flexibleInteger(item, "id");
        // An order without a usable id fails the whole list instead of being skipped, so a caller
        // cannot mistake a shortened list for a complete one.
        if (!id)
            throw TastyError::missing(u"order id"_s);
        ListedOrder order{
            .id = *id, .externalIdentifier = optionalField(item, "external-identifier"), .state = readOrderState(item)};
        const Objects legs = optionalObjects(item, "legs");
        // value(0) gives an empty object when there are no legs, so the two reads below find
        // nothing instead of going out of range.
        const QJsonObject leg = legs.value(0);
        const auto action = fromText<OrderLeg::Action>(optionalField(leg, "action").value_or(QString()));
        const auto symbol = optionalField(leg, "symbol");
        // An order with several legs, another action or no symbol is still listed, only without
        // its leg.
        if (legs.size() == 1 && action && symbol) {
            order.leg = OrderLeg{
                .symbol = *symbol, .quantity = flexibleInteger(leg, "quantity").value_or(0), .action = *action};
        }
        return std::optional(order);
    });
}

TastyError httpError(int status, const QByteArray& body)
{
    // A body that is not valid UTF-8 leaves the status to speak for itself.
    return TastyError::http(status, decodeUtf8(body).value_or(QString()));
}

TastyError orderError(int status, const QByteArray& body)
{
    try {
        const auto error = Json::field<QJsonObject>(Json::decode<QJsonObject>(body), "error");
        // The general message comes first and the detailed ones follow: "Order rejected" with one
        // detail "Price too low" reads "Order rejected · Price too low".
        const QString text = messagesOf(Objects{error} + optionalObjects(error, "errors")).join(u" · ");
        return text.isEmpty() ? httpError(status, body) : TastyError::http(status, text);
    } catch (const Json::CodingError&) {
        // A body that is not JSON, or has no error object, is reported as it came, so a failed
        // order still yields an error with its status.
        return httpError(status, body);
    }
}

} // namespace corvantine::BrokerReplies
