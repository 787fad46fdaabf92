/*
 * Keeps a sync session as one JSON file in storage, and the device's id in a file of its own,
 * which clear() leaves in place.
 */
#include "sync/SyncSession.h"

#include "core/Text.h"
#include "sync/SyncCrypto.h"

#include <QFile>

namespace corvantine {

bool SyncSession::exists(const Storage& storage)
{
    return QFile::exists(storage.path(fileName));
}

std::optional<SyncSession> SyncSession::load(const Storage& storage)
{
    auto session = Json::tryDecode<SyncSession>(storage.read(fileName).value_or(QByteArray()));
    // A key of the wrong length makes the whole session count as absent, though exists() still
    // finds its file.
    if (session && session->fileKey().size() != SyncCrypto::keyBytes)
        return std::nullopt;
    return session;
}

void SyncSession::clear(const Storage& storage)
{
    QFile::remove(storage.path(fileName));
}

Outcome SyncSession::save(Storage& storage) const
{
    return storage.save(fileName, *this);
}

QByteArray SyncSession::fileKey() const
{
    return SyncCrypto::bytesFromHex(encKeyHex).value_or(QByteArray());
}

QString SyncSession::deviceIdentity(Storage& storage)
{
    QString id = decodeUtf8(storage.read(deviceIdFileName).value_or(QByteArray())).value_or(QString()).trimmed();
    // A missing, blank or non-UTF-8 file all end up here as empty text.
    if (id.isEmpty()) {
        id = uuidText(QUuid::createUuid());
        // If this write fails, the id still serves this call, but the next one creates another.
        std::ignore = storage.write(deviceIdFileName, id.toUtf8());
    }
    return id;
}

} // namespace corvantine
