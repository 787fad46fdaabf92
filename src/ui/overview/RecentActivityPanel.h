#pragma once

#include "ui/kit/Card.h"

namespace corvantine {

struct Stores;

/// The latest trades, alerts, refusals and orders in one list.
class RecentActivityPanel : public DeskPanel
{
public:
    RecentActivityPanel(const Stores& stores, Action viewJournal);
};

} // namespace corvantine
