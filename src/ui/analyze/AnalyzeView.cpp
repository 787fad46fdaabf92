#include "ui/analyze/AnalyzeView.h"

namespace corvantine {

AnalyzeView::AnalyzeView(const Stores&) {}

} // namespace corvantine
