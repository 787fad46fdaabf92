#pragma once

#include "analysis/TickerAnalysis.h"
#include "ui/kit/Layout.h"

namespace corvantine {

/// The cards of an analysis that never change: its contract, checks, scorecard, sizing and methodology.
LayoutItem analysisCards(const TickerAnalysis& analysis);

} // namespace corvantine
