#include "sync/SyncManager.h"

#include "core/Text.h"
#include "core/Worker.h"
#include "platform/Words.h"
#include "sync/SyncCrypto.h"

#include <QFile>

namespace corvantine {
namespace {

Task<SyncCrypto::Keys> deriveOnWorker(const QString& password, const PreloginReply& keySettings)
{
    return computeOnWorker<SyncCrypto::Keys>(
        [=] { return SyncCrypto::deriveKeys(password, keySettings.kdfSalt, keySettings.iterations); });
}

} // namespace

SyncManager::SyncManager(Clock& clock, Storage& storage, Keychain& keychain, HttpClient& http, TradingGate& gate,
                         SyncEndpoint endpoint, const QString& deviceName)
    : m_clock(clock)
    , m_storage(storage)
    , m_gate(gate)
    , m_deviceName(deviceName.isEmpty() ? Words::computer : deviceName)
    , m_api(http, std::move(endpoint))
    , m_replica(storage, keychain, clock)
    , m_loop(clock)
    , m_wake(clock, [this] { handleWake(); })
{}

std::optional<QString> SyncManager::email() const
{
    return m_session ? std::optional(m_session->email) : std::nullopt;
}

std::optional<QString> SyncManager::lastError() const
{
    QStringList shown = standingNotices();
    if (m_failure)
        shown.append(*m_failure);
    else
        shown += m_replica.notices();
    return shown.isEmpty() ? std::nullopt : std::optional(shown.join(u'\n'));
}

QStringList SyncManager::standingNotices() const
{
    // Whatever else is said, and first.
    return m_replica.unmanagedNotices() + m_replica.setAsideNotices();
}

void SyncManager::dismissNotices(const QStringList& seen)
{
    // A file that cannot be written is said on screen by the storage, and the notice comes back at the next launch.
    std::ignore = m_replica.dismissNotices(seen);
    Q_EMIT changed();
}

void SyncManager::start()
{
    if (m_session)
        return;
    m_replica.loadNotices();
    m_replica.loadEdits();
    if (!standingNotices().isEmpty())
        Q_EMIT changed();
    if (QFile::exists(m_storage.path(handoverFileName)))
        m_resumeNotBefore = m_clock.uptime() + handoverWait;
    if (auto session = SyncSession::load(m_storage)) {
        m_replica.load();
        m_replica.recallLastSession(accountOf(*session));
        begin(std::move(*session));
    }
}

void SyncManager::noteEdit(const RecordEdit& edit)
{
    // Signed out, every change of the book is one that never reached the account, and a sign-in says so.
    if (m_session)
        m_replica.noteEdit(edit);
}

Task<Outcome> SyncManager::createAccount(QString email, QString password)
{
    return report([=, this] { return signUpAtServer(email, password); });
}

Task<Outcome> SyncManager::signIn(QString email, QString password)
{
    return report([=, this] { return logInAtServer(email, password); });
}

Task<Outcome> SyncManager::takeOver()
{
    return report([this] { return forceLease(); });
}

Task<> SyncManager::signOut()
{
    const std::optional<SyncSession> session = m_session;
    m_replica.removeFile();
    endSession();
    try {
        if (session)
            co_await m_api.logout(session->token);
    } catch (const Error&) {
        // The token is gone from this device either way.
    }
}

Task<Outcome> SyncManager::report(std::function<Task<>()> operation)
{
    if (m_isWorking)
        co_return Outcome::failure(u"Another account operation is still running."_s);
    m_isWorking = true;
    m_failure.reset();
    Q_EMIT changed();

    Outcome outcome = Outcome::success();
    try {
        co_await operation();
    } catch (const Error& error) {
        m_failure = error.message();
        outcome = Outcome::failure(error.message());
    }
    m_isWorking = false;
    Q_EMIT changed();
    co_return outcome;
}

/// The new account starts from this device's own files, so there is nothing to pause for or to back up.
Task<> SyncManager::signUpAtServer(QString email, QString password)
{
    const PreloginReply keySettings{.kdfSalt = SyncCrypto::randomHex(SyncCrypto::minSaltBytes),
                                    .iterations = SyncCrypto::minIterations};
    const SyncCrypto::Keys keys = co_await deriveOnWorker(password, keySettings);
    SyncSession session = draftSession(email, keys.enc);
    session.token = co_await m_api.signup(session, keys.authHex, keySettings);

    store(session);
    m_replica.forgetLastSession(accountOf(session));
    begin(session);
}

Task<> SyncManager::logInAtServer(QString email, QString password)
{
    const PreloginReply keySettings = co_await m_api.prelogin(email);
    const SyncCrypto::Keys keys = co_await deriveOnWorker(password, keySettings);
    SyncSession session = draftSession(email, keys.enc);
    session.token = co_await m_api.login(session, keys.authHex);

    m_replica.backUpLocalFiles().orThrow();
    store(session);
    m_replica.recallLastSession(accountOf(session));
    pause();
    begin(session);
}

Task<> SyncManager::forceLease()
{
    if (!m_session || m_isActive)
        co_return;
    const QString token = m_session->token;

    // The server may act on a request that is never answered, so the wait holds from now, whatever comes of it.
    m_storage.write(handoverFileName, {}).orThrow();
    m_resumeNotBefore = Duration::max();
    LeaseInfo lease;
    std::exception_ptr failure;
    try {
        lease = co_await m_api.forceLease(token);
    } catch (const Error&) {
        failure = std::current_exception();
    }
    m_resumeNotBefore = m_clock.uptime() + handoverWait;

    if (!m_session || m_session->token != token)
        co_return;
    if (failure)
        std::rethrow_exception(failure);
    if (!lease.held)
        throw Error(u"Could not take over. Try again."_s);
    m_wantsActive = true;
    setPhase(Phase::handover);
    startLoop();
}

SyncSession SyncManager::draftSession(const QString& email, const QByteArray& fileKey)
{
    return {.email = email,
            .encKeyHex = SyncCrypto::hex(fileKey),
            .deviceId = SyncSession::deviceIdentity(m_storage),
            .deviceName = m_deviceName};
}

/// Another server, or an account of the same email made again with a new key, never had what this one had. The key
/// is named by a short fingerprint, from which nothing of it can be learnt.
QString SyncManager::accountOf(const SyncSession& session) const
{
    return qformat("{} at {} · key {}", session.email, m_api.endpoint().baseURL().toString(),
                   SyncCrypto::sha256Hex("account " + session.fileKey()).left(16));
}

void SyncManager::store(const SyncSession& session)
{
    if (m_session)
        m_replica.keepLastSession(accountOf(*m_session));
    m_replica.clearFile().orThrow();
    session.save(m_storage).orThrow();
    m_replica.reset();
}

/// A session always begins inactive, so that it pulls the account's trading state before it may push its own.
void SyncManager::begin(SyncSession session)
{
    m_session = std::move(session);
    m_isActive = false;
    m_wantsActive = true;
    m_wake.start();
    setPhase(Phase::connecting);
    startLoop();
}

void SyncManager::endSession()
{
    m_loop.stop();
    m_wake.stop();
    SyncSession::clear(m_storage);
    if (m_session)
        m_replica.keepLastSession(accountOf(*m_session));
    m_session.reset();
    m_replica.reset();
    m_wantsActive = false;
    pause();
    setPhase(Phase::signedOut);
}

} // namespace corvantine
