#include "broker/DXLink.h"

#include "core/Numbers.h"
#include "core/Text.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace corvantine::DXLink {

namespace {

/// The end of the year 9999. A time beyond it comes only from a broken feed.
constexpr double latestCandleTime = 253'402'300'800'000;

constexpr std::pair<QStringView, Frame::Type> frameTypes[] = {
    {u"AUTH_STATE", Frame::Type::authState}, {u"CHANNEL_OPENED", Frame::Type::channelOpened},
    {u"FEED_DATA", Frame::Type::feedData},   {u"ERROR", Frame::Type::error},
    {u"KEEPALIVE", Frame::Type::keepAlive},
};

struct QuoteField {
    QStringView eventType;
    QStringView key;
    std::optional<double> LiveQuote::*field;
};

constexpr QuoteField quoteFields[] = {
    {u"Quote", u"bidPrice", &LiveQuote::bidPrice},      {u"Quote", u"askPrice", &LiveQuote::askPrice},
    {u"Quote", u"bidSize", &LiveQuote::bidSize},        {u"Quote", u"askSize", &LiveQuote::askSize},
    {u"Trade", u"price", &LiveQuote::lastPrice},        {u"Trade", u"dayVolume", &LiveQuote::dayVolume},
    {u"Summary", u"dayOpenPrice", &LiveQuote::dayOpen}, {u"Summary", u"dayHighPrice", &LiveQuote::dayHigh},
    {u"Summary", u"dayLowPrice", &LiveQuote::dayLow},   {u"Summary", u"prevDayClosePrice", &LiveQuote::prevClose},
};

/// The feed writes a missing number as the text "NaN".
std::optional<double> eventNumber(const QJsonObject& event, QStringView key)
{
    const QJsonValue value = event.value(key);
    if (value.isString())
        return parseNumber(value.toString());
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return value.toDouble();
    return std::nullopt;
}

} // namespace

bool Frame::authorizes() const
{
    return type == Type::authState && state == u"AUTHORIZED";
}

std::optional<Frame> parseFrame(const QByteArray& bytes)
{
    const auto text = decodeUtf8(bytes);
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    const QJsonValue type = object.value(u"type");
    if (!text || !type.isString())
        return std::nullopt;

    Frame frame;
    frame.text = *text;
    for (const auto& [name, kind] : frameTypes) {
        if (type.toString() == name)
            frame.type = kind;
    }
    if (const int channel = object.value(u"channel").toInt(-1); channel >= 0)
        frame.channel = channel;
    frame.state = object.value(u"state").toString();
    if (frame.type == Frame::Type::error)
        frame.message = object.value(u"message").toString(*text);
    const QJsonArray data = object.value(u"data").toArray();
    for (const auto& event : data) {
        if (event.isObject())
            frame.events.append(event.toObject());
    }
    return frame;
}

std::optional<Candle> candleFrom(const QJsonObject& event)
{
    if (event.value(u"eventType").toString() != u"Candle")
        return std::nullopt;
    const auto time = eventNumber(event, u"time");
    const auto open = eventNumber(event, u"open");
    const auto high = eventNumber(event, u"high");
    const auto low = eventNumber(event, u"low");
    const auto close = eventNumber(event, u"close");
    if (!time || !open || !high || !low || !close || std::abs(*time) >= latestCandleTime)
        return std::nullopt;
    return Candle{QDateTime::fromMSecsSinceEpoch(saturatingInteger(*time), Qt::UTC),
                  *open,
                  *high,
                  *low,
                  *close,
                  eventNumber(event, u"volume")};
}

std::optional<QString> baseSymbol(const QJsonObject& event)
{
    const QJsonValue symbol = event.value(u"eventSymbol");
    if (!symbol.isString())
        return std::nullopt;
    return symbol.toString().section(u'{', 0, 0, QString::SectionSkipEmpty).toUpper();
}

bool applyEvent(const QJsonObject& event, LiveQuote& quote)
{
    const QString type = event.value(u"eventType").toString();
    for (const auto& [eventType, key, field] : quoteFields) {
        if (const auto value = type == eventType ? eventNumber(event, key) : std::nullopt)
            quote.*field = value;
    }
    return !type.isEmpty() && type != u"Candle";
}

QString candleSymbol(const QString& symbol, const QString& period)
{
    return symbol + u"{="_s + period + u'}';
}

} // namespace corvantine::DXLink
