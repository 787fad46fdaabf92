/*
 * Lets the user choose how often and at what time a recap is sent, and send one at once. The tabs
 * and the time picker write into the SummaryReporter's values, and one watch on the reporter
 * brings the schedule text, both controls and the last send status back in line with it.
 */
#include "ui/dashboard/RecapCard.h"

#include "desk/AlertStatus.h"
#include "discord/SummaryReporter.h"
#include "platform/Words.h"

namespace corvantine {
namespace {

using Cadence = SummaryReporter::Cadence;

PillTabs<Cadence>* cadenceTabs(SummaryReporter& summary)
{
    PillTabs<Cadence>::Options options;
    for (const Cadence cadence : allCases<Cadence>())
        options.append({cadence, toText(cadence)});
    auto* tabs = new PillTabs<Cadence>(
        options, [&summary](Cadence cadence) { summary.set(&SummaryReporter::Values::cadence, cadence); },
        PillStrip::compact);
    // Both wrappers hand back the tabs with their own type, which the constructor needs to call
    // setValue().
    return withName(u"Cadence"_s,
                    withTip(u"OFF = no automatic recap. DAILY = once per ET day. WEEKLY = Fridays only."_s, tabs));
}

Picker<int>* fireTimePicker(SummaryReporter& summary)
{
    // Minutes after midnight, Eastern time: 945 is 15 × 60 + 45, so 15:45, and 1200 is 20:00. No
    // other time can be picked here.
    constexpr std::array fireMinutes{945, 960, 975, 990, 1020, 1080, 1200};
    Picker<int>::Options options;
    for (const int minutes : fireMinutes)
        options.append({minutes, AlertStatus::minutesETLabel(minutes)});
    return new Picker<int>(
        u"Time"_s, options, [&summary](int minutes) { summary.set(&SummaryReporter::Values::fireMinutesET, minutes); },
        110);
}

} // namespace

RecapCard::RecapCard(SummaryReporter& summary)
    : DashboardCard(Icon::log, u"Recap push"_s, Theme::deep)
{
    auto* schedule = new Label({}, Font::meta);
    auto* cadence = cadenceTabs(summary);
    auto* time = fireTimePicker(summary);
    // The button ignores whatever sendNow() returns. The outcome reaches the card through
    // lastSendStatus(), which the watch reads when the reporter changes.
    auto* send = withTip(u"Push a recap immediately, regardless of cadence. Useful for testing the wires."_s,
                         new TintedButton(
                             u"Send Now"_s, [&summary] { summary.sendNow(); }, Icon::send, Theme::accent));
    auto* status = new Paragraph({}, Font::meta, Theme::muted);
    const QString note = u"Sends via Discord webhook (Notifications must allow .summary) + %1 notification banner."_s;

    setContent(schedule, Column{Row{{.spacing = 12},
                                    cadence,
                                    Row{new Label(u"Fire at"_s, Font::meta.medium(), Theme::muted), time},
                                    Spacer{},
                                    send},
                                Row{grow(status),
                                    new Label(note.arg(Words::system), Font::meta, Theme::muted, {.elide = true})}});

    watch({&summary}, [=, &summary] {
        schedule->set(AlertStatus::recapSchedule(summary.values()));
        cadence->setValue(summary.values().cadence);
        time->setValue(summary.values().fireMinutesET);
        status->setText(summary.lastSendStatus().value_or(u"No recap sent yet."_s));
    });
}

} // namespace corvantine
