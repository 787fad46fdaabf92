/*
 * Plays the server's side of a streaming quote protocol over web sockets, with one entry in
 * m_peers for each client from onOpened() to onClosed(). A client must send SETUP, AUTH and
 * CHANNEL_REQUEST in that order before it can subscribe; FEED_SETUP chooses the data format, which
 * is FULL without it. subscribe() answers a new subscription at once with the present quote or the
 * candle history, and tick() then keeps sending to it. Both build events with quoteEvents() and
 * candleEvents() and leave the format to sendEvents().
 */
#include "standins/StandInDXLink.h"

#include "core/Numbers.h"
#include "market/MarketStatus.h"

#include <algorithm>

namespace corvantine {

namespace {

// The reply to SETUP announces the same 60 seconds as `keepaliveTimeout`; change the two together.
constexpr Duration longestSilence = 60s;

/// What it writes of each type in COMPACT, unless told otherwise: more than the client reads, in an order of its own.
const QHash<QString, QStringList> compactFields{
    {u"Quote"_s,
     {u"eventType"_s, u"eventSymbol"_s, u"eventTime"_s, u"askPrice"_s, u"askSize"_s, u"bidPrice"_s, u"bidSize"_s}},
    {u"Trade"_s, {u"eventType"_s, u"eventSymbol"_s, u"eventTime"_s, u"price"_s, u"size"_s, u"dayVolume"_s}},
    {u"Summary"_s,
     {u"eventType"_s, u"eventSymbol"_s, u"dayOpenPrice"_s, u"dayHighPrice"_s, u"dayLowPrice"_s, u"dayClosePrice"_s,
      u"prevDayClosePrice"_s, u"openInterest"_s}},
    {u"Candle"_s,
     {u"eventType"_s, u"eventSymbol"_s, u"eventTime"_s, u"time"_s, u"sequence"_s, u"count"_s, u"open"_s, u"high"_s,
      u"low"_s, u"close"_s, u"volume"_s, u"vwap"_s}},
};

// JSON has no number for a missing value, so it travels as the string "NaN".
QJsonValue feedNumber(std::optional<double> value)
{
    return value ? QJsonValue(*value) : QJsonValue(u"NaN"_s);
}

// Hand-set candles and refusals are looked up by this bare symbol. One without a brace comes back
// unchanged.
QString withoutPeriod(const QString& symbol)
{
    return symbol.section(u'{', 0, 0);
}

/// Of "AAPL{=5m}". Whatever is not so many minutes is a day.
Duration periodOf(const QString& symbol)
{
    // Takes what stands between "{=" and "m}": "{=5m}" gives 5. In "{=1d}" there is no "m}", so
    // "1d}" is left, which is no integer and falls to daily, as do 1440 minutes or more.
    const auto minutes = parseInteger(symbol.section(u"{="_s, 1).section(u"m}"_s, 0, 0));
    return minutes && *minutes > 0 && *minutes < 1440 ? std::chrono::minutes(*minutes) : FeedSource::daily;
}

/// Without a candle, the row that ends a history.
QJsonObject candleEvent(QString symbol, const QDateTime& time, const std::optional<Candle>& candle)
{
    // Serves the four prices through a member pointer. The volume is optional in a candle and so
    // goes its own way below.
    const auto price = [&candle](double Candle::*field) {
        return feedNumber(candle ? std::optional((*candle).*field) : std::nullopt);
    };
    // Daily candles go out under the short form: who subscribes to "AAPL{=1d}" receives "AAPL{=d}"
    // and must match that name.
    return {{u"eventType"_s, u"Candle"_s},         {u"eventSymbol"_s, symbol.replace(u"{=1d}"_s, u"{=d}"_s)},
            {u"time"_s, time.toMSecsSinceEpoch()}, {u"open"_s, price(&Candle::open)},
            {u"high"_s, price(&Candle::high)},     {u"low"_s, price(&Candle::low)},
            {u"close"_s, price(&Candle::close)},   {u"volume"_s, feedNumber(candle ? candle->volume : std::nullopt)}};
}

} // namespace

StandInDXLink::StandInDXLink(Clock& clock)
    : m_clock(clock)
    , m_ticker(clock)
{}

QList<QJsonObject> StandInDXLink::messages(const QString& type) const
{
    QList<QJsonObject> matching = m_messages;
    // Filters a copy, so the log itself stays whole.
    matching.removeIf([&type](const QJsonObject& message) { return message.value(u"type") != type; });
    return matching;
}

void StandInDXLink::onOpened(QWebSocket& client)
{
    // Opening counts as being heard, so a client that never speaks still gets the full allowed
    // silence.
    m_peers.insert(&client, {.lastHeard = m_clock.awakeTime()});
    // One ticker serves all clients: the first starts it and the last to leave stops it.
    if (!m_ticker.isActive())
        m_ticker.repeat(tickInterval, [this] { tick(); });
}

void StandInDXLink::onClosed(QWebSocket& client)
{
    m_peers.remove(&client);
    if (m_peers.isEmpty())
        m_ticker.stop();
}

void StandInDXLink::onMessage(QWebSocket& client, const QJsonObject& message)
{
    // Logged before any check, so messages that are answered with an error are in the log too.
    if (m_keepsMessages)
        m_messages.append(message);
    Peer& peer = m_peers[&client];
    // Any message keeps the connection alive, not just KEEPALIVE.
    peer.lastHeard = m_clock.awakeTime();
    const QString type = message.value(u"type").toString();
    const int channel = message.value(u"channel").toInt();

    if (type == u"SETUP") {
        peer.setUp = true;
        reply(client, type, 0, {{u"version"_s, u"1.0-stand-in"_s}, {u"keepaliveTimeout"_s, 60}});
        reply(client, u"AUTH_STATE"_s, 0, {{u"state"_s, u"UNAUTHORIZED"_s}});
    } else if (type == u"KEEPALIVE") {
        reply(client, type, 0, {});
    } else if (type == u"AUTH" && peer.setUp) {
        // Judged afresh each time: after a wrong token the client may try again, and a wrong one
        // after a right one takes the authorization away.
        peer.authorized = message.value(u"token") == token;
        reply(client, u"AUTH_STATE"_s, 0, {{u"state"_s, peer.authorized ? u"AUTHORIZED"_s : u"UNAUTHORIZED"_s}});
    } else if (!peer.authorized) {
        // Stops everything else until the client is authorized, so the branches below need not
        // ask. An AUTH sent before SETUP ends here too.
        sendError(client, u"UNAUTHORIZED"_s, u"Authentication required"_s);
    } else if (type == u"CHANNEL_REQUEST" && message.value(u"service") == u"FEED"_s) {
        peer.channels.insert(channel);
        // Sends the request's own fields back; reply() overwrites the type.
        reply(client, u"CHANNEL_OPENED"_s, channel, message);
    } else if (type == u"FEED_SETUP" && peer.channels.contains(channel)) {
        const QString format = m_dataFormat.isEmpty() ? message.value(u"acceptDataFormat").toString() : m_dataFormat;
        peer.dataFormats.insert(channel, format);
        // Makes nameFields() announce the fields again, as they may be needed for the new format.
        peer.namedTypes.remove(channel);
        reply(client, u"FEED_CONFIG"_s, channel, {{u"dataFormat"_s, format}});
    } else if (type == u"FEED_SUBSCRIPTION" && peer.channels.contains(channel)) {
        subscribe(client, channel, message);
    } else {
        sendError(client, u"BAD_ACTION"_s, u"Unexpected message"_s);
    }
}

void StandInDXLink::subscribe(QWebSocket& client, int channel, const QJsonObject& message)
{
    QList<Subscription>& subscriptions = m_peers[&client].subscriptions;
    // Reset, removal and addition run in this order, so one message can replace a whole set. The
    // list holds all channels of the client, hence the comparison of channels.
    if (message.value(u"reset").toBool())
        subscriptions.removeIf([&](const Subscription& old) { return old.channel == channel; });
    const QJsonArray removed = message.value(u"remove").toArray();
    for (const auto& value : removed) {
        const QJsonObject series = value.toObject();
        const QString type = series.value(u"type").toString();
        // As when it is added, a candle series is named by its start too.
        if (type == u"Candle" && !series.value(u"fromTime").isDouble()) {
            sendError(client, u"INVALID_MESSAGE"_s, u"fromTime is required for Candle"_s);
            continue;
        }
        // The start time is required but not compared: every series of this type and symbol on the
        // channel goes, whatever its start.
        subscriptions.removeIf([&](const Subscription& old) {
            return old.channel == channel && old.type == type && old.symbol == series.value(u"symbol").toString();
        });
    }

    const QJsonArray added = message.value(u"add").toArray();
    for (const auto& value : added) {
        const QJsonObject series = value.toObject();
        // A missing start reads as 0, that is 1970. Types other than Candle make no use of it.
        const QDateTime from = QDateTime::fromMSecsSinceEpoch(series.value(u"fromTime").toInteger(), Qt::UTC);
        Subscription subscription{channel, series.value(u"type").toString(), series.value(u"symbol").toString(), from};
        // In a compact format the values mean nothing without their field names, so these go out
        // before the first events.
        nameFields(client, channel, subscription.type);
        if (subscription.type != u"Candle") {
            // An unknown symbol sends nothing now but is still subscribed, so a quote that turns
            // up later arrives with a tick.
            sendEvents(client, channel, quoteEvents(subscription));
        } else if (m_refused.contains(withoutPeriod(subscription.symbol))) {
            sendError(client, u"BAD_ACTION"_s, u"No candles for "_s + subscription.symbol);
            // A refused series is not stored, so tick() never serves it.
            continue;
        } else {
            QJsonArray events = candleEvents(subscription);
            // candleEvents() has moved the subscription's start by now, so the closing row uses
            // the `from` read earlier. From 10:00 with bars at 10:00, 10:05 and 10:10, the rows
            // are 10:10, 10:05, 10:00 and then 10:00 without prices.
            events.append(candleEvent(subscription.symbol, from, std::nullopt));
            sendEvents(client, channel, events);
        }
        // Stored after the history is built, so that the copy carries the moved start. Nothing
        // looks for duplicates: a series added twice is sent twice a tick.
        subscriptions.append(subscription);
    }
}

void StandInDXLink::tick()
{
    const bool marketOpen = MarketStatus::current(m_clock.now()).session == MarketStatus::Session::regular;
    for (QWebSocket* client : clients()) {
        Peer& peer = m_peers[client];
        if (m_clock.awakeTime() - peer.lastHeard >= longestSilence) {
            close(*client, 1000, u"The timeout for KEEPALIVE has been reached"_s);
            // Closing may lead to onClosed() and remove the peer, so it is not touched again.
            continue;
        }
        // By reference, because candleEvents() moves the start of the subscription it is given.
        for (Subscription& subscription : peer.subscriptions) {
            // Quotes are repeated each tick, changed or not and at any hour; candles are sent in
            // the regular session alone.
            if (subscription.type != u"Candle")
                sendEvents(*client, subscription.channel, quoteEvents(subscription));
            else if (marketOpen)
                sendEvents(*client, subscription.channel, candleEvents(subscription));
        }
    }
}

QJsonArray StandInDXLink::quoteEvents(const Subscription& subscription) const
{
    std::optional<EquityQuote> quote;
    if (m_quotes.contains(subscription.symbol))
        quote = m_quotes.value(subscription.symbol);
    else if (m_source)
        quote = m_source->quote(subscription.symbol);
    if (!quote)
        return {};

    QJsonObject event{{u"eventType"_s, subscription.type}, {u"eventSymbol"_s, subscription.symbol}};
    if (subscription.type == u"Quote") {
        event.insert(u"bidPrice", feedNumber(quote->bid));
        event.insert(u"askPrice", feedNumber(quote->ask));
        // Sent as NaN rather than left out, because sendEvents() writes 0 for a field that is
        // absent, which would read as a real size.
        event.insert(u"bidSize", feedNumber(std::nullopt));
        event.insert(u"askSize", feedNumber(std::nullopt));
    } else if (subscription.type == u"Trade") {
        event.insert(u"price", feedNumber(quote->last));
        event.insert(u"dayVolume", feedNumber(quote->dayVolume));
    } else if (subscription.type == u"Summary") {
        event.insert(u"dayOpenPrice", feedNumber(quote->dayOpen));
        event.insert(u"dayHighPrice", feedNumber(quote->dayHigh));
        event.insert(u"dayLowPrice", feedNumber(quote->dayLow));
        event.insert(u"prevDayClosePrice", feedNumber(quote->prevClose));
    }
    return {event};
}

QJsonArray StandInDXLink::candleEvents(Subscription& subscription) const
{
    const QString symbol = withoutPeriod(subscription.symbol);
    const QDateTime from = subscription.from;
    // Candles set by hand win over the source and are the same whatever period is asked for.
    const QList<Candle> candles = m_source && !m_candles.contains(symbol)
                                      ? m_source->candles(symbol, periodOf(subscription.symbol), from)
                                      : m_candles.value(symbol);
    QJsonArray events;
    // Walks from the newest back and stops at the first bar before the start, which relies on the
    // list being oldest first.
    for (auto candle = candles.crbegin(); candle != candles.crend() && candle->time >= from; ++candle)
        events.append(candleEvent(subscription.symbol, candle->time, *candle));
    // The next call starts at the last bar and includes it, so a bar still forming is sent again
    // with its new prices: after 10:10, the next tick sends 10:10 once more, and 10:15 if it has
    // begun. With no events the start stays.
    if (!events.isEmpty())
        subscription.from = candles.last().time;
    return events;
}

void StandInDXLink::nameFields(QWebSocket& client, int channel, const QString& type)
{
    Peer& peer = m_peers[&client];
    const QString format = peer.dataFormats.value(channel, u"FULL"_s);
    // FULL events carry their own names. Otherwise each type is announced once on a channel, until
    // a new FEED_SETUP.
    if (format == u"FULL" || peer.namedTypes[channel].contains(type))
        return;
    peer.namedTypes[channel].insert(type);
    // A hand-set list changes what is announced but not what sendEvents() writes, so the two can
    // be made to differ. An empty list leaves the type out of the announcement.
    const QStringList named = m_namedFields.value(type, fieldsOf(type));
    QJsonObject eventFields;
    if (!named.isEmpty())
        eventFields.insert(type, QJsonArray::fromStringList(named));
    reply(client, u"FEED_CONFIG"_s, channel, {{u"dataFormat"_s, format}, {u"eventFields"_s, eventFields}});
}

QStringList StandInDXLink::fieldsOf(const QString& type) const
{
    // Fields set by hand come first, then the table above; a type in neither is written with just
    // its type and symbol.
    return m_eventFields.value(type, compactFields.value(type, {u"eventType"_s, u"eventSymbol"_s}));
}

void StandInDXLink::reply(QWebSocket& client, const QString& type, int channel, QJsonObject message)
{
    // Replaces a type or channel already in the message, which lets a request be echoed as its own
    // answer.
    message.insert(u"type", type);
    message.insert(u"channel", channel);
    send(client, message);
}

void StandInDXLink::sendEvents(QWebSocket& client, int channel, const QJsonArray& events)
{
    if (events.isEmpty())
        return;
    if (m_peers[&client].dataFormats.value(channel, u"FULL"_s) == u"FULL") {
        reply(client, u"FEED_DATA"_s, channel, {{u"data"_s, events}});
        return;
    }

    // Each run of events of one type: the type, then the values of one event after another.
    QJsonArray data;
    for (const auto& value : events) {
        const QJsonObject event = value.toObject();
        const QString type = event.value(u"eventType").toString();
        // The array alternates between a type and its values, so the type of the current run is
        // always last but one.
        if (data.isEmpty() || data.at(data.size() - 2).toString() != type) {
            data.append(type);
            data.append(QJsonArray());
        }
        // Taken out, extended and put back, as the element is a copy. With fields eventType and
        // eventSymbol, quotes of A and B become ["Quote", ["Quote", "A", "Quote", "B"]].
        QJsonArray values = data.takeAt(data.size() - 1).toArray();
        // A field that the event lacks is written as 0 to hold its place; a skipped one would
        // shift all values after it.
        for (const QString& field : fieldsOf(type))
            values.append(event.contains(field) ? event.value(field) : QJsonValue(0));
        data.append(values);
    }
    reply(client, u"FEED_DATA"_s, channel, {{u"data"_s, data}});
}

void StandInDXLink::sendError(QWebSocket& client, const QString& error, const QString& message)
{
    // Errors go out on channel 0, even when a message on another channel caused them.
    reply(client, u"ERROR"_s, 0, {{u"error"_s, error}, {u"message"_s, message}});
}

} // namespace corvantine
