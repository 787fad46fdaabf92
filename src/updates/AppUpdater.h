#pragma once

#include "core/HttpClient.h"
#include "core/Poller.h"
#include "core/Storage.h"
#include "platform/BundleTools.h"
#include "updates/AppRelease.h"

#include <QCoreApplication>
#include <QDir>

namespace corvantine {

/// The self-updater. It checks the signed release feed at launch and every six hours and, when asked, downloads and
/// verifies a newer release. The installed application is changed only by a restart script, after this process ends.
class AppUpdater : public QObject
{
    Q_OBJECT

public:
    enum class Phase { idle, checking, available, downloading, installing, current, error };

    struct Setup {
        /// "https://" and the update host. While it or the key is empty, nothing is sent.
        QUrl server;
        /// The Ed25519 key that signs the feed, in Base64.
        QString publicKey;
        QString currentVersion = u"0.0.0"_s;
        /// The running application: see BundleTools::bundleOf(). A program that is no bundle can check, but not
        /// install.
        QString bundlePath;
        QString temporaryFolder = QDir::tempPath();
        BundleTools::Paths tools;
        /// The process whose end the restart script waits for.
        qint64 processId = QCoreApplication::applicationPid();
    };

    /// Starts nothing.
    AppUpdater(Clock& clock, const Storage& storage, HttpClient& http, Setup setup);

    Phase phase() const { return m_phase; }
    /// The last release that passed validation, newer or not.
    const std::optional<AppRelease>& release() const { return m_release; }
    const std::optional<QString>& error() const { return m_error; }
    const QString& currentVersion() const { return m_setup.currentVersion; }
    bool busy() const;
    bool hasUpdate() const;

    /// Raised once for each newer version, and by every install.
    bool showNotice() const { return m_showNotice; }
    void dismissNotice();

    /// Starts the checks, the first at once. A second call does nothing.
    void start();
    /// These two do nothing while busy(), and never throw: a failure lands in error().
    Task<> check();
    Task<> install();

Q_SIGNALS:
    void changed();
    /// The update is ready, and waits for the application to quit.
    void quitRequested();

private:
    Task<QByteArray> fetch(HttpRequest request, QString whenRefused, QString whenTooLarge);
    Task<AppRelease> fetchRelease();
    Task<> download(UpdateArtifact artifact, QString token, QString archivePath);
    Task<> unpackAndHandOver(QString archivePath, QString staging, QString version);
    void enter(Phase phase, std::optional<QString> error = {});

    const Storage& m_storage;
    HttpClient& m_http;
    Setup m_setup;
    BundleTools m_tools;
    Poller m_loop;

    Phase m_phase = Phase::idle;
    std::optional<AppRelease> m_release;
    std::optional<QString> m_error;
    bool m_showNotice = false;
    QString m_noticedVersion;
};

} // namespace corvantine
