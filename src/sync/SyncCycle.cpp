#include "core/Worker.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncFiles.h"
#include "sync/SyncManager.h"
#include "trading/TradingGate.h"

#include <QFile>

namespace corvantine {
namespace {

constexpr Duration syncPassInterval = 5s;
constexpr int tokenRevoked = 401;

// A long book is megabytes, and may travel on every pass: too much for the thread that runs the window and the exits.

Task<SyncReplica::Download> openOnWorker(const QString& name, const BlobReply& reply, const QByteArray& key)
{
    return computeOnWorker<SyncReplica::Download>(
        [=] { return SyncReplica::Download::of(name, reply.version, SyncCrypto::open(reply.blob, name, key)); });
}

Task<QByteArray> sealOnWorker(const SyncReplica::Change& change, qint64 baseVersion, const QByteArray& key)
{
    return computeOnWorker<QByteArray>(
        [=] { return SyncAPI::uploadBody(baseVersion, SyncCrypto::seal(change.plaintext, change.name, key)); });
}

} // namespace

/// Runs a pass at once. One that is still under way is overtaken: it ends at its next ensureCurrent().
void SyncManager::startLoop()
{
    m_loop.start(syncPassInterval, [this](CancelToken pass) { return cycle(std::move(pass)); });
}

void SyncManager::handleWake()
{
    if (m_isActive) {
        pause();
        setPhase(Phase::connecting);
    }
    startLoop();
}

/// Follows every wait of a pass. A pass that is current has a session, and it is the one that the pass began with.
void SyncManager::ensureCurrent(const CancelToken& pass)
{
    m_wake.check();
    pass.throwIfCancelled();
}

Task<> SyncManager::cycle(CancelToken pass)
{
    try {
        ensureCurrent(pass);
        if (m_wantsActive)
            co_await renewLease(pass);

        const Manifest manifest = co_await m_api.manifest(m_session->token);
        ensureCurrent(pass);
        if (!manifest.lease.held)
            follow(manifest.lease);
        else if (!m_wantsActive && QFile::exists(m_storage.path(handoverFileName))) {
            resumeTakeOver();
            co_return;
        }

        co_await pull(manifest, pass);
        settleRole(manifest.lease);
        co_await push(manifest, pass);
        m_lastSyncedAt = m_clock.now();
        m_failure.reset();
        Q_EMIT changed();
    } catch (const Error& error) {
        ensureCurrent(pass);
        fail(error);
    }
}

Task<> SyncManager::renewLease(CancelToken pass)
{
    // The server cannot have granted the lease before it was asked.
    const Duration askedAt = m_clock.uptime();
    const LeaseInfo lease = co_await m_api.heartbeat(m_session->token);
    ensureCurrent(pass);
    if (!lease.held) {
        follow(lease);
        co_return;
    }

    // While the lease had lapsed another device may have traded. This pass then pulls, and activates afresh.
    if (m_isActive && !m_gate.allowsTrading()) {
        m_isActive = false;
        m_gate.setForcedPause(true);
    }
    m_gate.setLeaseDeadline(askedAt + leaseDuration);
}

Task<> SyncManager::pull(Manifest manifest, CancelToken pass)
{
    for (const auto& [name, version] : manifest.files) {
        if (version <= m_replica.knownVersion(name) || (m_isActive && SyncFiles::state.contains(name)))
            continue;
        const BlobReply reply = co_await m_api.download(m_session->token, name);
        ensureCurrent(pass);
        const SyncReplica::Download download = co_await openOnWorker(name, reply, m_session->fileKey());
        ensureCurrent(pass);
        m_replica.apply(download, {appliers, onVaultApplied});
    }
}

Task<> SyncManager::push(Manifest manifest, CancelToken pass)
{
    QStringList names = SyncFiles::settings + QStringList{SyncFiles::vault};
    if (m_isActive)
        names += SyncFiles::state;

    const QList<SyncReplica::Change> changes = co_await m_replica.changesOf(names);
    ensureCurrent(pass);
    for (const SyncReplica::Change& change : changes) {
        const QString& name = change.name;
        // The active device is the one writer of trading state, so its copy wins over whatever the server holds.
        const qint64 base = SyncFiles::state.contains(name) ? manifest.versionOf(name) : m_replica.knownVersion(name);
        const QByteArray body = co_await sealOnWorker(change, base, m_session->fileKey());
        ensureCurrent(pass);
        m_replica.noteSending(name, change.hash, base);
        const auto version = co_await m_api.upload(m_session->token, name, body);
        ensureCurrent(pass);
        m_replica.noteAnswer(change, version);
    }
}

/// With the account's files pulled, a device that holds the lease may trade.
void SyncManager::settleRole(const LeaseInfo& lease)
{
    if (!m_wantsActive)
        return setPhase(Phase::viewOnly, lease.stale ? std::nullopt : lease.deviceName);
    if (m_isActive || m_clock.uptime() < m_resumeNotBefore)
        return;
    QFile::remove(m_storage.path(handoverFileName));
    m_isActive = true;
    m_gate.setForcedPause(false);
    setPhase(Phase::active);
    onResume();
}

/// A take-over whose answer was lost may have moved the lease all the same. Then the other device has stopped, and
/// unless this one goes on, nobody trades. A fresh pass asks for the lease first. The server may have moved the lease
/// at any time before this pass's manifest, even after this device gave up waiting, so the wait runs from now.
void SyncManager::resumeTakeOver()
{
    m_resumeNotBefore = std::max(m_resumeNotBefore, m_clock.uptime() + handoverWait);
    m_wantsActive = true;
    setPhase(Phase::handover);
    startLoop();
}

void SyncManager::follow(const LeaseInfo& lease)
{
    m_wantsActive = false;
    pause();
    setPhase(Phase::viewOnly, lease.stale ? std::nullopt : lease.deviceName);
}

void SyncManager::fail(const Error& error)
{
    const auto* refusal = dynamic_cast<const SyncError*>(&error);
    if (refusal && refusal->status() == tokenRevoked) {
        m_failure = u"Signed out by the server. Sign in again."_s;
        return endSession();
    }
    m_failure = error.message();
    pause();
    setPhase(Phase::unreachable);
}

void SyncManager::pause()
{
    m_isActive = false;
    m_gate.setForcedPause(true);
    onPause();
}

void SyncManager::setPhase(Phase phase, std::optional<QString> activeDevice)
{
    m_phase = phase;
    m_activeDevice = std::move(activeDevice);
    Q_EMIT changed();
}

} // namespace corvantine
