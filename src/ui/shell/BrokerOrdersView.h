#pragma once

#include "ui/kit/Pane.h"

namespace corvantine {

class Clock;
class LiveOrderExecutor;

/// The orders and dry runs that went to the broker, oldest first. It only mirrors the executor's log.
class BrokerOrdersView : public Pane
{
    Q_OBJECT

public:
    BrokerOrdersView(LiveOrderExecutor& executor, const Clock& clock);
};

} // namespace corvantine
