#pragma once

#include "ui/kit/Pane.h"

namespace corvantine {

struct Stores;

/// The book's auto-trade log, newest first.
class AutoTradeLogView : public Pane
{
    Q_OBJECT

public:
    explicit AutoTradeLogView(const Stores& stores);
};

} // namespace corvantine
