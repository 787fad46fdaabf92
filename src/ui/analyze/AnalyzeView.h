#pragma once

#include "ui/kit/Pane.h"

namespace corvantine {

struct Stores;

/// The page that analyzes one ticker, and saves or paper-buys the result.
class AnalyzeView : public Pane
{
    Q_OBJECT

public:
    explicit AnalyzeView(const Stores& stores);
};

} // namespace corvantine
