#pragma once

#include "core/Storage.h"

namespace corvantine {

/// Who is signed in to sync on this device, so that a restart needs no password. Like the credentials, the token and
/// the file key in it are protected by the file's 0600 mode.
struct SyncSession {
    static inline const QString fileName = u"sync-session.json"_s;
    static inline const QString deviceIdFileName = u"sync-device-id"_s;

    QString email;
    QString token;
    QString encKeyHex;
    QString deviceId;
    QString deviceName;

    bool operator==(const SyncSession&) const = default;

    /// True even for a file that cannot be read: such a device may share its portfolio, so it must start paused.
    static bool exists(const Storage& storage);
    /// Nothing when the file is missing or unusable. It stays where it is.
    static std::optional<SyncSession> load(const Storage& storage);
    static void clear(const Storage& storage);
    Outcome save(Storage& storage) const;

    QByteArray fileKey() const;

    /// The identifier under which the server keeps this device's lease, made on first use.
    static QString deviceIdentity(Storage& storage);
};
BOOST_DESCRIBE_STRUCT(SyncSession, (), (email, token, encKeyHex, deviceId, deviceName))

} // namespace corvantine
