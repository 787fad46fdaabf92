#pragma once

#include "core/Clock.h"
#include "desk/Stores.h"
#include "ui/shell/TabbedPage.h"

namespace corvantine {

/// The three sources of trade ideas, a tab each.
class SignalsPage : public TabbedPage
{
    Q_OBJECT

public:
    explicit SignalsPage(const Stores& stores);
};

} // namespace corvantine
