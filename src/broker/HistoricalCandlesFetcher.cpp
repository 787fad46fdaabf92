#include "broker/HistoricalCandlesFetcher.h"

#include <QJsonArray>

#include <algorithm>

namespace corvantine {

namespace {

constexpr qsizetype waveSize = 8;
constexpr Duration quietWindow = 2s;
constexpr Duration wavePause = 300ms;
const QString neverAuthorized = u"DXLink did not authorize the quote token."_s;

QJsonArray dailySeries(const QStringList& symbols, QJsonObject series = {})
{
    series.insert(u"type", u"Candle"_s);
    QJsonArray all;
    for (const QString& symbol : symbols) {
        series.insert(u"symbol", DXLink::candleSymbol(symbol, u"1d"_s));
        all.append(series);
    }
    return all;
}

} // namespace

HistoricalCandlesFetcher::HistoricalCandlesFetcher(Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_link(clock)
    , m_quiet(clock)
    , m_pause(clock)
    , m_deadline(clock)
{
    connect(&m_link, &DXLinkConnection::received, this, &HistoricalCandlesFetcher::handle);
    connect(&m_link, &DXLinkConnection::lost, this, &HistoricalCandlesFetcher::handleConnectionFailure);
}

Task<DailyBars> HistoricalCandlesFetcher::fetch(const QUrl& url, const QString& token, const QStringList& symbols,
                                                int daysBack, Duration timeout)
{
    for (const QString& symbol : symbols) {
        m_symbols.append(symbol.toUpper());
        m_bars.insert(m_symbols.last(), {});
    }
    m_symbols.removeDuplicates();
    m_fromTime = m_clock.now().addDays(-qint64{daysBack}).toMSecsSinceEpoch();

    if (m_symbols.isEmpty()) {
        m_result.resolve();
    } else {
        m_link.open(url, token);
        m_deadline.start(timeout, [this] { finish(); });
    }
    return m_result.task();
}

void HistoricalCandlesFetcher::handle(const DXLink::Frame& frame)
{
    using enum DXLink::Frame::Type;
    if (frame.authorizes() && !m_channelOpen) {
        m_authorized = true;
        m_lastServerError.reset();
        m_link.requestChannel(DXLink::candleChannel);
    } else if (frame.type == authState && !m_authorized) {
        // The server says UNAUTHORIZED as a matter of course, so this stands only until AUTHORIZED follows.
        m_lastServerError = neverAuthorized;
    } else if (frame.type == channelOpened && frame.channel == DXLink::candleChannel && !m_channelOpen) {
        m_channelOpen = true;
        m_link.setUpFeed(DXLink::candleChannel);
        subscribeCurrentWave();
    } else if (frame.type == feedData) {
        handleFeed(frame.events);
    } else if (frame.type == error) {
        m_lastServerError = frame.message;
        if (m_channelOpen)
            advanceWave();
        else
            finish();
    }
    // Bars that come in a form that cannot be read must not go missing without a word.
    if (frame.unreadable)
        m_lastServerError = frame.unreadable;
}

void HistoricalCandlesFetcher::handleFeed(const QList<QJsonObject>& events)
{
    // In market hours today's candle comes again and again. It replaces itself, and does not keep the wave alive.
    bool anyNew = false;
    for (const QJsonObject& event : events) {
        const auto candle = DXLink::candleFrom(event);
        const auto symbol = DXLink::baseSymbol(event);
        if (!candle || !symbol)
            continue;
        auto& bars = m_bars[*symbol];
        const qint64 time = candle->time.toMSecsSinceEpoch();
        anyNew = anyNew || !bars.contains(time);
        bars.insert(time, *candle);
    }
    if (anyNew && m_quiet.isActive())
        bumpQuietTimer();
}

void HistoricalCandlesFetcher::handleConnectionFailure(const QString& reason)
{
    // A refused token leaves both sides silent, and the server then hangs up with a word about keep-alives.
    const bool refused = !m_authorized && m_lastServerError;
    m_lastServerError = refused ? neverAuthorized + u' ' + reason : reason;
    if (std::ranges::any_of(std::as_const(m_bars), [](const auto& bars) { return !bars.isEmpty(); })) {
        finish();
    } else {
        stop();
        m_result.reject(Error(*m_lastServerError));
    }
}

void HistoricalCandlesFetcher::subscribeCurrentWave()
{
    QJsonObject change{{u"add"_s, dailySeries(currentWave(), {{u"fromTime"_s, m_fromTime}})}};
    if (m_waveStart == 0)
        change.insert(u"reset", true);
    m_link.changeSubscription(DXLink::candleChannel, change);
    bumpQuietTimer();
}

void HistoricalCandlesFetcher::bumpQuietTimer()
{
    m_quiet.start(quietWindow, [this] { advanceWave(); });
}

void HistoricalCandlesFetcher::advanceWave()
{
    // A second error about the wave that just ended must not cost the next one its turn.
    if (m_pause.isActive())
        return;
    m_quiet.stop();
    // The feed names a candle series by its start as well, when it is removed as when it is added.
    m_link.changeSubscription(DXLink::candleChannel,
                              {{u"remove"_s, dailySeries(currentWave(), {{u"fromTime"_s, m_fromTime}})}});
    m_waveStart += waveSize;
    if (m_waveStart >= m_symbols.size())
        finish();
    else
        m_pause.start(wavePause, [this] { subscribeCurrentWave(); });
}

QStringList HistoricalCandlesFetcher::currentWave() const
{
    return m_symbols.mid(m_waveStart, waveSize);
}

void HistoricalCandlesFetcher::finish()
{
    stop();
    if (!m_authorized && !m_lastServerError)
        m_lastServerError = neverAuthorized;
    DailyBars result;
    for (const auto& [symbol, bars] : m_bars.asKeyValueRange())
        result.insert(symbol, bars.values());
    m_result.resolve(result);
}

void HistoricalCandlesFetcher::stop()
{
    for (Timer* timer : {&m_quiet, &m_pause, &m_deadline})
        timer->stop();
    m_link.close();
}

} // namespace corvantine
