/*
 * Runs the updater as a chain of coroutines whose state is the phase, the error and the last
 * validated release. check() fetches the feed, has it validated and keeps the release; install()
 * then downloads that release into a new staging folder, verifies it step by step and hands it to
 * the restart script. The helpers report trouble by throwing, and check() and install() turn that
 * into Phase::error. Phase changes go through enter(), which also tells the observers.
 */
#include "updates/AppUpdater.h"

#include "core/PrivateFiles.h"
#include "core/Text.h"
#include "core/Worker.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncSession.h"
#include "updates/UpdateValidation.h"

#include <QFileInfo>

namespace corvantine {
namespace {

using UpdateValidation::Failure;

constexpr Duration updateCheckInterval = 6h;
constexpr Duration feedTimeout = 15s;
constexpr Duration downloadTimeout = 180s;
const QString bundleIdentifier = u"com.corvantine.app"_s;
const QString unverifiedText = u"Update verification failed. Nothing was installed."_s;

/// Hashes what it reads back, so that the file that was verified is the file that is unpacked.
void storeVerifiedArchive(const QByteArray& bytes, const UpdateArtifact& artifact, const QString& path)
{
    // The reply limit in download() deals with a body that is too long; this also catches one that
    // is too short.
    if (bytes.size() != artifact.size)
        throw Failure(unverifiedText);
    PrivateFiles::write(path, bytes).orThrow();
    // A file that cannot be read back is hashed as empty bytes, so it ends in the same failure as
    // a wrong hash.
    if (SyncCrypto::sha256Hex(PrivateFiles::read(path).value_or(QByteArray())) != artifact.sha256)
        throw Failure(unverifiedText);
}

} // namespace

// m_tools reads m_setup.tools, not the moved-from parameter. That needs m_setup to stay declared
// before m_tools in the class.
AppUpdater::AppUpdater(Clock& clock, const Storage& storage, HttpClient& http, Setup setup)
    : m_storage(storage)
    , m_http(http)
    , m_setup(std::move(setup))
    , m_tools(clock, m_setup.tools)
    , m_loop(clock)
{}

bool AppUpdater::busy() const
{
    return m_phase == Phase::checking || m_phase == Phase::downloading || m_phase == Phase::installing;
}

// Does not look at the phase. After a failed check or install, a release found earlier still
// counts and can be installed.
bool AppUpdater::hasUpdate() const
{
    return m_release && UpdateValidation::isNewer(m_release->version, m_setup.currentVersion);
}

void AppUpdater::dismissNotice()
{
    m_showNotice = false;
    Q_EMIT changed();
}

void AppUpdater::start()
{
    if (!m_loop.isRunning())
        m_loop.start(updateCheckInterval, [this](const CancelToken&) { return check(); });
}

Task<> AppUpdater::check()
{
    // Nothing is awaited between this test and enter(), so two calls cannot both get past it.
    if (busy())
        co_return;
    enter(Phase::checking);
    try {
        // Assigned only once the new release has passed validation. When the fetch throws, the
        // earlier release stays.
        m_release = co_await fetchRelease();
    } catch (const Error& error) {
        co_return enter(Phase::error, error.message());
    }
    // The exchange stores the new version and gives the one noticed before. The first check that
    // finds 1.3.0 compares "" with it and raises the notice; six hours later 1.3.0 equals 1.3.0,
    // so a dismissed notice stays down.
    if (hasUpdate() && std::exchange(m_noticedVersion, m_release->version) != m_release->version)
        m_showNotice = true;
    enter(hasUpdate() ? Phase::available : Phase::current);
}

Task<> AppUpdater::install()
{
    if (busy() || !hasUpdate())
        co_return;
    if (!m_setup.bundlePath.endsWith(u".app")) {
        co_return enter(Phase::error, u"This copy of Corvantine is not a macOS app bundle, so it cannot update itself. "
                                      "Install the new version by hand."_s);
    }
    // Looked up before anything is created, so there is no staging folder to remove when nobody is
    // signed in.
    const auto session = SyncSession::load(m_storage);
    if (!session)
        co_return enter(Phase::error, u"Sign in to Account sync before downloading this private update."_s);

    m_showNotice = true;
    enter(Phase::downloading);
    // The new UUID gives each attempt its own folder, so leftovers of an earlier one cannot mix
    // with it.
    const QString staging = qformat("{}/corvantine-update-{}", m_setup.temporaryFolder, uuidText(QUuid::createUuid()));
    const QString archivePath = staging + u"/update.zip"_s;
    try {
        co_await download(m_release->macos, session->token, archivePath);
        co_await unpackAndHandOver(archivePath, staging, m_release->version);
    } catch (const Error& error) {
        // Not awaited, so the error shows at once. The lambda holds its own copy of the path
        // because this coroutine may end first.
        spawn(runOnWorker([staging] { QDir(staging).removeRecursively(); }));
        co_return enter(Phase::error, error.message());
    }
    // The staging folder stays in place here: the script still has to take the new bundle from it
    // after the application has quit.
    enter(Phase::installing);
    Q_EMIT quitRequested();
}

Task<QByteArray> AppUpdater::fetch(HttpRequest request, QString whenRefused, QString whenTooLarge)
{
    try {
        const HttpResponse response = co_await m_http.send(request);
        if (response.status != 200)
            throw Failure(whenRefused);
        co_return response.body;
    } catch (const NetworkError& error) {
        // Too large gets the caller's wording; other network errors go on unchanged.
        if (error.kind() == NetworkError::Kind::tooLarge)
            throw Failure(whenTooLarge);
        throw;
    }
}

Task<AppRelease> AppUpdater::fetchRelease()
{
    if (!isSecureUrl(m_setup.server) || m_setup.publicKey.isEmpty())
        throw Failure(u"Updates are not configured in this build."_s);
    const HttpRequest request{.url = m_setup.server.resolved(QUrl(u"/trades/updates/feed.json"_s)),
                              .headers = {{"Cache-Control", "no-cache"}},
                              .timeout = feedTimeout,
                              .maxReplyBytes = UpdateValidation::maxFeedBytes};
    const QByteArray feed =
        co_await fetch(request, u"Update check unavailable. Try again later."_s, UpdateValidation::tooLargeText);
    // Just the decoding errors are reworded. A Failure already carries text for the user and
    // passes through.
    try {
        co_return UpdateValidation::release(feed, m_setup.publicKey, m_setup.server);
    } catch (const Json::CodingError& error) {
        throw Failure(qformat("The update feed could not be read: {}.", error.message()));
    }
}

Task<> AppUpdater::download(UpdateArtifact artifact, QString token, QString archivePath)
{
    // The URL comes from a validated release, which ties it to the update server; that is why the
    // token may be attached.
    const HttpRequest request{.url = QUrl(artifact.url),
                              .headers = {{"Authorization", "Bearer " + token.toUtf8()}},
                              .timeout = downloadTimeout,
                              .maxReplyBytes = artifact.size};
    const QByteArray bytes =
        co_await fetch(request, u"Sign in to Account sync again, then retry the update."_s, unverifiedText);
    // Writing and hashing a large archive would hold up the calling thread, so a worker does it,
    // on copies of the values.
    co_await runOnWorker([=] { storeVerifiedArchive(bytes, artifact, archivePath); });
}

Task<> AppUpdater::unpackAndHandOver(QString archivePath, QString staging, QString version)
{
    const QString staged = staging + u"/Corvantine.app"_s;
    const bool unpacked = co_await m_tools.unpack(archivePath, staging);
    // The version inside the bundle must equal the one in the feed. An archive of 1.2.0 offered as
    // 1.3.0 is refused here.
    if (!unpacked || BundleTools::readInfo(staged) != BundleTools::Info{bundleIdentifier, version})
        throw Failure(u"Downloaded app bundle is invalid."_s);
    if (!co_await m_tools.verifySignature(staged))
        throw Failure(u"Downloaded app signature is invalid."_s);
    // Replacing a bundle changes the entries of the folder around it. For
    // "/Applications/Corvantine.app" it is "/Applications" that must be writable.
    if (!QFileInfo(QFileInfo(m_setup.bundlePath).absolutePath()).isWritable())
        throw Failure(u"Move Corvantine to a writable folder before updating."_s);
    // Comes last, so a bundle that fails any check above never reaches the script.
    m_tools.replaceAfterExit(staging + u"/install.sh"_s, m_setup.bundlePath, staged, m_setup.processId);
}

// Callers that pass no error clear the previous one, so error() belongs to the current phase.
void AppUpdater::enter(Phase phase, std::optional<QString> error)
{
    m_phase = phase;
    m_error = std::move(error);
    Q_EMIT changed();
}

} // namespace corvantine
