/*
 * Turns the theme's constants into the palette, inks and fonts that Qt works with.
 * Theme::install() puts them to use for the whole application, with TextStyle::font() building
 * each QFont and deskPalette() the colours. A Tone becomes an Ink through inkOf(), which the
 * converting constructor calls.
 */
#include "ui/kit/Theme.h"

#include "ui/kit/DeskStyle.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>

namespace corvantine {

namespace {

QPalette deskPalette()
{
    QPalette palette(Theme::raised, Theme::page);
    // setColor() without a group sets the role for every group, so the Disabled colour has to come
    // second or it would be overwritten.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText}) {
        palette.setColor(role, Theme::text);
        palette.setColor(QPalette::Disabled, role, Theme::muted);
    }
    palette.setColor(QPalette::Base, Theme::deep);
    palette.setColor(QPalette::AlternateBase, Theme::card);
    palette.setColor(QPalette::ToolTipBase, Theme::raised);
    palette.setColor(QPalette::PlaceholderText, Theme::muted);
    palette.setColor(QPalette::Highlight, Theme::accent);
    palette.setColor(QPalette::HighlightedText, Theme::white());
    palette.setColor(QPalette::Link, Theme::accent);
    return palette;
}

Ink inkOf(Tone tone)
{
    // Having no default lets a compiler warn when a new Tone lacks a case. Tone::text, like a
    // value outside the enum, ends at the return below.
    switch (tone) {
    case Tone::text: break;
    case Tone::secondary: return Theme::secondary;
    case Tone::muted: return Theme::muted;
    case Tone::accent: return Theme::accent;
    case Tone::positive: return Theme::positive;
    case Tone::negative: return Theme::negative;
    case Tone::warning: return Theme::warning;
    case Tone::info: return Theme::info;
    }
    return Theme::text;
}

} // namespace

Ink::Ink(Tone tone)
    : Ink(inkOf(tone))
{}

// Scales the opacity the ink already has: one at 0.5, faded by 0.5, ends near 0.25.
Ink Ink::faded(double opacity) const
{
    Ink result = *this;
    result.setAlphaF(static_cast<float>(alphaF() * opacity));
    return result;
}

QFont TextStyle::font() const
{
    QFont result;
    result.setFamilies({isMono ? u"JetBrains Mono"_s : u"Inter"_s});
    // The hint guides Qt's choice of a substitute when the named family is not installed.
    result.setStyleHint(isMono ? QFont::Monospace : QFont::SansSerif, QFont::NoSubpixelAntialias);
    // Unhinted, a text has the same width on every screen.
    result.setHintingPreference(QFont::PreferVerticalHinting);
    result.setPixelSize(size);
    result.setWeight(weight);
    result.setItalic(isItalic);
    result.setStrikeOut(isStruck);
    if (tracking != 0)
        result.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return result;
}

void Theme::install()
{
    QApplication::setStyle(new DeskStyle);
    QApplication::setPalette(deskPalette());
    QApplication::setFont(Font::body.font());
    QToolTip::setPalette(deskPalette());
    QToolTip::setFont(Font::caption.font());
}

} // namespace corvantine
