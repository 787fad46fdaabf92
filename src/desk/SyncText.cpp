/*
 * Words the phase of account sync, and whether the gate allows trading, as a banner with an
 * optional button and as a short status. Both look at the gate as well as the phase, because an
 * active device can still be barred from trading. The sign-in form is checked apart from that,
 * once for whether it may be sent and once for what to tell the user while typing.
 */
#include "desk/SyncText.h"

#include "core/Text.h"

namespace corvantine {

namespace {

// The message in passwordProblem spells this number out, so the two must change together.
constexpr qsizetype shortestNewPassword = 12;

} // namespace

std::optional<SyncText::Pause> SyncText::pause(SyncManager::Phase phase, const std::optional<QString>& activeDevice,
                                               bool allowsTrading)
{
    using Phase = SyncManager::Phase;
    // The phases that return here show their banner whatever the gate says. Signed out and active
    // leave it to the gate.
    switch (phase) {
    case Phase::connecting: return Pause{{u"Connecting to your account. Trading is paused."_s, Tone::info}, {}};
    case Phase::handover: return Pause{{u"Taking over. Trading starts here in about 20 seconds."_s, Tone::info}, {}};
    case Phase::unreachable:
        return Pause{{u"Cannot reach the sync server. Trading is paused until it responds."_s, Tone::negative}, {}};
    case Phase::viewOnly:
        // A known device is named and can be taken over from. Without one there is nobody to
        // displace, so the button's title differs.
        if (activeDevice)
            return Pause{{qformat("View only. Trading runs on {}.", *activeDevice), Tone::warning}, u"Take over"_s};
        return Pause{{u"View only. No device is trading."_s, Tone::warning}, u"Trade here"_s};
    case Phase::signedOut:
    case Phase::active: break;
    }
    // This also covers a device that is signed out of sync but allowed to trade, which gets no
    // banner.
    if (allowsTrading)
        return std::nullopt;
    // A lease that lapsed while this device waited on the server shuts the gate before any pass can say so.
    if (phase == Phase::active)
        return Pause{{u"Waiting for the sync server. Trading is paused."_s, Tone::warning}, {}};
    return Pause{
        {u"Signed out of sync. Trading is paused, exits included. Sign in again in Settings."_s, Tone::negative}, {}};
}

TonedText SyncText::status(SyncManager::Phase phase, bool allowsTrading)
{
    using Phase = SyncManager::Phase;
    if (phase == Phase::active && !allowsTrading)
        phase = Phase::unreachable;
    switch (phase) {
    case Phase::viewOnly: return {u"View only"_s, Tone::warning};
    case Phase::connecting: return {u"Connecting"_s, Tone::warning};
    case Phase::active: return {u"Trading here"_s, Tone::positive};
    case Phase::handover: return {u"Taking over"_s, Tone::warning};
    case Phase::unreachable: return {u"Offline"_s, Tone::negative};
    case Phase::signedOut: break;
    }
    return {u"Signed out"_s, Tone::negative};
}

bool SyncForm::isValid() const
{
    if (!email.contains(u'@') || password.isEmpty())
        return false;
    // The length and the confirmation matter only for a new account. Signing in accepts any
    // password that is not empty, so a shorter existing one still works.
    return !creating || (characterCount(password) >= shortestNewPassword && password == confirm);
}

QString SyncForm::passwordProblem() const
{
    // Empty fields raise no complaint, so an untouched form stays quiet, and the length is
    // reported before a mismatch. An empty answer does not make the form valid: a missing
    // confirmation passes here, but isValid refuses it for a new account.
    if (!password.isEmpty() && characterCount(password) < shortestNewPassword)
        return u"Password is too short. At least 12 characters are required."_s;
    if (!confirm.isEmpty() && confirm != password)
        return u"The passwords do not match."_s;
    return {};
}

} // namespace corvantine
