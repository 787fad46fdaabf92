#include "PageBench.h"
#include "ui/overview/OverviewPage.h"

namespace corvantine {
namespace {

const bool overviewAdded = PageBench::add(
    "Overview", [](const Stores& stores) { return std::make_unique<OverviewPage>(stores, [](DeskPage) {}); });

} // namespace
} // namespace corvantine
