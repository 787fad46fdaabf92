#pragma once

#include "standins/StandInServer.h"

#include <QHash>

namespace corvantine {

/// The sync server, in memory. Anyone may sign up. An account has one lease, which goes to whoever asks once its holder
/// has been silent for 20 s, and at once to whoever forces it. Signing out does not free it: the device may still be
/// waiting out another's.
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

    /// A token as a sign-in would give, sparing the slow key derivation. Makes the account if need be.
    QString issueToken(const QString& email, const QString& deviceId, const QString& deviceName);
    void revoke(const QString& token) { m_devices.remove(token); }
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
        QString authKey;
        QMap<QString, File> files;
        std::optional<Device> holder;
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

    /// By e-mail.
    QHash<QString, Account> m_accounts;
    /// By token.
    QHash<QString, Device> m_devices;
};

} // namespace corvantine
