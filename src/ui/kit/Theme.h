#pragma once

#include "core/Literals.h"
#include "desk/Tone.h"

#include <QColor>
#include <QFont>

namespace corvantine {

/// A colour, given as a Theme constant or as a Tone. Transparent unless given.
struct Ink : QColor {
    constexpr Ink()
        : QColor(0, 0, 0, 0)
    {}
    constexpr Ink(const QColor& color)
        : QColor(color)
    {}
    Ink(Tone tone);

    /// The same colour at a part of its opacity.
    Ink faded(double opacity) const;
};

/// A font, described by value: `Font::caption.semibold()`, `Font::mono(11)`. Sizes are logical pixels.
struct TextStyle {
    int size = 13;
    QFont::Weight weight = QFont::Normal;
    bool isMono = false;
    bool isTabular = false;
    bool isItalic = false;
    bool isStruck = false;
    double tracking = 0;

    template <typename T>
    constexpr TextStyle with(T TextStyle::*field, T value) const
    {
        TextStyle changed = *this;
        changed.*field = value;
        return changed;
    }

    constexpr TextStyle medium() const { return with(&TextStyle::weight, QFont::Medium); }
    constexpr TextStyle semibold() const { return with(&TextStyle::weight, QFont::DemiBold); }
    constexpr TextStyle bold() const { return with(&TextStyle::weight, QFont::Bold); }
    constexpr TextStyle mono() const { return with(&TextStyle::isMono, true); }
    /// Digits of equal width, so that a ticking figure stands still.
    constexpr TextStyle tabular() const { return with(&TextStyle::isTabular, true); }
    constexpr TextStyle italic() const { return with(&TextStyle::isItalic, true); }
    constexpr TextStyle struck(bool on = true) const { return with(&TextStyle::isStruck, on); }
    constexpr TextStyle tracked(double extra) const { return with(&TextStyle::tracking, extra); }
    constexpr TextStyle sized(int pixels) const { return with(&TextStyle::size, pixels); }

    QFont font() const;
    auto operator<=>(const TextStyle&) const = default;
};

/// The desk's one palette and type scale. It is dark whatever the system's appearance.
namespace Theme {

constexpr Ink white(double opacity = 1)
{
    return QColor(255, 255, 255, static_cast<int>(opacity * 2550 + 5) / 10);
}

constexpr Ink black(double opacity = 1)
{
    return QColor(0, 0, 0, static_cast<int>(opacity * 2550 + 5) / 10);
}

constexpr Ink clear;
constexpr Ink deep = QColor(10, 16, 28);
constexpr Ink page = QColor(12, 19, 34);
constexpr Ink card = QColor(17, 26, 44);
constexpr Ink raised = QColor(24, 35, 58);
constexpr Ink hairline = white(0.08);
constexpr Ink hairlineStrong = white(0.12);
constexpr Ink text = QColor(232, 236, 244);
constexpr Ink secondary = QColor(154, 165, 184);
constexpr Ink muted = QColor(110, 122, 144);
constexpr Ink accent = QColor(47, 123, 246);
constexpr Ink positive = QColor(43, 213, 118);
constexpr Ink negative = QColor(240, 82, 90);
constexpr Ink warning = QColor(245, 165, 36);
constexpr Ink info = QColor(139, 124, 246);
/// A sunken surface, and a faintly lifted one.
constexpr Ink well = black(0.3);
constexpr Ink wash = white(0.04);

namespace Font {

constexpr TextStyle system(int size)
{
    return {size};
}

constexpr TextStyle mono(int size)
{
    return system(size).mono();
}

constexpr TextStyle meta = system(11);
constexpr TextStyle caption = system(12);
constexpr TextStyle label = system(12).medium();
constexpr TextStyle body = system(13);
constexpr TextStyle bodyStrong = system(13).medium();
constexpr TextStyle title = system(15).medium();
constexpr TextStyle pageTitle = system(20).medium();
constexpr TextStyle display = system(28).medium();

} // namespace Font

/// Gives the application its style, palette, font and plain-text tooltips. Call it once, before the first widget.
void install();

} // namespace Theme

namespace Font = Theme::Font;

} // namespace corvantine
