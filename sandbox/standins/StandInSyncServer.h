#pragma once

#include "standins/StandInServer.h"

#include <QHash>

namespace corvantine {

/// The sync server, as docs/sync.md says one must be. Anyone may sign up. An account has one lease, which a heartbeat
/// gets only 20 s after the last one that was granted to another device, and a forced request gets at once. Signing out
/// does not free it: the device that held it may trade until its own deadline.
///
/// It keeps all in memory, unless it is told to keep it in a folder.
class StandInSyncServer : public StandInServer
{
public:
    struct File {
        qint64 version = 0;
        QString blob;
    };

    using StandInServer::StandInServer;

    /// What the client is given; url() lacks the service's path.
    QUrl baseUrl() const;

    /// From now on keeps the accounts, the signed-in devices, the leases and the files in a file in `folder`, and takes
    /// up what that file holds already, so that a desk started again finds its session valid. A lease read from the
    /// file counts as granted now. Throws when the file is there but cannot be read.
    void keepIn(const QString& folder);

    /// A token as a sign-in would give, sparing the slow key derivation. Makes the account if need be.
    QString issueToken(const QString& email, const QString& deviceId, const QString& deviceName);
    void revoke(const QString& token);
    /// Whether the request's bearer token is that of a signed-in device.
    bool authorizes(const Request& request) const;

    File file(const QString& email, const QString& name) const { return m_accounts.value(email).files.value(name); }
    /// Stores the next version of a file, as another device's upload would.
    qint64 putFile(const QString& email, const QString& name, const QString& blob);

protected:
    Reply handle(const Request& request) override;

private:
    struct Device {
        QString email;
        QString id;
        QString name;
    };

    struct Account {
        QString kdfSalt;
        qint64 iterations = 0;
        QString authKeyHash;
        QMap<QString, File> files;
        std::optional<Device> holder;
        /// When the lease was last granted, to whichever device, on the uptime clock.
        Duration lastHeard{};

        bool isHeldBy(const Device& device) const { return holder && holder->id == device.id; }
    };

    Reply signup(const QJsonObject& body);
    Reply prelogin(const QJsonObject& body) const;
    Reply login(const QJsonObject& body);
    Reply lease(const Device& device, bool force);
    Reply manifest(const Device& device) const;
    Reply download(const Device& device, const QString& name) const;
    Reply upload(const Device& device, const QString& name, const QJsonObject& body);
    bool isStale(const Account& account) const;
    QJsonObject leaseRecord(const Device& device) const;
    void load(const QByteArray& bytes);
    void save() const;

    /// By e-mail.
    QHash<QString, Account> m_accounts;
    /// By token.
    QHash<QString, Device> m_devices;
    /// Empty while all is kept in memory.
    QString m_fileName;
};

} // namespace corvantine
