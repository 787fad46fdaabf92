#pragma once

#include "standins/StandInSyncServer.h"

#include <openssl/types.h>

namespace corvantine {

/// The update server. It signs its feed with a key made for the occasion, and gives downloads only to devices that are
/// signed in at the sync server. It begins with a release 1.0.0 whose archive is no archive.
class StandInUpdateServer : public StandInServer
{
public:
    StandInUpdateServer(Clock& clock, const StandInSyncServer& accounts);

    /// In Base64.
    QString publicKey() const;

    void publish(const QString& version, const QString& notes, const QByteArray& archive = "No application inside.");
    /// The published release record.
    const QJsonObject& release() const { return m_release; }
    /// A feed that carries any payload under a good signature.
    QByteArray signedFeed(const QByteArray& payload) const;

protected:
    Reply handle(const Request& request) override;

private:
    const StandInSyncServer& m_accounts;
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> m_key;
    QJsonObject m_release;
    QByteArray m_archive;
};

} // namespace corvantine
