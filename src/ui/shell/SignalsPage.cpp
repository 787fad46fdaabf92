#include "ui/shell/SignalsPage.h"

#include "ui/research/OptionsCorvantineView.h"
#include "ui/signals/DiscordMonitorView.h"
#include "ui/signals/GenerateSignalView.h"

namespace corvantine {

SignalsPage::SignalsPage(const Stores& stores)
    : TabbedPage(u"Signals"_s, u"Discord alert monitor, scanner signals and the multi-agent desk"_s,
                 {{u"Discord alerts"_s, [&stores] { return new DiscordMonitorView(stores); }},
                  {u"Scanner signals"_s, [&stores] { return new GenerateSignalView(stores); }},
                  {u"Agent team"_s, [&stores] { return new OptionsCorvantineView(stores); }}})
{}

} // namespace corvantine
