/*
 * Maps the state of notifications, the Discord gateway and the recap to a short text with a tone.
 * Each function works from its argument alone and keeps no state. Only the recap line builds on
 * another function here, the one that words a time of day.
 */
#include "desk/AlertStatus.h"

#include "core/Text.h"

namespace corvantine::AlertStatus {

TonedText authorization(Notifier::Authorization status)
{
    using enum Notifier::Authorization;
    switch (status) {
    case notDetermined: return {u"NOT ASKED"_s, Tone::warning};
    case denied: return {u"DENIED"_s, Tone::negative};
    case authorized: return {u"GRANTED"_s, Tone::positive};
    case provisional: return {u"PROVISIONAL"_s, Tone::secondary};
    case ephemeral: return {u"EPHEMERAL"_s, Tone::secondary};
    }
    return {u"UNKNOWN"_s, Tone::muted};
}

TonedText configuration(bool configured)
{
    return configured ? TonedText{u"Configured"_s, Tone::secondary} : TonedText{u"Not set"_s, Tone::warning};
}

TonedText gateway(GatewayClient::State state)
{
    // Indexed by the numeric value of the state, so the tones must follow the order of the enum.
    // The assertion below catches a changed count, but not a changed order.
    constexpr std::array tones{Tone::muted, Tone::warning, Tone::warning, Tone::positive, Tone::negative};
    static_assert(tones.size() == allCases<GatewayClient::State>().size());
    return {toText(state), tones.at(static_cast<size_t>(state))};
}

bool wasDelivered(const QString& result)
{
    // Compares the start of the text, case included, so rewording the result where it is produced
    // would make deliveries read as failures.
    return result.startsWith(u"Sent OK");
}

QString minutesETLabel(int minutes)
{
    constexpr int noon = 12 * 60;
    // Hour 0 of either half-day is written as 12: 0 minutes gives "12:00 AM" and 720 gives "12:00
    // PM". Meant for 0 to 1439.
    const int hour = minutes / 60 % 12;
    return qformat("{}:{:02} {} ET", hour == 0 ? 12 : hour, minutes % 60, minutes < noon ? "AM" : "PM");
}

TonedText recapSchedule(const SummaryReporter::Values& recap)
{
    using enum SummaryReporter::Cadence;
    if (recap.cadence == off)
        return {toText(off), Tone::muted};
    return {u"next: "_s + minutesETLabel(recap.fireMinutesET) + (recap.cadence == weekly ? u" · Fri"_s : u" daily"_s),
            Tone::positive};
}

} // namespace corvantine::AlertStatus
