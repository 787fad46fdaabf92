#pragma once

#include "ui/kit/Pane.h"

namespace corvantine {

struct Stores;

/// The "Risk" page: one scrolling column of cards on the paper account, its limits, its alerts and its exports.
class PaperDashboardView : public Pane
{
    Q_OBJECT

public:
    explicit PaperDashboardView(const Stores& stores);
};

} // namespace corvantine
