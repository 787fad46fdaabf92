#pragma once

#include "core/EnumText.h"

namespace corvantine {

/// The pages of the window, in the order of the sidebar. A page's text is its title there.
enum class DeskPage { overview, signals, scanner, orders, positions, risk, journal, settings };

constexpr auto enumTexts(DeskPage)
{
    return std::array{u"Overview", u"Signals", u"Scanner", u"Orders", u"Positions", u"Risk", u"Journal", u"Settings"};
}

} // namespace corvantine
