/*
 * Signs in to the broker, keeps the session state, and turns what the streamer reports into that
 * state. A sign-in proves the credentials, saves them if asked, and then starts the stream, which
 * looks up the active future and a quote token before it opens the streamer. Connecting and
 * starting the stream each hold a cancel token and check it after every network wait, so an older
 * run cannot overwrite a newer one or a sign-out. A lost connection comes back as a signal and
 * leads to a spaced restart.
 */
#include "broker/TastytradeStore.h"

namespace corvantine {

namespace {

constexpr Duration reconnectSpacing = 1500ms;
const QString disconnectedStatus = u"Disconnected"_s;

} // namespace

TastytradeStore::TastytradeStore(Clock& clock, HttpClient& http, Storage& storage, Keychain& keychain,
                                 const QUrl& baseUrl)
    : m_clock(clock)
    , m_keychain(keychain)
    , m_api(http, clock, baseUrl)
    , m_streamer(clock, storage.logsFolder())
    , m_chartBridge(clock)
    , m_streamerStatus(disconnectedStatus)
{
    // The error is reset directly rather than through setStreamerError(), so a quote that ends an
    // error still emits streamChanged() only once.
    QObject::connect(&m_streamer, &TastytradeStreamer::quoteReceived, this, [this](const LiveQuote& quote) {
        m_quote = quote;
        m_streamerError.reset();
        Q_EMIT streamChanged();
    });
    QObject::connect(&m_streamer, &TastytradeStreamer::candleReceived, this, [this](const Candle& candle) {
        m_chartBridge.appendCandle(candle);
        // Cheap to repeat for a long run of candles, since setStreamerError() emits only when the
        // error changes.
        setStreamerError({});
    });
    QObject::connect(&m_streamer, &TastytradeStreamer::statusReported, this, &TastytradeStore::setStreamerStatus);
    QObject::connect(&m_streamer, &TastytradeStreamer::errorReported, this, &TastytradeStore::setStreamerError);
    QObject::connect(&m_streamer, &TastytradeStreamer::connectionLost, this, [this] { spawn(handleConnectionLost()); });
}

Task<> TastytradeStore::connect(QString clientSecret, QString refreshToken, bool saveCredentials)
{
    const CancelToken attempt = m_connecting.renew();
    m_api.setCredentials(clientSecret, refreshToken);
    setStreamerError({});
    setAuth({.kind = AuthState::Kind::connecting});
    try {
        co_await m_api.ensureAccessToken(true);
    } catch (const Error& error) {
        // A superseded attempt stays silent, or its error would replace the state set by the newer
        // attempt or the sign-out.
        if (!attempt.cancelled())
            fail(error.message());
        co_return;
    }
    if (attempt.cancelled())
        co_return;

    if (saveCredentials) {
        // Reached only with credentials that have been proven. A failed save ends in the error
        // state, and no stream is started.
        const Outcome saved =
            m_keychain.update({{Keychain::clientSecretKey, clientSecret}, {Keychain::refreshTokenKey, refreshToken}});
        if (!saved) {
            fail(saved.error());
            co_return;
        }
    }
    setAuth({.kind = AuthState::Kind::signedIn, .label = m_keychain.get(Keychain::labelKey).value_or(u"Tastytrade"_s)});
    co_await startStream();
}

Task<> TastytradeStore::restoreSession()
{
    const QString clientSecret = m_keychain.get(Keychain::clientSecretKey).value_or(QString());
    const QString refreshToken = m_keychain.get(Keychain::refreshTokenKey).value_or(QString());
    if (!clientSecret.isEmpty() && !refreshToken.isEmpty())
        co_await connect(clientSecret, refreshToken, false);
}

void TastytradeStore::signOut()
{
    // Cancelled before anything is cleared, so a connect or stream start still waiting on the
    // network cannot sign in again or reopen the stream.
    m_connecting.cancel();
    m_streamStart.cancel();
    m_streamer.disconnect();
    m_api.signOutLocal();
    m_api.setCredentials({}, {});
    const Outcome removed = m_keychain.update({{Keychain::clientSecretKey, {}},
                                               {Keychain::refreshTokenKey, {}},
                                               {Keychain::accessTokenKey, {}},
                                               {Keychain::labelKey, {}}});
    m_quote.reset();
    m_future.reset();
    if (removed)
        setAuth({.kind = AuthState::Kind::signedOut});
    else
        fail(u"Signed out, but the saved credentials could not be removed. "_s + removed.error());
    // Its streamChanged() also announces the quote and future cleared above, which emit nothing
    // themselves.
    setStreamerStatus(disconnectedStatus);
}

void TastytradeStore::setLabel(const QString& label)
{
    static_cast<void>(m_keychain.set(Keychain::labelKey, label));
    if (isSignedIn())
        setAuth({.kind = AuthState::Kind::signedIn, .label = label});
}

Task<> TastytradeStore::startStream()
{
    if (!isSignedIn())
        co_return;
    const CancelToken start = m_streamStart.renew();
    try {
        const FutureInstrument future = co_await m_api.getActiveFuture(m_rootSymbol);
        if (start.cancelled())
            co_return;
        // Published before the quote token is requested, so the contract is known even if that
        // request fails.
        m_future = future;
        Q_EMIT streamChanged();

        const ApiQuoteToken access = co_await m_api.getApiQuoteToken();
        if (!start.cancelled())
            m_streamer.connect(access.dxlinkURL, access.token, future.streamerSymbol);
    } catch (const Error& error) {
        if (!start.cancelled())
            setStreamerError(u"Could not start live stream: "_s + error.message());
    }
}

Task<> TastytradeStore::restartStream()
{
    // The old stream goes first, so none of its candles can land in the chart cleared below.
    m_streamer.disconnect();
    m_quote.reset();
    m_chartBridge.reset();
    Q_EMIT streamChanged();
    co_await startStream();
}

void TastytradeStore::setRootSymbol(const QString& rootSymbol)
{
    // While signed out the new symbol is just kept, and the next startStream() reads it.
    if (std::exchange(m_rootSymbol, rootSymbol) == rootSymbol)
        return;
    Q_EMIT streamChanged();
    if (isSignedIn())
        spawn(restartStream());
}

Task<> TastytradeStore::handleConnectionLost()
{
    // One reconnect at a time: a loss reported while another is waiting or starting is dropped.
    if (m_reconnectInFlight || !isSignedIn())
        co_return;
    m_reconnectInFlight = true;
    setStreamerStatus(u"Connection lost · reconnecting…"_s);
    // The first reconnect goes at once. If one begins at uptime 10,000 ms, the next may begin at
    // 11,500, so a loss at 10,400 waits 1,100 ms. startStream() checks the sign-in again after the
    // wait.
    if (const Duration wait = m_nextReconnect - m_clock.uptime(); wait > 0ms)
        co_await m_clock.sleep(wait);
    m_nextReconnect = m_clock.uptime() + reconnectSpacing;
    co_await startStream();
    m_reconnectInFlight = false;
}

void TastytradeStore::setAuth(const AuthState& auth)
{
    if (std::exchange(m_auth, auth) != auth)
        Q_EMIT changed();
}

void TastytradeStore::fail(const QString& message)
{
    setAuth({.kind = AuthState::Kind::error, .message = message});
}

void TastytradeStore::setStreamerStatus(const QString& status)
{
    m_streamerStatus = status;
    Q_EMIT streamChanged();
}

void TastytradeStore::setStreamerError(const QString& error)
{
    const auto shown = error.isEmpty() ? std::nullopt : std::optional(error);
    if (std::exchange(m_streamerError, shown) != shown)
        Q_EMIT streamChanged();
}

} // namespace corvantine
