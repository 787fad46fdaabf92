#pragma once

#include "desk/Tone.h"
#include "sync/SyncManager.h"

namespace corvantine {

/// How the window words the state of account sync.
namespace SyncText {

/// Why this device does not trade.
struct Pause {
    TonedText message;
    /// The title of the take-over button, where there is one.
    QString action;
};

/// Nothing while this device trades.
std::optional<Pause> pause(SyncManager::Phase phase, const std::optional<QString>& activeDevice, bool allowsTrading);

/// While the lease has lapsed an active device says it is offline, as it cannot trade.
TonedText status(SyncManager::Phase phase, bool allowsTrading);

} // namespace SyncText

/// What has been typed into the sign-in form.
struct SyncForm {
    QString email;
    QString password;
    QString confirm;
    bool creating = false;

    bool isValid() const;
    /// What is wrong with a new password so far; empty when nothing is.
    QString passwordProblem() const;
};

} // namespace corvantine
