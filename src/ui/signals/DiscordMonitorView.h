#pragma once

#include "ui/kit/Kit.h"

namespace corvantine {

struct Stores;

/// Sets up and watches the Discord monitor, and decides whether its buys are paper, dry runs or real orders.
class DiscordMonitorView : public Pane
{
    Q_OBJECT

public:
    explicit DiscordMonitorView(const Stores& stores);

private:
    Pane* header();
    Pane* gateLogSection();
    Pane* liveLogSection();
    Pane* footer();

    const Stores& m_stores;
};

} // namespace corvantine
