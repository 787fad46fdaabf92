/*
 * Turns the feed's JSON frames into typed frames, and their events into candles and quote figures.
 * The reader remembers for each channel what the latest FEED_CONFIG said, since COMPACT data makes
 * sense only with the field names given there; both formats come out as one object an event. A
 * channel's read error is kept with its format and is reported on its later config and data frames
 * until something clears it. The free functions then work on single events and keep no state.
 */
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
    {u"AUTH_STATE", Frame::Type::authState},
    {u"CHANNEL_OPENED", Frame::Type::channelOpened},
    {u"FEED_CONFIG", Frame::Type::feedConfig},
    {u"FEED_DATA", Frame::Type::feedData},
    {u"ERROR", Frame::Type::error},
    {u"KEEPALIVE", Frame::Type::keepAlive},
};

struct QuoteField {
    QStringView eventType;
    QStringView key;
    std::optional<double> LiveQuote::*field;
};

// A row is all that applyEvent() needs to carry another figure: the event type, the key in the
// event, and the member that receives it.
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

QString unknownFormat(const QString& name)
{
    return qformat("The feed's data format \"{}\" cannot be read", name);
}

QString unreadableData(const QString& eventType, const QString& why)
{
    return qformat("The feed's {} data cannot be read: {}", eventType, why);
}

/// The text of a JSON value as it stands in a frame.
QString jsonText(const QJsonValue& value)
{
    // The value is wrapped in an array to be serialized, then the brackets are cut off: 7 becomes
    // "[7]" and then "7".
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

bool Frame::authorizes() const
{
    return type == Type::authState && state == u"AUTHORIZED";
}

std::optional<Frame> FeedReader::read(const QByteArray& bytes)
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
    // A channel that is missing, negative or not a whole number stays unset; the format of such
    // frames is kept under -1, apart from the real channels.
    if (const int channel = object.value(u"channel").toInt(-1); channel >= 0)
        frame.channel = channel;
    frame.state = object.value(u"state").toString();
    if (frame.type == Frame::Type::error)
        frame.message = object.value(u"message").toString(*text);
    if (frame.type == Frame::Type::feedConfig)
        frame.unreadable = configure(frame.channel.value_or(-1), object);
    if (frame.type == Frame::Type::feedData)
        frame.unreadable = readEvents(frame.channel.value_or(-1), object.value(u"data").toArray(), frame.events);
    return frame;
}

std::optional<QString> FeedReader::configure(int channel, const QJsonObject& config)
{
    Format& format = m_formats[channel];
    // A config without "dataFormat" leaves the earlier verdict on the format as it was.
    if (const QJsonValue name = config.value(u"dataFormat"); !name.isUndefined()) {
        const QString word = name.isString() ? name.toString() : jsonText(name);
        format.unknownName = word == u"FULL" || word == u"COMPACT" ? QString() : word;
    }
    // Each names the types that it has news of.
    const QJsonObject eventFields = config.value(u"eventFields").toObject();
    for (auto list = eventFields.begin(); list != eventFields.end(); ++list) {
        QStringList fields;
        for (const auto& field : list.value().toArray()) {
            if (field.isString())
                fields.append(field.toString());
        }
        // A list with an entry that is not text is dropped whole, because skipping one name would
        // shift every value after it. ["bidPrice", 5] yields one name for two entries, so the type
        // loses its fields and its COMPACT data is refused.
        if (fields.isEmpty() || fields.size() != list.value().toArray().size())
            format.fields.remove(list.key());
        else
            format.fields.insert(list.key(), fields);
    }
    // An unknown format blocks the whole channel, hence the empty type. Otherwise an error is
    // cleared if it was about the format, or if this config names the type that failed; news of
    // other types leaves it standing.
    if (!format.unknownName.isEmpty()) {
        format.unreadable = unknownFormat(format.unknownName);
        format.unreadableType.clear();
    } else if (format.unreadableType.isEmpty() || eventFields.contains(format.unreadableType)) {
        format.unreadable.reset();
    }
    return format.unreadable;
}

std::optional<QString> FeedReader::readEvents(int channel, const QJsonArray& data, QList<QJsonObject>& events)
{
    // Data that arrives before any config gets an empty format: whole objects are still read,
    // while COMPACT values are refused for want of field names.
    Format& format = m_formats[channel];
    if (!format.unknownName.isEmpty())
        return format.unreadable;

    // Once anything in this frame has been refused, later good data in the same frame cannot clear
    // the error. Only the first error is kept while it stands, so its text and type stay paired.
    bool refusedHere = false;
    const auto refuse = [&format, &refusedHere](const QString& eventType, const QString& why) {
        refusedHere = true;
        if (!format.unreadable) {
            format.unreadable = unreadableData(eventType, why);
            format.unreadableType = eventType;
        }
    };
    for (qsizetype index = 0; index < data.size(); ++index) {
        if (data[index].isObject()) {
            events.append(data[index].toObject());
            continue;
        }
        if (!data[index].isString())
            continue;

        // COMPACT: a type, then the values of its events.
        const QString eventType = data[index].toString();
        if (index + 1 == data.size() || !data[index + 1].isArray()) {
            // The index stays on the name, so the next item is read on its own: in "Quote",
            // "Trade", [...] only Quote is refused.
            refuse(eventType, u"no values follow its name"_s);
            continue;
        }
        const QJsonArray values = data[++index].toArray();
        const QStringList fields = format.fields.value(eventType);
        // Has to come before the remainder below, which would otherwise divide by zero.
        if (fields.isEmpty()) {
            refuse(eventType, u"the feed did not name its fields"_s);
        } else if (values.size() % fields.size() != 0) {
            refuse(eventType, qformat("{} values do not make whole events of {} fields", values.size(), fields.size()));
        } else {
            // With three fields, six values make two events, starting at 0 and 3. Seven leave a
            // remainder of 1 and are refused above, as no event's bounds could be relied on.
            for (qsizetype start = 0; start < values.size(); start += fields.size()) {
                QJsonObject event;
                for (qsizetype field = 0; field < fields.size(); ++field)
                    event.insert(fields[field], values[start + field]);
                // Inserted last, so the name before the array wins over a value listed under the
                // same key.
                event.insert(u"eventType", eventType);
                events.append(event);
            }
            // Data of the type that could not be read decodes again: one broken frame leaves no lasting error.
            if (!refusedHere && format.unreadable && format.unreadableType == eventType) {
                format.unreadable.reset();
                format.unreadableType.clear();
            }
        }
    }
    return format.unreadable;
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
    // The range is checked before the time is converted to an integer. Volume is not required and
    // may stay empty.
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
    // Cuts at the first brace, so the period goes before upper-casing; a symbol without a brace is
    // kept whole.
    return symbol.toString().section(u'{', 0, 0, QString::SectionSkipEmpty).toUpper();
}

bool applyEvent(const QJsonObject& event, LiveQuote& quote)
{
    const QString type = event.value(u"eventType").toString();
    for (const auto& [eventType, key, field] : quoteFields) {
        // A missing or unreadable number leaves the old figure alone: a Trade with price 101.5 and
        // dayVolume "NaN" changes only the last price.
        if (const auto value = type == eventType ? eventNumber(event, key) : std::nullopt)
            quote.*field = value;
    }
    // True says that the event is of a kind meant for quotes, not that a figure changed; a type
    // without rows in the table also gives true.
    return !type.isEmpty() && type != u"Candle";
}

QString candleSymbol(const QString& symbol, const QString& period)
{
    return symbol + u"{="_s + period + u'}';
}

} // namespace corvantine::DXLink
