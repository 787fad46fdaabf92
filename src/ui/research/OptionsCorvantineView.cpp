#include "ui/research/OptionsCorvantineView.h"

namespace corvantine {

OptionsCorvantineView::OptionsCorvantineView(const Stores&) {}

} // namespace corvantine
