#pragma once

#include "core/Timer.h"
#include "standins/FeedSource.h"
#include "standins/StandInSocketServer.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

namespace corvantine {

/// The DXLink feed on loopback, with the real one's habits: it says UNAUTHORIZED before it has read the token, sends
/// a history newest first with an all-NaN row after it, writes "{=1d}" back as "{=d}", repeats the forming candle
/// during market hours, and hangs up on a client that is silent for a minute. It serves what was set by hand, or
/// else what its source says. It writes events as the client asks, or COMPACT when told to. To run for long, switch
/// setKeepsMessages() off.
class StandInDXLink : public StandInSocketServer
{
public:
    /// The streaming token that it accepts.
    static inline const QString token = u"stand-in-streaming-token"_s;
    /// How often quotes and forming candles are sent again.
    static constexpr Duration tickInterval = 1500ms;

    explicit StandInDXLink(Clock& clock);

    /// It must outlive the connections.
    void setFeedSource(const FeedSource* source) { m_source = source; }
    /// Under the streamer symbol. Subscribers hear of it at the next tick.
    void setQuote(const EquityQuote& quote) { m_quotes.insert(quote.symbol, quote); }
    /// Earliest first; served whatever period is asked for.
    void setCandles(const QString& symbol, const QList<Candle>& candles) { m_candles.insert(symbol, candles); }
    /// A subscription to this symbol's candles is answered with an ERROR.
    void refuseCandles(const QString& symbol) { m_refused.insert(symbol); }

    /// How it writes events on the channels set up after this. An empty text answers as the client asks, which is
    /// FULL. "COMPACT" names the fields of a type in a FEED_CONFIG when the type is first subscribed, and then sends
    /// their values alone. Any other word is named as it is, and the data goes out COMPACT all the same.
    void setDataFormat(const QString& format) { m_dataFormat = format; }
    /// In COMPACT, the fields that it writes of a type, in this order. A field that it knows nothing of reads 0.
    void setEventFields(const QString& type, const QStringList& fields) { m_eventFields.insert(type, fields); }
    /// In COMPACT, what its FEED_CONFIG names of a type, whatever it writes. An empty list leaves the type out.
    void misnameEventFields(const QString& type, const QStringList& named) { m_namedFields.insert(type, named); }

    /// What clients have sent so far, of one type.
    QList<QJsonObject> messages(const QString& type) const;
    void setKeepsMessages(bool keeps) { m_keepsMessages = keeps; }

protected:
    void onOpened(QWebSocket& client) override;
    void onMessage(QWebSocket& client, const QJsonObject& message) override;
    void onClosed(QWebSocket& client) override;

private:
    struct Subscription {
        int channel = 0;
        QString type;
        /// With its period, for candles.
        QString symbol;
        /// The time of the first candle that is still to be sent, or to be sent again.
        QDateTime from;
    };

    struct Peer {
        bool setUp = false;
        bool authorized = false;
        QSet<int> channels;
        /// By channel: what the channel was set up to write, and the types whose fields it has named there.
        QHash<int, QString> dataFormats;
        QHash<int, QSet<QString>> namedTypes;
        QList<Subscription> subscriptions;
        Duration lastHeard = 0ms;
    };

    void subscribe(QWebSocket& client, int channel, const QJsonObject& message);
    void tick();
    QJsonArray quoteEvents(const Subscription& subscription) const;
    QJsonArray candleEvents(Subscription& subscription) const;
    void nameFields(QWebSocket& client, int channel, const QString& type);
    QStringList fieldsOf(const QString& type) const;
    static void reply(QWebSocket& client, const QString& type, int channel, QJsonObject message);
    void sendEvents(QWebSocket& client, int channel, const QJsonArray& events);
    static void sendError(QWebSocket& client, const QString& error, const QString& message);

    Clock& m_clock;
    Timer m_ticker;
    QHash<QWebSocket*, Peer> m_peers;
    const FeedSource* m_source = nullptr;
    QHash<QString, EquityQuote> m_quotes;
    QHash<QString, QList<Candle>> m_candles;
    QSet<QString> m_refused;
    QString m_dataFormat;
    QHash<QString, QStringList> m_eventFields;
    QHash<QString, QStringList> m_namedFields;
    QList<QJsonObject> m_messages;
    bool m_keepsMessages = true;
};

} // namespace corvantine
