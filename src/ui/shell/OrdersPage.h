#pragma once

#include "core/Clock.h"
#include "desk/Stores.h"
#include "ui/shell/TabbedPage.h"

namespace corvantine {

/// What was sent to the broker, and what the desk did on paper by itself.
class OrdersPage : public TabbedPage
{
    Q_OBJECT

public:
    explicit OrdersPage(const Stores& stores);
};

} // namespace corvantine
