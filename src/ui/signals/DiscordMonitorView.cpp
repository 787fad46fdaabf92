#include "ui/signals/DiscordMonitorView.h"

namespace corvantine {

DiscordMonitorView::DiscordMonitorView(const Stores&) {}

} // namespace corvantine
