#pragma once

#include "ui/kit/Pane.h"

namespace corvantine {

struct Stores;

/// The options desk: runs the agent team, and shows its transcript beside the trade ticket.
class OptionsCorvantineView : public Pane
{
    Q_OBJECT

public:
    explicit OptionsCorvantineView(const Stores& stores);
};

} // namespace corvantine
