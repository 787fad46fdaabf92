/*
 * Runs one DXLink connection from opening to loss and turns its frames into quotes, candles,
 * status texts and errors. Authorization leads to a request for two channels, each opened channel
 * gets its feed set up, and a short timer later subscribes on it. Feed data is then folded into
 * the kept quote or passed on as candles. The quote also holds the symbol that the subscriptions
 * and status texts use, so it is seeded before the link opens. Problems with reading data are
 * remembered by channel, so that recovery can withdraw the error they caused.
 */
#include "broker/TastytradeStreamer.h"

#include "core/Text.h"

#include <QJsonArray>

namespace corvantine {

namespace {

constexpr Duration keepAliveInterval = 30s;
/// The server says UNAUTHORIZED as a matter of course before it has read the token.
constexpr Duration rejectionGrace = 3s;
// The wait between setting up a channel's feed and subscribing on it.
constexpr Duration subscriptionDelay = 200ms;
constexpr qsizetype loggedFrameLength = 800;

} // namespace

TastytradeStreamer::TastytradeStreamer(Clock& clock, const QString& logsFolder)
    : m_clock(clock)
    , m_log(clock, logsFolder)
    , m_link(clock)
    , m_keepAlive(clock)
    , m_rejection(clock)
    , m_liveSubscription(clock)
    , m_candleSubscription(clock)
    , m_quote{.updatedAt = clock.now()}
{
    QObject::connect(&m_link, &DXLinkConnection::sent, this,
                     [this](const QString& text) { m_log.write(u"→ "_s + text); });
    QObject::connect(&m_link, &DXLinkConnection::received, this, &TastytradeStreamer::handle);
    QObject::connect(&m_link, &DXLinkConnection::lost, this, &TastytradeStreamer::handleConnectionLost);
}

void TastytradeStreamer::connect(const QUrl& url, const QString& token, const QString& streamerSymbol)
{
    disconnect();
    // Seeds the symbol that subscribeLive() and subscribeCandle() read later, and drops the prices
    // of the earlier instrument.
    m_quote = {.symbol = streamerSymbol, .updatedAt = m_clock.now()};
    m_link.open(url, token);
    m_keepAlive.repeat(keepAliveInterval, [this] { m_link.sendKeepAlive(); });
    Q_EMIT statusReported(u"Connecting to DXLink…"_s);
}

void TastytradeStreamer::disconnect()
{
    // A subscription timer left running would fire for a connection that is already closed, and
    // the rejection timer would report an error for it.
    for (Timer* timer : {&m_keepAlive, &m_rejection, &m_liveSubscription, &m_candleSubscription})
        timer->stop();
    m_link.close();
    m_anyChannelOpen = false;
    m_subscribed.clear();
    m_unreadable.clear();
}

void TastytradeStreamer::handle(const DXLink::Frame& frame)
{
    using enum DXLink::Frame::Type;
    // Feed data and keep-alives are left out of the log here; handleFeedData() writes a count of
    // candles instead.
    if (frame.type != feedData && frame.type != keepAlive)
        m_log.write(u"← "_s + firstCharacters(frame.text, loggedFrameLength));

    if (frame.type == authState)
        handleAuthState(frame);
    else if (frame.type == channelOpened)
        handleChannelOpened(frame.channel);
    else if (frame.type == feedConfig)
        setUnreadable(frame.channel.value_or(-1), frame.unreadable);
    else if (frame.type == feedData)
        handleFeedData(frame);
    else if (frame.type == error)
        reportError(u"DXLink error: "_s + frame.message);
}

void TastytradeStreamer::handleAuthState(const DXLink::Frame& frame)
{
    // Any newer authorization state settles the pending verdict: an authorization cancels it, and
    // another UNAUTHORIZED starts the grace period afresh.
    m_rejection.stop();
    if (frame.authorizes()) {
        // A repeated authorization on a connection with an open channel must not request the
        // channels again.
        if (!m_anyChannelOpen) {
            m_link.requestChannel(DXLink::liveChannel);
            m_link.requestChannel(DXLink::candleChannel);
        }
        reportError({});
        Q_EMIT statusReported(u"Authorized · opening feed…"_s);
    } else if (frame.state == u"UNAUTHORIZED") {
        m_rejection.start(rejectionGrace, [this] {
            reportError(u"DXLink rejected the quote token. Try Reconnect Stream from the Tastytrade menu."_s);
        });
    }
}

void TastytradeStreamer::handleChannelOpened(std::optional<int> channel)
{
    if (!channel || (*channel != DXLink::liveChannel && *channel != DXLink::candleChannel))
        return;
    m_anyChannelOpen = true;
    m_link.setUpFeed(*channel);
    // Each channel has its own timer, so both subscriptions can be pending at the same time.
    if (*channel == DXLink::liveChannel)
        m_liveSubscription.start(subscriptionDelay, [this] { subscribeLive(); });
    else
        m_candleSubscription.start(subscriptionDelay, [this] { subscribeCandle(); });
}

void TastytradeStreamer::handleFeedData(const DXLink::Frame& frame)
{
    // The whole frame is folded into a copy, so its quote, trade and summary events produce one
    // signal with a single update time. A frame of candles alone leaves the quote and its time
    // untouched.
    LiveQuote quote = m_quote;
    bool touched = false;
    int candles = 0;
    for (const QJsonObject& event : frame.events) {
        if (const auto candle = DXLink::candleFrom(event)) {
            ++candles;
            Q_EMIT candleReceived(*candle);
        } else if (DXLink::applyEvent(event, quote)) {
            touched = true;
        }
    }
    if (candles > 0)
        m_log.write(qformat("FEED_DATA: +{} candles", candles));
    if (touched) {
        quote.updatedAt = m_clock.now();
        m_quote = quote;
        Q_EMIT quoteReceived(quote);
    }
    // After what could be read, which clears the error.
    setUnreadable(frame.channel.value_or(-1), frame.unreadable);
}

void TastytradeStreamer::setUnreadable(int channel, const std::optional<QString>& problem)
{
    // A channel without an entry counts as readable, so the first good frame on it reports
    // nothing.
    if (m_unreadable.value(channel) == problem)
        return;
    m_unreadable.insert(channel, problem);
    if (problem) {
        m_log.write(u"⚠ channel "_s + QString::number(channel) + u" unreadable: "_s + *problem);
        reportError(u"DXLink error: "_s + *problem);
        // Set after reportError(), which clears the flag. The other order would lose it, and the
        // error would never be withdrawn.
        m_errorIsUnreadable = true;
    } else if (m_errorIsUnreadable
               && std::ranges::none_of(m_unreadable, [](const auto& each) { return each.has_value(); })) {
        // The feed's word that mended it takes back the error it caused, and no other.
        reportError({});
    }
    // Before the subscription is sent there is no status to correct; subscribing reports it with
    // the problem known by then.
    if (m_subscribed.contains(channel))
        reportSubscription(channel);
}

void TastytradeStreamer::reportError(const QString& error)
{
    // Every error starts as an ordinary one, so a channel that becomes readable later cannot clear
    // an unrelated message.
    m_errorIsUnreadable = false;
    Q_EMIT errorReported(error);
}

void TastytradeStreamer::reportSubscription(int channel)
{
    const bool readable = !m_unreadable.value(channel);
    if (channel == DXLink::liveChannel) {
        Q_EMIT statusReported((readable ? u"Subscribed to live ticks · "_s : u"Cannot read live ticks · "_s)
                              + m_quote.symbol);
    } else {
        Q_EMIT statusReported((readable ? u"Subscribed to candles · "_s : u"Cannot read candles · "_s)
                              + DXLink::candleSymbol(m_quote.symbol, candleInterval));
    }
}

void TastytradeStreamer::handleConnectionLost(const QString& reason, bool sending)
{
    m_log.write((sending ? u"⚠ connection lost: send failed: "_s : u"⚠ connection lost: read failed: "_s) + reason);
    // Done before the signal, so an owner that connects again from its handler does not have the
    // new link closed behind it.
    disconnect();
    Q_EMIT connectionLost();
}

void TastytradeStreamer::subscribeLive()
{
    QJsonArray add;
    for (const QString& type : {u"Quote"_s, u"Trade"_s, u"Summary"_s})
        add.append(QJsonObject{{u"type"_s, type}, {u"symbol"_s, m_quote.symbol}});
    // The reset replaces whatever the channel was subscribed to with this list.
    m_link.changeSubscription(DXLink::liveChannel, {{u"reset"_s, true}, {u"add"_s, add}});
    m_subscribed.insert(DXLink::liveChannel);
    reportSubscription(DXLink::liveChannel);
}

void TastytradeStreamer::subscribeCandle()
{
    const QString symbol = DXLink::candleSymbol(m_quote.symbol, candleInterval);
    // Both sides are in milliseconds: seven days are 604,800,000, so at 1,700,000,000,000 the
    // series starts from 1,699,395,200,000.
    const qint64 fromTime = m_clock.now().toMSecsSinceEpoch() - candleBackfill.count();
    const QJsonObject series{{u"type"_s, u"Candle"_s}, {u"symbol"_s, symbol}, {u"fromTime"_s, fromTime}};
    m_link.changeSubscription(DXLink::candleChannel, {{u"reset"_s, true}, {u"add"_s, QJsonArray{series}}});
    m_subscribed.insert(DXLink::candleChannel);
    reportSubscription(DXLink::candleChannel);
}

} // namespace corvantine
