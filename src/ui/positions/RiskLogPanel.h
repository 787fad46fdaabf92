#pragma once

#include "ui/kit/Card.h"

namespace corvantine {

struct Stores;

/// The halts in force, and the latest refused trades and trade actions.
class RiskLogPanel : public DeskPanel
{
    Q_OBJECT

public:
    explicit RiskLogPanel(const Stores& stores);
};

} // namespace corvantine
