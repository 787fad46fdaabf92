#pragma once

#include "ui/kit/Pane.h"

namespace corvantine {

struct Stores;

/// The "Positions / Risk" page: the portfolio at a glance, or the table in which its positions are managed.
class PositionsRiskPage : public Pane
{
    Q_OBJECT

public:
    explicit PositionsRiskPage(const Stores& stores);
};

} // namespace corvantine
