#pragma once

#include "broker/ChartBridge.h"
#include "broker/TastytradeAPI.h"
#include "broker/TastytradeStreamer.h"
#include "core/Keychain.h"

namespace corvantine {

/// The broker session. It owns the REST client that every other store uses, keeps the state that they check before
/// they call it, and drives the live stream of one futures contract. Nothing here throws: a failure ends up in auth()
/// or streamerError(). Of overlapping connects and sign-outs, the one that began last counts.
class TastytradeStore : public QObject
{
    Q_OBJECT

public:
    struct AuthState {
        enum class Kind { signedIn, error, signedOut, connecting };

        Kind kind = Kind::signedOut;
        /// While signed in: the account's name on screen.
        std::optional<QString> label;
        /// In the error state: what went wrong.
        QString message;

        bool operator==(const AuthState&) const = default;
    };

    /// Connects nothing by itself. `storage` tells where the stream's log goes.
    TastytradeStore(Clock& clock, HttpClient& http, Storage& storage, Keychain& keychain, const QUrl& baseUrl);

    TastytradeAPI& api() { return m_api; }
    const AuthState& auth() const { return m_auth; }
    bool isSignedIn() const { return m_auth.kind == AuthState::Kind::signedIn; }

    /// Proves the credentials, saves them if asked to, and starts the stream. Credentials that cannot be saved are an
    /// error.
    Task<> connect(QString clientSecret, QString refreshToken, bool saveCredentials);
    /// Connects with the stored credentials, if there are any.
    Task<> restoreSession();
    /// Ends the session and forgets every broker credential. If they cannot be removed from the disk, the session
    /// ends all the same, in the error state.
    void signOut();
    /// Stores the label (an empty one is removed) and, while signed in, shows it.
    void setLabel(const QString& label);

    /// Does nothing unless signed in.
    Task<> startStream();
    /// Drops the stream, clears the quote and the chart, and starts again.
    Task<> restartStream();

    /// The product code of the streamed future.
    const QString& rootSymbol() const { return m_rootSymbol; }
    void setRootSymbol(const QString& rootSymbol);
    const std::optional<FutureInstrument>& future() const { return m_future; }
    const std::optional<LiveQuote>& quote() const { return m_quote; }
    const QString& streamerStatus() const { return m_streamerStatus; }
    const std::optional<QString>& streamerError() const { return m_streamerError; }
    ChartBridge& chartBridge() { return m_chartBridge; }

Q_SIGNALS:
    /// auth() changed.
    void changed();
    /// Something about the stream changed. Apart from changed(), so that a tick refreshes no page.
    void streamChanged();

private:
    Task<> handleConnectionLost();
    void setAuth(const AuthState& auth);
    void fail(const QString& message);
    void setStreamerStatus(const QString& status);
    void setStreamerError(const QString& error);

    Clock& m_clock;
    Keychain& m_keychain;
    TastytradeAPI m_api;
    TastytradeStreamer m_streamer;
    ChartBridge m_chartBridge;

    AuthState m_auth;
    QString m_rootSymbol = u"MES"_s;
    std::optional<FutureInstrument> m_future;
    std::optional<LiveQuote> m_quote;
    QString m_streamerStatus;
    std::optional<QString> m_streamerError;

    CancelSource m_connecting;
    CancelSource m_streamStart;
    bool m_reconnectInFlight = false;
    /// The uptime before which no reconnect may start.
    Duration m_nextReconnect = 0ms;
};

} // namespace corvantine
