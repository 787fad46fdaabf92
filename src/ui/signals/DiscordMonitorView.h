#pragma once

#include "ui/kit/Pane.h"

namespace corvantine {

struct Stores;

/// A tab of the Signals page.
class DiscordMonitorView : public Pane
{
    Q_OBJECT

public:
    explicit DiscordMonitorView(const Stores& stores);
};

} // namespace corvantine
