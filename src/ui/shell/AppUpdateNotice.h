#pragma once

#include "ui/kit/Card.h"

namespace corvantine {

class AppUpdater;

/// The floating card that announces a newer release. It shows and hides itself.
class AppUpdateNotice : public Card
{
    Q_OBJECT

public:
    /// `over` is the pane that it floats over, which keeps it up to date even while it is hidden.
    AppUpdateNotice(AppUpdater& updater, Pane& over);
};

} // namespace corvantine
