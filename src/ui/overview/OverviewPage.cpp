#include "ui/overview/OverviewPage.h"

namespace corvantine {

OverviewPage::OverviewPage(const Stores&, std::function<void(DeskPage)>) {}

} // namespace corvantine
