/*
 * Puts the monitor's state, its switch and its buying mode in one card. The controls write only to
 * the monitor's preferences, and the watcher sets them from the monitor again, so a preference
 * changed elsewhere shows here as well.
 */
#include "ui/overview/BotStatusControl.h"

#include "desk/OverviewFigures.h"
#include "ui/kit/Kit.h"

namespace corvantine {

BotStatusControl::BotStatusControl(DiscordMonitor& monitor)
    : Card({.radius = 10, .padding = {14, 0}})
{
    auto* status = new DotLabel(Font::bodyStrong, 8);
    auto* enabled = new Switch({}, [&monitor](bool on) { monitor.set(&MonitorPrefs::enabled, on); });
    auto* mode = new Picker<bool>(
        u"Bot mode"_s, {{false, u"Monitor only"_s}, {true, u"Auto-buy"_s}},
        [&monitor](bool buys) { monitor.set(&MonitorPrefs::autoBuyEnabled, buys); }, 130);
    setContent(Row{{.spacing = 12},
                   new Label(u"Bot Status"_s, Font::body, Theme::secondary),
                   status,
                   withName(u"Bot on"_s, enabled),
                   mode});
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedHeight(42);

    // The widget pointers are captured by copy because they are locals of this constructor; the
    // monitor is captured by reference and must outlive the card.
    watch({&monitor}, [=, &monitor] {
        const TonedText state = OverviewFigures::botStatus(monitor.halted(), monitor.enabled(), monitor.state());
        status->set(state.text, state.tone, state.tone);
        enabled->setChecked(monitor.enabled());
        mode->setValue(monitor.autoBuyEnabled());
    });
}

} // namespace corvantine
