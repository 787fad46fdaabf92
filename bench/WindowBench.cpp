/*
 * Registers the view of the whole window for the shared open and tick runs.
 */
#include "PageBench.h"
#include "ui/shell/ContentView.h"

namespace corvantine {
namespace {

const bool windowAdded =
    PageBench::add("Window", [](const Stores& stores) { return std::make_unique<ContentView>(stores); });

} // namespace
} // namespace corvantine
