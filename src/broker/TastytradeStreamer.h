#pragma once

#include "broker/DXLinkConnection.h"
#include "broker/DXLog.h"

#include <QSet>

namespace corvantine {

/// The live DXLink stream of one instrument: its quote, folded from quote, trade and summary events, and its
/// intraday candles. It never reconnects by itself: it reports a loss once, and its owner decides.
class TastytradeStreamer : public QObject
{
    Q_OBJECT

public:
    static inline const QString candleInterval = u"5m"_s;
    static constexpr Duration candleBackfill = 7 * 24h;

    TastytradeStreamer(Clock& clock, const QString& logsFolder);

    /// Replaces any earlier connection and returns at once.
    void connect(const QUrl& url, const QString& token, const QString& streamerSymbol);
    /// Nothing more is reported for this connection.
    void disconnect();

    const LiveQuote& quote() const { return m_quote; }

Q_SIGNALS:
    /// At most once for each frame, after that frame's candles.
    void quoteReceived(const corvantine::LiveQuote& quote);
    void candleReceived(const corvantine::Candle& candle);
    void statusReported(const QString& status);
    /// An empty text clears the error.
    void errorReported(const QString& error);
    void connectionLost();

private:
    void handle(const DXLink::Frame& frame);
    void handleAuthState(const DXLink::Frame& frame);
    void handleChannelOpened(std::optional<int> channel);
    void handleFeedData(const DXLink::Frame& frame);
    void handleConnectionLost(const QString& reason, bool sending);
    void subscribeLive();
    void subscribeCandle();
    /// Nothing for a problem that is already known.
    void setUnreadable(int channel, const std::optional<QString>& problem);
    void reportError(const QString& error);
    void reportSubscription(int channel);

    Clock& m_clock;
    DXLog m_log;
    DXLinkConnection m_link;
    Timer m_keepAlive;
    Timer m_rejection;
    Timer m_liveSubscription;
    Timer m_candleSubscription;
    bool m_anyChannelOpen = false;
    QSet<int> m_subscribed;
    /// By channel, what was last said of it.
    QHash<int, std::optional<QString>> m_unreadable;
    /// The last error reported is one of data that could not be read.
    bool m_errorIsUnreadable = false;
    LiveQuote m_quote;
};

} // namespace corvantine
