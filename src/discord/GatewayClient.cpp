/*
 * Runs one login to Discord's gateway as a state machine: open() leads to connecting, a hello
 * frame to identifying, and the READY event to ready, from when on messages are passed to the
 * owner as signals. A failure ends in one of two ways: reconnectLater() sets a timer that calls
 * open() again, while halt() blocks open() until clearHalt(). Both paths go through
 * dropConnection(), which resets what belonged to the old connection before enter() changes the
 * state.
 */
#include "discord/GatewayClient.h"

#include "core/Text.h"
#include "discord/GatewayFrame.h"

#include <QSysInfo>

#include <algorithm>

namespace corvantine {
namespace {

using GatewayOpcode = GatewayFrame::Opcode;

constexpr Duration firstReconnectDelay = 5s;
constexpr Duration longestReconnectDelay = 300s;
constexpr Duration gatewayLoginTimeout = 60s;
constexpr int goingAway = 1001;

// Up to `most` reconnects may fall within `window`; one more is too many.
struct ReconnectLimit {
    Duration window;
    qsizetype most;
};
/// Discord resets the token of a client that logs in too often. The longest window comes last.
constexpr std::array reconnectLimits{ReconnectLimit{10min, 6}, ReconnectLimit{24h, 100}};

constexpr int authenticationFailed = 4004;

/// The close codes after which the same login would only be refused again.
bool isFinalCloseCode(int code)
{
    // So 4009 still leads to a reconnect, while 4010 halts.
    return code == authenticationFailed || (code >= 4010 && code <= 4014);
}

QJsonObject outgoingFrame(GatewayOpcode opcode, const QJsonValue& data)
{
    return {{u"op"_s, static_cast<int>(opcode)}, {u"d"_s, data}};
}

QJsonObject identifyFrame(const GatewayClient::Login& login)
{
    const QJsonObject properties{
        {u"os"_s, QSysInfo::kernelType()}, {u"browser"_s, u"Corvantine"_s}, {u"device"_s, u"Corvantine"_s}};
    QJsonObject data{{u"token"_s, login.token}, {u"properties"_s, properties}};
    // Without intents the key is left out, rather than sent as null.
    if (login.intents)
        data.insert(u"intents", *login.intents);
    return outgoingFrame(GatewayOpcode::identify, data);
}

} // namespace

GatewayClient::GatewayClient(Clock& clock, QUrl url, LoginSource login)
    : m_clock(clock)
    , m_url(std::move(url))
    , m_loginSource(std::move(login))
    , m_socket(clock)
    , m_heartbeat(clock)
    , m_loginTimeout(clock)
    , m_reconnect(clock)
    , m_reconnectDelay(firstReconnectDelay)
{
    connect(&m_socket, &WebSocket::received, this, &GatewayClient::onFrame);
    connect(&m_socket, &WebSocket::lost, this, &GatewayClient::onLost);
}

void GatewayClient::open()
{
    // A pending reconnect counts as down, so open() may overtake it and connect at once.
    if (m_halted || !isDown())
        return;
    // Stopped before the login is asked for, so that no reconnect stays pending when the source
    // gives nothing.
    m_reconnect.stop();
    const std::optional<Login> login = m_loginSource();
    if (!login)
        return;

    m_login = *login;
    // One timeout covers the whole way from opening the socket to READY. A hello alone does not
    // stop it.
    m_loginTimeout.start(gatewayLoginTimeout, [this] { reconnectLater(u"Discord did not answer the login."_s); });
    m_socket.open(m_url);
    enter(State::connecting);
}

void GatewayClient::close()
{
    // This comes before the state change, because dropConnection() looks at the old state to
    // decide on interrupted().
    dropConnection();
    enter(State::disconnected);
}

void GatewayClient::fail(const QString& reason)
{
    dropConnection();
    m_lastError = reason;
    enter(State::error);
}

void GatewayClient::restoreHalt()
{
    m_halted = true;
    m_lastError = u"Halted earlier. Switch it off and on to connect again."_s;
}

void GatewayClient::clearHalt()
{
    if (!std::exchange(m_halted, false))
        return;
    // The counters go along with the halt. With seven recent reconnects still listed, the first
    // lost connection afterwards would halt the client again.
    m_reconnectDelay = firstReconnectDelay;
    m_reconnects.clear();
    m_lastError.reset();
    Q_EMIT haltedChanged();
    Q_EMIT changed();
}

void GatewayClient::onFrame(const QByteArray& bytes)
{
    const auto frame = GatewayFrame::parse(bytes);
    if (!frame)
        return;
    // A frame without a sequence leaves the last one standing, since heartbeats report the latest
    // that was received.
    if (frame->sequence)
        m_sequence = frame->sequence;

    switch (frame->opcode) {
    case GatewayOpcode::hello: return onHello(*frame);
    case GatewayOpcode::dispatch: return onDispatch(*frame);
    // Answered at once and without setting m_awaitingAck, so this extra heartbeat is not mistaken
    // for an unanswered beat.
    case GatewayOpcode::heartbeat: return sendHeartbeat();
    case GatewayOpcode::heartbeatAck: m_awaitingAck = false; return;
    case GatewayOpcode::reconnect: return reconnectLater(u"Discord asked for a new connection."_s);
    case GatewayOpcode::invalidSession: return reconnectLater(u"Discord ended the session."_s);
    default: return;
    }
}

void GatewayClient::onHello(const GatewayFrame& hello)
{
    // After the first hello the state is identifying, so a second one on the same connection
    // cannot log in again.
    if (m_state != State::connecting)
        return;
    m_heartbeat.repeat(hello.heartbeatInterval(), [this] { beat(); });
    m_socket.send(identifyFrame(m_login));
    enter(State::identifying);
}

void GatewayClient::onDispatch(const GatewayFrame& frame)
{
    if (frame.event == u"READY" && m_state == State::identifying) {
        m_loginTimeout.stop();
        // Only READY resets the delay. A connection that opens but is lost before that keeps
        // doubling it.
        m_reconnectDelay = firstReconnectDelay;
        m_lastError.reset();
        enter(State::ready);
        Q_EMIT becameReady(frame.data);
    } else if (frame.event == u"MESSAGE_CREATE" && m_state == State::ready) {
        if (const auto message = DiscordMessage::fromJson(frame.data))
            Q_EMIT messageCreated(*message);
    }
}

// The reason text ends up in lastError(), so the login token is replaced in it first.
void GatewayClient::onLost(int code, const QString& reason)
{
    if (code == authenticationFailed)
        halt(qformat("Discord refused the token (close code {}).", code));
    else if (isFinalCloseCode(code))
        halt(qformat("Discord refused the connection (close code {}).", code));
    else
        reconnectLater(QString(reason).replace(m_login.token, u"…"_s));
}

// Runs once per heartbeat interval. If the flag is still set, the previous beat went a whole
// interval without an acknowledgement, and the connection is given up even though the socket may
// still be open.
void GatewayClient::beat()
{
    if (std::exchange(m_awaitingAck, true))
        reconnectLater(u"Discord stopped answering."_s);
    else
        sendHeartbeat();
}

void GatewayClient::sendHeartbeat()
{
    m_socket.send(outgoingFrame(GatewayOpcode::heartbeat, m_sequence ? QJsonValue(*m_sequence) : QJsonValue()));
}

void GatewayClient::reconnectLater(const QString& reason)
{
    if (countReconnect())
        return halt(u"Too many reconnects."_s);

    dropConnection();
    // Must follow dropConnection(), which would stop this timer.
    m_reconnect.start(m_reconnectDelay, [this] { open(); });
    // The waits run 5, 10, 20, 40, 80 and 160 s, then stay at 300 s.
    m_reconnectDelay = std::min(2 * m_reconnectDelay, longestReconnectDelay);
    m_lastError = reason;
    enter(State::error);
}

bool GatewayClient::countReconnect()
{
    const Duration now = m_clock.uptime();
    // What is older than the longest window cannot count towards either limit. Taking that window
    // from back() relies on the order of reconnectLimits.
    m_reconnects.removeIf([now](Duration at) { return now - at >= reconnectLimits.back().window; });
    m_reconnects.append(now);
    // The list already holds the present reconnect, so with a limit of 6 the count of 7 is the
    // first to be refused.
    return std::any_of(reconnectLimits.begin(), reconnectLimits.end(), [&](const ReconnectLimit& limit) {
        const auto isWithin = [&](Duration at) { return now - at < limit.window; };
        return std::count_if(m_reconnects.cbegin(), m_reconnects.cend(), isWithin) > limit.most;
    });
}

void GatewayClient::halt(const QString& reason)
{
    // Set before the signals go out, so that a slot that calls open() on one of them is turned
    // away.
    m_halted = true;
    Q_EMIT haltedChanged();
    fail(reason + u" Halted: switch it off and on to connect again."_s);
}

void GatewayClient::dropConnection()
{
    m_reconnect.stop();
    m_heartbeat.stop();
    m_loginTimeout.stop();
    m_socket.close(goingAway);
    // The next connection is a new session: an old sequence must not appear in its heartbeats, and
    // a leftover flag would make its first beat give it up.
    m_sequence.reset();
    m_awaitingAck = false;
    // The state is still the old one here, so closing or failing while already down does not
    // report a second interruption.
    if (!isDown())
        Q_EMIT interrupted();
}

// Signals even when the state stays the same, because lastError() may have changed, as when one
// failure follows another.
void GatewayClient::enter(State state)
{
    m_state = state;
    Q_EMIT changed();
}

} // namespace corvantine
