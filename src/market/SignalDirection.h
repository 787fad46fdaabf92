#pragma once

#include "core/EnumText.h"

namespace corvantine {

/// The direction of a signal, or the kind of an option. A contract is never `none`.
enum class SignalDirection { call, put, none };

constexpr auto enumTexts(SignalDirection)
{
    return std::array{u"CALL", u"PUT", u"NONE"};
}

} // namespace corvantine
