#pragma once

#include "broker/LiveQuote.h"
#include "market/Candle.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

/// Reads the frames of the DXLink market-data feed.
namespace corvantine::DXLink {

constexpr int liveChannel = 3;
constexpr int candleChannel = 5;

struct Frame {
    enum class Type { authState, channelOpened, feedConfig, feedData, error, keepAlive, other };

    Type type = Type::other;
    std::optional<int> channel;
    /// Of an AUTH_STATE.
    QString state;
    /// Of an ERROR: its message, or the whole frame when it has none.
    QString message;
    /// Of a FEED_DATA: one object an event, whatever the format, with its type in "eventType".
    QList<QJsonObject> events;
    /// Of a FEED_CONFIG or FEED_DATA: why data of its channel cannot be read, until a FEED_CONFIG mends it or data of
    /// the type that could not be read decodes again. The events that could be read are there all the same.
    std::optional<QString> unreadable;
    /// The frame as it arrived.
    QString text;

    bool authorizes() const;
};

/// Reads the frames of one connection. The feed says in a FEED_CONFIG, on each channel and at any time, how it writes
/// events there: "FULL", an object an event, or "COMPACT", an event type and then one array of the values of its
/// fields, event after event, in the order that the FEED_CONFIG named them.
class FeedReader
{
public:
    /// Nothing unless the bytes are a JSON object with a text "type".
    std::optional<Frame> read(const QByteArray& bytes);

private:
    struct Format {
        /// Empty while the feed writes as it was asked, which is FULL.
        QString unknownName;
        /// By event type.
        QHash<QString, QStringList> fields;
        std::optional<QString> unreadable;
        /// Whose data could not be read; empty when no data at all can be.
        QString unreadableType;
    };

    std::optional<QString> configure(int channel, const QJsonObject& config);
    std::optional<QString> readEvents(int channel, const QJsonArray& data, QList<QJsonObject>& events);

    QHash<int, Format> m_formats;
};

/// Nothing for another kind of event, and for a candle that lacks its time or a price.
std::optional<Candle> candleFrom(const QJsonObject& event);

/// The upper-cased symbol of a candle event without its period: "AAPL" of "aapl{=1d}".
std::optional<QString> baseSymbol(const QJsonObject& event);

/// Takes the figures that the event holds and keeps the others. False for a candle and for an event without a type.
bool applyEvent(const QJsonObject& event, LiveQuote& quote);

/// "AAPL{=5m}".
QString candleSymbol(const QString& symbol, const QString& period);

} // namespace corvantine::DXLink
