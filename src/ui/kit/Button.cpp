/*
 * Paints buttons by hand on top of QAbstractButton, which still handles the mouse, the clicks and
 * the pressed state. Control holds the label and keeps the accessible name in step, ButtonStyle
 * supplies the size and draws the face, and Button joins them with an icon and a press animation.
 * Changes of label, icon or style ask for a new layout and a repaint; paintEvent() then draws the
 * face, the label and the focus ring, in that order.
 */
#include "ui/kit/Button.h"

#include "ui/kit/Paint.h"

#include <QKeyEvent>

namespace corvantine {

Control::Control(const QString& label)
{
    // Makes Qt repaint when the pointer enters or leaves, which the hover tint needs.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLabel(label);
}

void Control::setLabel(const QString& label)
{
    if (m_label == label)
        return;
    // The accessible name follows the label until it is given a different one. The comparison
    // needs the old label, so it comes before m_label changes.
    if (accessibleName() == m_label)
        setAccessibleName(label);
    m_label = label;
    updateGeometry();
    update();
}

ButtonStyle ButtonStyle::primary(const Ink& fill)
{
    return {.font = Font::bodyStrong,
            .color = Theme::white(),
            .fill = fill,
            .pressedFill = fill.faded(0.85),
            .radius = 8,
            .padding = 12,
            .height = 28,
            .dims = false,
            .shrinks = true};
}

ButtonStyle ButtonStyle::ghost(const Ink& color)
{
    return {.color = color,
            .fill = Theme::raised.faded(0.6),
            .pressedFill = Theme::raised,
            .outline = Theme::hairlineStrong,
            .dims = false};
}

ButtonStyle ButtonStyle::tinted(const Ink& color)
{
    // The plain text colour gets half the tint: 0.07 for the fill, 0.13 pressed and 0.12 for the
    // outline.
    const double strength = color == Theme::text ? 0.5 : 1;
    return {.color = color,
            .fill = color.faded(0.14 * strength),
            .pressedFill = color.faded(0.26 * strength),
            .outline = color.faded(0.24 * strength),
            .height = 26};
}

ButtonStyle ButtonStyle::plain(const Ink& color, const TextStyle& font)
{
    return {.font = font, .color = color, .radius = 5, .padding = 4, .height = 22};
}

QSize ButtonStyle::sizeFor(Icon icon, const QString& text) const
{
    // The height is a minimum; a font with taller lines wins. Content 80 wide with a padding of 12
    // makes 104.
    return {Paint::width(icon, text, font) + 2 * padding, std::max(height, Paint::lineHeight(font))};
}

void ButtonStyle::paintFace(QPainter& painter, const QRect& rect, bool hovered, bool pressed) const
{
    Paint::box(painter, rect, radius, pressed ? pressedFill : fill, outline);
    if (hovered && !pressed)
        Paint::box(painter, rect, radius, Theme::white(0.06));
}

Button::Button(const QString& label, const ButtonStyle& style, Action onClick, Icon icon)
    : Control(label)
    , m_style(style)
    , m_icon(icon)
{
    if (onClick)
        connect(this, &Button::clicked, this, std::move(onClick));
    connect(this, &Button::pressed, this, [this] { animateScale(0.98); });
    connect(this, &Button::released, this, [this] { animateScale(1); });
}

void Button::set(const QString& label, Icon icon)
{
    setLabel(label);
    // setLabel() has already seen to a new label, so just the icon is left to compare.
    if (std::exchange(m_icon, icon) == icon)
        return;
    updateGeometry();
    update();
}

void Button::setButtonStyle(const ButtonStyle& style)
{
    if (std::exchange(m_style, style) == style)
        return;
    updateGeometry();
    update();
}

Button* Button::wide()
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return this;
}

Button* Button::dimming()
{
    m_dimming = true;
    return this;
}

void Button::animateScale(double target)
{
    if (!m_style.shrinks)
        return;
    // Created at the first press or release; the button is its parent and deletes it.
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        m_animation->setDuration(120);
        m_animation->setEasingCurve(QEasingCurve::OutQuad);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& scale) {
            m_scale = scale.toDouble();
            update();
        });
    }
    m_animation->stop();
    // Starts from the scale reached so far, so a quick release at 0.99 goes back to 1 without a
    // jump.
    m_animation->setKeyValues({{0, m_scale}, {1, target}});
    m_animation->start();
}

void Button::paintLabel(QPainter& painter)
{
    Paint::iconAndText(painter, rect(), m_icon, label(), m_style.font, m_style.color);
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_scale != 1) {
        // Half of the lost size on each side keeps the button centred: 100 wide at 0.98 is drawn
        // 98 wide, moved by 1.
        painter.translate(width() * (1 - m_scale) / 2, height() * (1 - m_scale) / 2);
        painter.scale(m_scale, m_scale);
    }
    // Set before anything is drawn, so that face and label fade together.
    if (!isEnabled() && (m_style.dims || m_dimming))
        painter.setOpacity(0.45);
    m_style.paintFace(painter, rect(), isHovered(), isDown());
    paintLabel(painter);
    if (Paint::showsFocus(*this))
        Paint::focusRing(painter, rect(), m_style.radius);
}

// Return and Enter click once per press. Repeats of a held key end here without a click, and other
// keys go to the base class.
void Button::keyPressEvent(QKeyEvent* event)
{
    // Control-Return is left to the sheet around it.
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        || event->modifiers().testFlag(Qt::ControlModifier))
        Control::keyPressEvent(event);
    else if (!event->isAutoRepeat())
        click();
}

LinkButton::LinkButton(const QString& label, Action onClick, Icon icon, const Ink& color)
    : Button(label, ButtonStyle::plain(color), std::move(onClick), icon)
{
    setCursor(Qt::PointingHandCursor);
}

IconButton::IconButton(Icon icon, const QString& name, Action onClick, const Ink& color, int size)
    : Button({}, ButtonStyle::plain(color, Font::system(size - 1)), std::move(onClick), icon)
{
    // The default size of 14 gives a square of 24 and a font of 13. The label is empty, so the
    // name below is the button's only wording.
    setFixedSize(size + 10, size + 10);
    setAccessibleName(name);
    setToolTip(name);
}

} // namespace corvantine
