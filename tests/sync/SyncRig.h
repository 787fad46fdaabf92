/*
 * Gives the sync tests a shared fixture of one server and two devices on the same manual clock.
 */
#pragma once

#include "SyncDevice.h"

namespace corvantine {

/// Two devices, both signed out, and their server.
struct SyncRig : testing::Test, Rig {
    using Phase = SyncManager::Phase;
    using Reply = StandInServer::Reply;

    static inline const QString bookName = PaperPositions::fileName;
    static inline const QString conflicts = u"sync-conflict-"_s;
    static inline const QString signInBackups = u"pre-sync-backup-"_s;
    const QString& email = SyncDevice::email;
    const QString& password = SyncDevice::password;

    // Declared before the devices, which keep a pointer to it: it is built first and destroyed
    // last.
    StandInSyncServer server{clock};
    SyncDevice desk{clock, server, u"Desk"_s};
    SyncDevice laptop{clock, server, u"Laptop"_s};

    /// The desk trades and the laptop follows.
    void joinBoth()
    {
        // The desk starts first and has a second to get the free lease; the laptop then finds it
        // held and only follows.
        desk.restartSignedIn();
        clock.advance(1s);
        laptop.restartSignedIn();
    }

    static QString errorOf(const SyncDevice& device) { return device->sync.lastError().value_or(QString()); }
};

} // namespace corvantine
