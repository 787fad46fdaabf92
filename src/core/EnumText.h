#pragma once

#include "core/Literals.h"

#include <array>
#include <optional>

namespace corvantine {

/// An enumeration whose cases have texts. Declare them beside it, in the order of the cases:
///
///     constexpr auto enumTexts(Side) { return std::array{u"BUY", u"SELL"}; }
///
/// (as a `friend` for an enumeration inside a class). The text is also the case's JSON form.
template <typename E>
concept TextEnum = std::is_enum_v<E> && requires(E value) { enumTexts(value); };

template <TextEnum E>
QString toText(E value)
{
    return QString::fromUtf16(enumTexts(value).at(static_cast<size_t>(value)));
}

template <TextEnum E>
constexpr auto allCases()
{
    std::array<E, enumTexts(E{}).size()> cases{};
    for (size_t index = 0; index < cases.size(); ++index)
        cases[index] = static_cast<E>(index);
    return cases;
}

/// Matches exactly, letter case included.
template <TextEnum E>
std::optional<E> fromText(QStringView text)
{
    for (const E value : allCases<E>()) {
        if (text == QStringView(enumTexts(value)[static_cast<size_t>(value)]))
            return value;
    }
    return std::nullopt;
}

} // namespace corvantine
