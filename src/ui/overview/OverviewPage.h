#pragma once

#include "desk/DeskPage.h"
#include "ui/kit/Pane.h"

namespace corvantine {

struct Stores;

/// The landing page: the signal feed, with the chart and the order ticket of its selected signal, beside the state of
/// the account and the market.
class OverviewPage : public Pane
{
    Q_OBJECT

public:
    /// `goTo` moves the desk to another page.
    OverviewPage(const Stores& stores, std::function<void(DeskPage)> goTo);
};

} // namespace corvantine
