#pragma once

#include "ui/kit/Card.h"

namespace corvantine {

struct Stores;

/// A card with the paper account's equity over time. It keeps itself up to date.
class EquityChartView : public Card
{
    Q_OBJECT

public:
    explicit EquityChartView(const Stores& stores);
};

} // namespace corvantine
