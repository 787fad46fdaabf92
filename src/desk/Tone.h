#pragma once

#include <QString>

namespace corvantine {

/// What a colour means. Figures and wording name a tone, and the theme gives it its colour.
enum class Tone { text, secondary, muted, accent, positive, negative, warning, info };

/// A text and the tone to show it in.
struct TonedText {
    QString text;
    Tone tone = Tone::text;

    bool operator==(const TonedText&) const = default;
};

/// Positive above zero, negative below it, and `otherwise` for the rest.
constexpr Tone signTone(double value, Tone otherwise = Tone::secondary)
{
    if (value > 0)
        return Tone::positive;
    return value < 0 ? Tone::negative : otherwise;
}

} // namespace corvantine
