#pragma once

#include "broker/DXLinkConnection.h"

#include <QHash>
#include <QMap>

namespace corvantine {

/// Daily candles by upper-cased symbol, earliest first and one for each time.
using DailyBars = QHash<QString, QList<Candle>>;

/// Fetches daily candles over a DXLink connection of its own. The feed never says that a history is complete, so the
/// symbols are asked for a few at a time, and a wave ends when it has gone quiet. One fetcher serves one fetch, and
/// must not be destroyed by the code that its fetch resumes.
class HistoricalCandlesFetcher : public QObject
{
public:
    explicit HistoricalCandlesFetcher(Clock& clock, QObject* parent = nullptr);

    /// Gives a list, perhaps empty, for every symbol: after the last wave, or with what has arrived when `timeout`
    /// passes or the connection breaks. Throws only if it breaks before the first candle.
    Task<DailyBars> fetch(const QUrl& url, const QString& token, const QStringList& symbols, int daysBack,
                          Duration timeout);

    /// The last thing that went wrong, whether or not it failed the fetch.
    const std::optional<QString>& lastServerError() const { return m_lastServerError; }

private:
    void handle(const DXLink::Frame& frame);
    void handleFeed(const QList<QJsonObject>& events);
    void handleConnectionFailure(const QString& reason);
    void subscribeCurrentWave();
    void bumpQuietTimer();
    void advanceWave();
    QStringList currentWave() const;
    void finish();
    void stop();

    Clock& m_clock;
    DXLinkConnection m_link;
    Timer m_quiet;
    Timer m_pause;
    Timer m_deadline;
    QStringList m_symbols;
    qsizetype m_waveStart = 0;
    qint64 m_fromTime = 0;
    bool m_authorized = false;
    bool m_channelOpen = false;
    /// By symbol, then by time.
    QHash<QString, QMap<qint64, Candle>> m_bars;
    std::optional<QString> m_lastServerError;
    Completion<DailyBars> m_result;
};

} // namespace corvantine
