#pragma once

#include "core/EnumText.h"
#include "core/WebSocket.h"
#include "discord/DiscordMessage.h"

namespace corvantine {

struct GatewayFrame;

/// A read-only connection to Discord's gateway, for the bot and the monitor alike.
///
/// Once opened it keeps itself up: it reconnects after 5 s, doubling to 300 s, and halts when Discord refuses it for
/// good or a reconnect would be the 7th in 10 minutes or the 101st in 24 hours. Every connection is a new session, so
/// what was posted in a gap is never delivered.
class GatewayClient : public QObject
{
    Q_OBJECT

public:
    enum class State { disconnected, connecting, identifying, ready, error };
    friend constexpr auto enumTexts(State)
    {
        return std::array{u"DISCONNECTED", u"CONNECTING", u"IDENTIFYING", u"READY", u"ERROR"};
    }

    struct Login {
        /// Without "Bot " in front.
        QString token;
        /// What a bot asks to be told. An account has none.
        std::optional<int> intents;
    };
    /// Asked before every attempt, reconnects included. Giving nothing (the trading gate has closed, say) leaves the
    /// client as it is, without a connection, until the next open(). It may call fail() to say why.
    using LoginSource = std::function<std::optional<Login>()>;

    GatewayClient(Clock& clock, QUrl url, LoginSource login);

    State state() const { return m_state; }
    /// Disconnected or in error; a reconnect may be pending.
    bool isDown() const { return m_state == State::disconnected || m_state == State::error; }
    /// Why the latest connection ended. Cleared when the next is ready.
    const std::optional<QString>& lastError() const { return m_lastError; }
    bool isReconnectPending() const { return m_reconnect.isActive(); }
    bool halted() const { return m_halted; }

    /// Connects now, unless halted or not down.
    void open();
    /// Closes with code 1001, and cancels the heartbeat and a pending reconnect. A halt stays.
    void close();
    /// As close(), but ends in the error state with this text.
    void fail(const QString& reason);

    /// Takes over a halt that the owner had saved, without a signal.
    void restoreHalt();
    /// Lifts a halt together with its reconnect counters and lastError(). Does nothing unless halted.
    void clearHalt();

Q_SIGNALS:
    /// state(), lastError() or halted() changed.
    void changed();
    /// Comes before changed(); the owner saves on it.
    void haltedChanged();
    /// Discord accepted the login. `session` is the data of its READY event.
    void becameReady(const QJsonObject& session);
    /// A connection or an attempt ended, from either side: messages may be missed from here on.
    void interrupted();
    /// A MESSAGE_CREATE event.
    void messageCreated(const corvantine::DiscordMessage& message);

private:
    void onFrame(const QByteArray& bytes);
    void onHello(const GatewayFrame& hello);
    void onDispatch(const GatewayFrame& frame);
    void onLost(int code, const QString& reason);
    void beat();
    void sendHeartbeat();

    void reconnectLater(const QString& reason);
    /// Counts one more reconnect, and says whether that is one too many.
    bool countReconnect();
    void halt(const QString& reason);
    void dropConnection();
    void enter(State state);

    Clock& m_clock;
    QUrl m_url;
    LoginSource m_loginSource;
    Login m_login;

    State m_state = State::disconnected;
    std::optional<QString> m_lastError;
    bool m_halted = false;

    WebSocket m_socket;
    std::optional<qint64> m_sequence;
    bool m_awaitingAck = false;
    Timer m_heartbeat;
    Timer m_loginTimeout;

    Timer m_reconnect;
    Duration m_reconnectDelay;
    /// The uptime of each reconnect of the last 24 hours.
    QList<Duration> m_reconnects;
};

} // namespace corvantine
