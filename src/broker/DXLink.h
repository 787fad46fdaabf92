#pragma once

#include "broker/LiveQuote.h"
#include "market/Candle.h"

#include <QJsonObject>
#include <QList>

/// Reads the frames of the DXLink market-data feed, in its "FULL" data format.
namespace corvantine::DXLink {

constexpr int liveChannel = 3;
constexpr int candleChannel = 5;

struct Frame {
    enum class Type { authState, channelOpened, feedData, error, keepAlive, other };

    Type type = Type::other;
    std::optional<int> channel;
    /// Of an AUTH_STATE.
    QString state;
    /// Of an ERROR: its message, or the whole frame when it has none.
    QString message;
    /// Of a FEED_DATA.
    QList<QJsonObject> events;
    /// The frame as it arrived.
    QString text;

    bool authorizes() const;
};

/// Nothing unless the bytes are a JSON object with a text "type".
std::optional<Frame> parseFrame(const QByteArray& bytes);

/// Nothing for another kind of event, and for a candle that lacks its time or a price.
std::optional<Candle> candleFrom(const QJsonObject& event);

/// The upper-cased symbol of a candle event without its period: "AAPL" of "aapl{=1d}".
std::optional<QString> baseSymbol(const QJsonObject& event);

/// Takes the figures that the event holds and keeps the others. False for a candle and for an event without a type.
bool applyEvent(const QJsonObject& event, LiveQuote& quote);

/// "AAPL{=5m}".
QString candleSymbol(const QString& symbol, const QString& period);

} // namespace corvantine::DXLink
