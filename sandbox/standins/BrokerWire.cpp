/*
 * Turns market and order records into the JSON objects that the broker sends, and reads a posted
 * order back from JSON. Each record type has its own item() overload, which lists its keys as
 * Entry values and hands them to object(). Entry picks the JSON form from the C++ type, so whether
 * a figure travels as text or as a number is settled by how it is passed. readOrder() goes the
 * other way and shares actionWords() with the writer, so both sides use the same words. Nothing
 * here keeps state between calls.
 */
#include "standins/BrokerWire.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "market/OCCParser.h"

#include <QRegularExpression>

namespace corvantine::BrokerWire {
namespace {

/// One key of an item. Decimals travel as texts and counts as numbers; what is absent is left out.
struct Entry {
    // Kept as a bare pointer, so it has to outlive the call to object(); string literals do.
    const char* key;
    // Qt's insert() adds no key for an Undefined value, which is how an empty optional disappears
    // from the object.
    QJsonValue value = QJsonValue::Undefined;

    // Takes what converts to QJsonValue directly. A bare double would land here and travel as a
    // JSON number, so a decimal has to be passed as an optional.
    Entry(const char* name, QJsonValue json)
        : key(name)
        , value(std::move(json))
    {}

    template <typename T>
    Entry(const char* name, const std::optional<T>& figure)
        : key(name)
    {
        // Only doubles become text: an optional 1.25 is sent as "1.25", while an optional count of
        // 12 stays the number 12.
        if constexpr (std::is_same_v<T, double>) {
            if (figure)
                value = qformat("{}", *figure);
        } else if (figure) {
            value = *figure;
        }
    }
};

QJsonObject object(std::initializer_list<Entry> entries)
{
    QJsonObject json;
    for (const Entry& entry : entries)
        json.insert(QLatin1StringView(entry.key), entry.value);
    return json;
}

// An order can only open by buying or close by selling, so one flag is enough for both phrases.
QString actionWords(bool isBuy)
{
    return isBuy ? u"Buy to Open"_s : u"Sell to Close"_s;
}

} // namespace

QJsonObject item(const EquityQuote& quote)
{
    return object({{"symbol", quote.symbol},
                   {"instrument-type", u"Equity"_s},
                   {"bid", quote.bid},
                   {"ask", quote.ask},
                   {"last", quote.last},
                   {"open", quote.dayOpen},
                   {"day-high-price", quote.dayHigh},
                   {"day-low-price", quote.dayLow},
                   {"prev-close", quote.prevClose},
                   {"volume", quote.dayVolume}});
}

QJsonObject item(const MarketMetrics& metrics)
{
    // Built first so that it can be tested for emptiness: a plain empty object would still be
    // written as {}, whereas the empty optional below drops the key.
    const QJsonObject earnings =
        object({{"expected-report-date", metrics.nextEarningsDate}, {"time-of-day", metrics.nextEarningsTime}});
    return object({{"symbol", metrics.symbol},
                   {"implied-volatility-index", metrics.impliedVolatilityIndex},
                   {"implied-volatility-index-rank", metrics.impliedVolatilityRank},
                   {"implied-volatility-percentile", metrics.impliedVolatilityPercentile},
                   {"beta", metrics.beta},
                   {"liquidity-rating", metrics.liquidityRating},
                   {"earnings", earnings.isEmpty() ? std::nullopt : std::optional(earnings)}});
}

QJsonObject item(const OptionContract& option)
{
    // Volume is a count that travels as decimal text, 120 as "120.0", and so is formatted by hand;
    // open interest stays a number.
    return object({{"symbol", option.symbol},
                   {"instrument-type", u"Equity Option"_s},
                   {"bid", option.bid},
                   {"ask", option.ask},
                   {"last", option.last},
                   {"mark", option.mid},
                   {"volume", option.volume ? std::optional(qformat("{}.0", *option.volume)) : std::nullopt},
                   {"open-interest", option.openInterest},
                   {"volatility", option.impliedVolatility},
                   {"delta", option.delta},
                   {"gamma", option.gamma},
                   {"theta", option.theta},
                   {"vega", option.vega}});
}

QJsonObject item(const RawChain& chain)
{
    QJsonArray expirations;
    for (const RawChain::Expiration& expiration : chain.expirations) {
        QJsonArray strikes;
        for (const RawChain::Strike& strike : expiration.strikes) {
            // The strike is a plain double, wrapped in an optional only to reach the constructor
            // that writes decimals as text.
            strikes.append(object({{"strike-price", std::optional(strike.strike)},
                                   {"call", strike.callSymbol},
                                   {"put", strike.putSymbol},
                                   {"call-streamer-symbol", strike.callStreamerSymbol},
                                   {"put-streamer-symbol", strike.putStreamerSymbol}}));
        }
        expirations.append(object(
            {{"expiration-date", expiration.date}, {"days-to-expiration", expiration.dte}, {"strikes", strikes}}));
    }
    return object({{"underlying-symbol", chain.underlying}, {"expirations", expirations}});
}

QJsonObject item(const FutureInstrument& future)
{
    return object({{"symbol", future.symbol},
                   {"streamer-symbol", future.streamerSymbol},
                   {"expires-at", future.expiresOn},
                   {"active-month", future.activeMonth},
                   {"display-factor", future.displayFactor}});
}

QJsonObject item(const StandInOrderBook::Order& order, Duration now)
{
    QJsonArray fills;
    for (const auto& fill : order.fills) {
        // Only the fills are filtered by time. The status goes out as stored, and an order whose
        // fills are all still to come carries an empty array.
        if (fill.attachedAt <= now)
            fills.append(object({{"quantity", fill.quantity}, {"fill-price", std::optional(fill.price)}}));
    }
    const QJsonObject leg = object({{"symbol", order.symbol},
                                    {"action", actionWords(order.isBuy)},
                                    {"quantity", order.quantity},
                                    {"fills", fills}});
    return object({{"id", order.id},
                   {"account-number", order.account},
                   {"external-identifier", order.externalIdentifier},
                   {"status", order.status},
                   {"price", order.limit},
                   {"legs", QJsonArray{leg}}});
}

std::optional<StandInOrderBook::Order> readOrder(const QJsonObject& body)
{
    const QJsonArray legs = body[u"legs"].toArray();
    // Reading before the size check below is harmless: at(0) of an empty array gives an undefined
    // value, which becomes an empty object.
    const QJsonObject leg = legs.at(0).toObject();
    // Any action other than the buying words gives isBuy false, so the action is compared again
    // below; "Sell to Open" fails there. A quantity that is text or not whole, such as 2.5, reads
    // as 0 and is refused as less than 1.
    StandInOrderBook::Order order{.symbol = leg[u"symbol"].toString(),
                                  .isBuy = leg[u"action"] == actionWords(true),
                                  .quantity = leg[u"quantity"].toInteger()};
    if (body[u"external-identifier"].isString())
        order.externalIdentifier = body[u"external-identifier"].toString();
    if (body[u"time-in-force"] != u"Day"_s || legs.size() != 1 || leg[u"instrument-type"] != u"Equity Option"_s
        || leg[u"action"] != actionWords(order.isBuy) || order.quantity < 1 || !OCCParser::parse(order.symbol))
        return std::nullopt;

    // A market order must not even mention a price, and its limit stays unset.
    if (body[u"order-type"] == u"Market"_s)
        return body.contains(u"price") || body.contains(u"price-effect") ? std::nullopt : std::optional(order);

    // Requires a price sent as text with exactly two decimals: "1.25" passes, "1.5" does not, and
    // a JSON number reads as an empty string and fails.
    static const QRegularExpression dollarsAndCents(u"^\\d{1,6}\\.\\d\\d$"_s);
    const QString price = body[u"price"].toString();
    order.limit = parseNumber(price);
    // "0.00" has the right form, so zero needs its own test. A buyer's price must be a debit and a
    // seller's a credit.
    if (body[u"order-type"] != u"Limit"_s || !dollarsAndCents.match(price).hasMatch() || order.limit <= 0.0
        || body[u"price-effect"] != (order.isBuy ? u"Debit"_s : u"Credit"_s))
        return std::nullopt;
    return order;
}

} // namespace corvantine::BrokerWire
