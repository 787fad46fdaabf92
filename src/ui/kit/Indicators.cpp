/*
 * Small painted widgets: icons, filled shapes, chips and a spinner. Most keep their look in fields
 * and repaint when a setter changes it. A chip leaves both measuring and painting to its
 * ChipStyle, so the size hint and the drawing rest on the same font, icon and padding. The spinner
 * is driven by its own show, hide and timer events.
 */
#include "ui/kit/Indicators.h"

#include "ui/kit/Layout.h"
#include "ui/kit/Paint.h"

#include <QEvent>

namespace corvantine {

IconView::IconView(Icon icon, int size, const Ink& color)
    : m_icon(icon)
    , m_size(size)
    , m_color(color)
{
    setFixedSize(size, size);
}

void IconView::set(Icon icon, const Ink& color)
{
    if (m_icon == icon && m_color == color)
        return;
    m_icon = icon;
    m_color = color;
    update();
}

IconView* IconView::onTile(int side, int radius)
{
    // The radius is also the switch for the tile: at 0 none is painted. The widget takes the
    // tile's size, while the icon keeps m_size in the middle of the change.
    m_tileRadius = radius;
    setFixedSize(side, side);
    return this;
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_tileRadius > 0)
        Paint::box(painter, rect(), m_tileRadius, m_color.faded(0.15));
    Paint::icon(painter, rect(), m_icon, m_size, m_color);
}

Swatch::Swatch(const Ink& color, QSize size, int radius)
    : m_color(color)
    , m_radius(radius)
{
    setSizePolicy(size.width() > 0 ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                  size.height() > 0 ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    // True when either side is 0. BoxItem::add reads this property and then sets no alignment,
    // which would otherwise shrink a rule to its size hint.
    setProperty(fillsAcross, size.isEmpty());
    if (size.width() > 0)
        setFixedWidth(size.width());
    if (size.height() > 0)
        setFixedHeight(size.height());
}

void Swatch::setColor(const Ink& color)
{
    if (std::exchange(m_color, color) != color)
        update();
}

void Swatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint::box(painter, rect(), m_radius, m_color);
}

void DashedRule::paintEvent(QPaintEvent*)
{
    constexpr int dash = 3;
    QPainter painter(this);
    // Dashes start at 0, 6, 12 and so on, each 3 wide with a gap of 3.
    for (int x = 0; x < width(); x += 2 * dash)
        painter.fillRect(x, 0, dash, 1, Theme::hairlineStrong);
}

ChipStyle ChipStyle::badge(double fill, const Ink& textColor)
{
    return {.font = Font::meta.medium(),
            .fill = fill,
            .outline = 0,
            .textColor = textColor,
            .radius = 5,
            .padding = {5, 2}};
}

QSize ChipStyle::sizeFor(const QString& text) const
{
    // Padding counts on both sides: a content of 30 by 14 with padding 5 by 2 gives 40 by 18.
    // minWidth can only widen the result.
    return (QSize(Paint::width(icon, text, font), Paint::lineHeight(font)) + 2 * padding).expandedTo({minWidth, 0});
}

void ChipStyle::paint(QPainter& painter, const QRect& rect, const QString& text, const Ink& color) const
{
    Paint::box(painter, rect, radius, color.faded(fill), color.faded(outline));
    // Only the horizontal padding is taken off here. A text colour with alpha 0 counts as not
    // given, and the chip's own colour is used.
    Paint::iconAndText(painter, rect.adjusted(padding.width(), 0, -padding.width(), 0), icon, text, font,
                       textColor.alpha() > 0 ? textColor : color);
}

Chip::Chip(const QString& text, const Ink& color, const ChipStyle& style)
    : m_style(style)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    set(text, color);
}

void Chip::set(const QString& text, const Ink& color)
{
    if (m_text == text && m_color == color)
        return;
    m_text = text;
    m_color = color;
    setAccessibleName(text);
    // The size hint follows the text, so the layout has to measure again; a repaint alone would
    // leave the old width.
    updateGeometry();
    update();
}

void Chip::setChipStyle(const ChipStyle& style)
{
    m_style = style;
    updateGeometry();
    update();
}

void Chip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_style.paint(painter, rect(), m_text, m_color);
}

Spinner::Spinner(int size)
{
    setFixedSize(size, size);
    setAccessibleName(u"Working"_s);
}

bool Spinner::event(QEvent* event)
{
    constexpr int frameMilliseconds = 50;
    if (event->type() == QEvent::Show) {
        m_frames.start(frameMilliseconds, this);
    } else if (event->type() == QEvent::Hide) {
        m_frames.stop();
    } else if (event->type() == QEvent::Timer) {
        // Steps of 18 degrees every 50 milliseconds make a full turn in 20 frames, about a second.
        m_angle = (m_angle + 18) % 360;
        update();
    }
    return QWidget::event(event);
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset keeps the 2 pixel stroke, which lies half outside its path, within the widget.
    const QRectF ring = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(Theme::hairlineStrong, 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(Theme::accent, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, -m_angle * 16, 100 * 16);
}

} // namespace corvantine
