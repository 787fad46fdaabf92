/*
 * Draws rounded surfaces in the fill and outline of a style, and builds a titled panel, a message
 * banner and a folding section out of them and of panes. The panel's rows and column are put in
 * place by its constructor and filled later by its setters. The banner recolours itself through
 * the card and ties its visibility to whether it has text.
 */
#include "ui/kit/Card.h"

#include "ui/kit/Paint.h"

namespace corvantine {

Card::Card(const CardStyle& style)
    : m_style(style)
{
    setContentsMargins(style.padding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

Card::Card(const CardStyle& style, const LayoutItem& content)
    : Card(style)
{
    setContent(content);
}

void Card::setColors(const Ink& fill, const Ink& outline)
{
    if (m_style.fill == fill && m_style.outline == outline)
        return;
    m_style.fill = fill;
    m_style.outline = outline;
    update();
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint::box(painter, rect(), m_style.radius, m_style.fill, m_style.outline);
    // The keyboard stays on a card whose control that had it went, and the trader must see where it is.
    if (Paint::showsFocus(*this))
        Paint::focusRing(painter, rect(), m_style.radius);
}

DeskPanel::DeskPanel(const QString& title, Icon icon, const QString& subtitle)
    : m_title(new Label(title, Font::title.semibold()))
    , m_subtitle(new Label({}, Font::caption, Theme::muted, {.elide = true}))
    , m_header(icon == Icon::none ? nullptr : new IconView(icon, 15), m_title, m_subtitle, m_leading, Spacer{})
    , m_body({.spacing = 10}, m_header)
{
    // Named in full because the panel's own setContent hides the card's and would add to m_body,
    // which has to be installed in the card first.
    Card::setContent(m_body);
    setSubtitle(subtitle);
}

DeskPanel* DeskPanel::setContent(const LayoutItem& content)
{
    m_body.add(content);
    return this;
}

DeskPanel* DeskPanel::setLeading(const LayoutItem& leading)
{
    m_leading.add(Gap{4});
    m_leading.add(leading);
    return this;
}

DeskPanel* DeskPanel::setTrailing(const LayoutItem& trailing)
{
    m_header.add(trailing);
    return this;
}

Banner::Banner(const Ink& color, Icon icon, const LayoutItem& trailing)
    : Card(CardStyle::tinted(color, {12, 9}))
    , m_icon(new IconView(icon, 14, color))
    , m_text(new Label({}, Font::caption, Theme::text, {.wrap = true, .selectable = true}))
{
    setContent(Row{m_icon, grow(m_text), trailing});
    // An explicit hide keeps Qt from showing the empty banner along with its parent.
    hide();
}

Banner* Banner::setText(const QString& text)
{
    m_text->setText(text);
    if (parentWidget() || text.isEmpty())
        setVisible(!text.isEmpty());
    else // Shown now it would open as a window, so it is left to appear with the parent it gets.
        setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    return this;
}

void Banner::set(const QString& text, const Ink& color, Icon icon)
{
    // Only the two colours of this tint are used, so the card keeps the {12, 9} padding it was
    // built with.
    const CardStyle tint = CardStyle::tinted(color);
    setColors(tint.fill, tint.outline);
    m_icon->set(icon, color);
    setText(text);
}

// The click handler reads m_content when it runs, by which time the pane exists. It asks
// isHidden(), which unlike isVisible() does not depend on whether the ancestors are shown.
Disclosure::Disclosure(const QString& title, const LayoutItem& content)
    : m_toggle(new LinkButton(
        title, [this] { setOpen(m_content->isHidden()); }, Icon::chevronRight, Theme::secondary))
    , m_content(new Pane(content))
{
    setContent(Column{m_toggle, m_content});
    m_content->hide();
}

void Disclosure::setOpen(bool open)
{
    m_toggle->setSymbol(open ? Icon::chevronDown : Icon::chevronRight);
    m_content->setVisible(open);
}

} // namespace corvantine
