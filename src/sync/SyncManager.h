#pragma once

#include "core/Poller.h"
#include "platform/WakeWatcher.h"
#include "sync/SyncAPI.h"
#include "sync/SyncReplica.h"

namespace corvantine {

class TradingGate;

/// Account sync: the account operations, and the pass that every five seconds renews the device lease and moves the
/// sealed files. It is the only writer of the trading gate, which it opens only while this device holds the lease.
///
/// The composition root closes the gate when SyncSession::exists(), fills in the appliers and hooks, and calls start().
class SyncManager : public QObject
{
    Q_OBJECT

public:
    enum class Phase {
        /// Another device trades, or none does: see activeDevice().
        viewOnly,
        signedOut,
        /// Signed in, but the lease is not settled yet.
        connecting,
        active,
        /// A take-over was granted, and the other device's lease has yet to run out.
        handover,
        unreachable,
    };
    friend constexpr auto enumTexts(Phase)
    {
        return std::array{u"viewOnly", u"signedOut", u"connecting", u"active", u"handover", u"unreachable"};
    }

    /// Reads no file and sends nothing. An empty `deviceName` becomes the platform's word for a computer.
    SyncManager(Clock& clock, Storage& storage, Keychain& keychain, HttpClient& http, TradingGate& gate,
                SyncEndpoint endpoint, const QString& deviceName);

    /// By file name, the store's own apply operation.
    QHash<QString, SyncReplica::Applier> appliers;
    /// Runs after synced credentials were written.
    std::function<void()> onVaultApplied = [] {};
    /// Runs whenever sync closes the gate, be it closed already.
    std::function<void()> onPause = [] {};
    /// Runs whenever this device may trade again.
    std::function<void()> onResume = [] {};

    Phase phase() const { return m_phase; }
    /// While view only: the name of the device that trades, if one does.
    const std::optional<QString>& activeDevice() const { return m_activeDevice; }
    /// Present exactly while signed in.
    std::optional<QString> email() const;
    const std::optional<QDateTime>& lastSyncedAt() const { return m_lastSyncedAt; }
    /// The standing notices, then the latest failure or, without one, the notices about files that were refused.
    std::optional<QString> lastError() const;
    /// What stays on screen whatever passes, take-overs, sign-ins or relaunches come after, until the trader dismisses
    /// it: live positions that nothing manages now, and trading state that a download replaced before it reached the
    /// account.
    QStringList standingNotices() const;
    /// Those of the standing notices that tell of trading state set aside.
    const QStringList& setAsideNotices() const { return m_replica.setAsideNotices(); }
    /// Dismisses those that the trader saw: one that came since stays.
    void dismissNotices(const QStringList& seen);
    /// True while createAccount(), signIn() or takeOver() runs.
    bool isWorking() const { return m_isWorking; }
    /// Why sync can send nothing at all, if so.
    const std::optional<QString>& configurationProblem() const { return m_api.endpoint().problem(); }

    /// Takes up the standing notices of earlier runs, and resumes the stored session, if there is one.
    void start();
    /// The trader removed a position of the book or set how one is managed, or removed or rewrote an idea of the
    /// journal. While signed in, it is remembered until the account is seen to have it; a sign-in to that account whose
    /// copy lacks it says so, as of a change that may never have reached the account.
    void noteEdit(const RecordEdit& edit);

    /// These three never throw: a failure is their outcome, lands in lastError() and changes nothing else.
    Task<Outcome> createAccount(QString email, QString password);
    Task<Outcome> signIn(QString email, QString password);
    Task<Outcome> takeOver();
    /// Takes effect at once, and ends when the server has been told. The gate stays closed.
    Task<> signOut();

Q_SIGNALS:
    void changed();

private:
    // The account operations, in SyncManager.cpp.
    Task<Outcome> report(std::function<Task<>()> operation);
    Task<> signUpAtServer(QString email, QString password);
    Task<> logInAtServer(QString email, QString password);
    Task<> forceLease();
    SyncSession draftSession(const QString& email, const QByteArray& fileKey);
    QString accountOf(const SyncSession& session) const;
    void store(const SyncSession& session);
    void begin(SyncSession session);
    void endSession();

    // The pass, in SyncCycle.cpp.
    void startLoop();
    void handleWake();
    void ensureCurrent(const CancelToken& pass);
    Task<> cycle(CancelToken pass);
    Task<> renewLease(CancelToken pass);
    Task<> pull(Manifest manifest, CancelToken pass);
    Task<> push(Manifest manifest, CancelToken pass);
    void settleRole(const LeaseInfo& lease);
    void resumeTakeOver();
    void follow(const LeaseInfo& lease);
    void fail(const Error& error);
    void pause();
    void setPhase(Phase phase, std::optional<QString> activeDevice = {});

    /// The other device's gate closes by itself this long after it last asked for the lease...
    static constexpr Duration leaseDuration = 15s;
    /// ...so after this long it is safe to open ours.
    static constexpr Duration handoverWait = 20s;
    /// Exists from a take-over until trading starts here, so that a restart cannot cut the wait short.
    static inline const QString handoverFileName = u"sync-handover"_s;

    Clock& m_clock;
    Storage& m_storage;
    TradingGate& m_gate;
    QString m_deviceName;
    SyncAPI m_api;
    SyncReplica m_replica;
    Poller m_loop;
    WakeWatcher m_wake;

    Phase m_phase = Phase::signedOut;
    std::optional<QString> m_activeDevice;
    std::optional<QDateTime> m_lastSyncedAt;
    std::optional<QString> m_failure;
    bool m_isWorking = false;

    std::optional<SyncSession> m_session;
    /// This device asks for the lease on every pass.
    bool m_wantsActive = false;
    /// This device's trading state is the account's: it pushes it and pulls none.
    bool m_isActive = false;
    /// On the gate's clock, the uptime.
    Duration m_resumeNotBefore = Duration::min();
};

} // namespace corvantine
