#include "ui/positions/PositionsRiskPage.h"

namespace corvantine {

PositionsRiskPage::PositionsRiskPage(const Stores&) {}

} // namespace corvantine
