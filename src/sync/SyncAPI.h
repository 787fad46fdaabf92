#pragma once

#include "core/HttpClient.h"
#include "core/Json.h"
#include "sync/SyncEndpoint.h"
#include "sync/SyncSession.h"

namespace corvantine {

/// The sync server answered, but not with a success.
class SyncError : public Error
{
public:
    SyncError(int status, const QString& code);
    int status() const { return m_status; }

private:
    int m_status;
};

struct LeaseInfo {
    /// The name of the device that holds the lease.
    std::optional<QString> deviceName;
    /// The asking device holds it.
    bool held = false;
    /// Its holder has fallen silent.
    bool stale = false;
};
BOOST_DESCRIBE_STRUCT(LeaseInfo, (), (deviceName, held, stale))

struct RemoteFile {
    QString name;
    qint64 version = 0;

    bool operator==(const RemoteFile&) const = default;
};
BOOST_DESCRIBE_STRUCT(RemoteFile, (), (name, version))

struct Manifest {
    QList<RemoteFile> files;
    LeaseInfo lease;

    /// Keeps only the synced names, each once with its highest version: a name goes into a path and a file name.
    static Manifest parse(const QByteArray& bytes);
    /// 0 for a file that the server does not hold.
    qint64 versionOf(const QString& name) const;
};
BOOST_DESCRIBE_STRUCT(Manifest, (), (files, lease))

struct PreloginReply {
    QString kdfSalt;
    qint64 iterations = 0;
};
BOOST_DESCRIBE_STRUCT(PreloginReply, (), (kdfSalt, iterations))

struct BlobReply {
    qint64 version = 0;
    QString blob;
};
BOOST_DESCRIBE_STRUCT(BlobReply, (), (version, blob))

/// The requests of the sync server. Each is sent once, and throws an Error when it fails.
class SyncAPI : public QObject
{
public:
    SyncAPI(HttpClient& http, SyncEndpoint endpoint);

    const SyncEndpoint& endpoint() const { return m_endpoint; }

    Task<PreloginReply> prelogin(const QString& email);
    /// These two present the e-mail and the device of a session that has no token yet, and give its token.
    Task<QString> signup(const SyncSession& session, const QString& authHex, const PreloginReply& keySettings);
    Task<QString> login(const SyncSession& session, const QString& authHex);
    Task<> logout(QString token);

    Task<LeaseInfo> heartbeat(const QString& token);
    Task<LeaseInfo> forceLease(const QString& token);

    Task<Manifest> manifest(const QString& token);
    Task<BlobReply> download(QString token, QString name);
    /// Takes long for a large file, and may run on any thread.
    static QByteArray uploadBody(qint64 baseVersion, const QString& blob);
    /// Gives the new version, or nothing when the server holds a newer one or the lease is another device's.
    Task<std::optional<qint64>> upload(QString token, QString name, QByteArray body);

private:
    struct Call {
        QByteArray method = "POST";
        QString path;
        std::optional<QByteArray> body;
        std::optional<QString> token;
    };

    Task<QByteArray> send(Call call);
    template <typename Reply>
    Task<Reply> request(Call call, Reply (*read)(const QByteArray&) = Json::decode<Reply>);

    HttpClient& m_http;
    SyncEndpoint m_endpoint;
};

} // namespace corvantine
