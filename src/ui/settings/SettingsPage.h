#pragma once

#include "core/Clock.h"
#include "desk/Stores.h"
#include "ui/kit/Pane.h"

namespace corvantine {

/// Everything that is configured outside the trading pages: sync, updates, the broker and the scanner.
class SettingsPage : public Pane
{
    Q_OBJECT

public:
    /// `leave` is what the scanner form's "Done" does.
    SettingsPage(const Stores& stores, const Action& leave);
};

} // namespace corvantine
