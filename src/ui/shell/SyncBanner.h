#pragma once

#include "core/Task.h"
#include "ui/kit/Pane.h"

namespace corvantine {

class SyncManager;
class TradingGate;

/// Says why trading is paused on this device, and offers to take it over. While the device trades it has no height.
class SyncBanner : public Pane
{
    Q_OBJECT

public:
    SyncBanner(SyncManager& sync, const TradingGate& gate);

private:
    void confirmTakeOver();
    Task<> takeOver();

    SyncManager& m_sync;
};

} // namespace corvantine
