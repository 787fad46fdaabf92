#include "ui/signals/GenerateSignalView.h"

namespace corvantine {

GenerateSignalView::GenerateSignalView(const Stores&) {}

} // namespace corvantine
