/*
 * Draws a bar, a segmented meter and a half-circle gauge from values their set methods store. Each
 * set method also updates the accessible text and asks for a repaint. The two bars paint through
 * static functions that need no widget, so other painting code can draw the same shapes into its
 * own rectangle.
 */
#include "ui/kit/Gauges.h"

#include "core/Text.h"
#include "ui/kit/Paint.h"

namespace corvantine {

namespace {

double unitFraction(double fraction)
{
    // NaN fails every comparison, so it ends as 0 along with the negatives; 1.7 becomes 1.
    return fraction > 0 ? std::min(fraction, 1.0) : 0;
}

} // namespace

FillBar::FillBar(const Ink& color, int height)
    : m_color(color)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
    setMinimumWidth(24);
    setAccessibleName(u"Progress"_s);
}

void FillBar::set(double fraction, const Ink& color)
{
    // The clamped values are compared, so going from 1.2 to 1.5 on a full bar costs no repaint.
    if (m_fraction == unitFraction(fraction) && m_color == color)
        return;
    m_fraction = unitFraction(fraction);
    m_color = color;
    setAccessibleDescription(qformat("{:.0f}%", m_fraction * 100));
    update();
}

void FillBar::paint(QPainter& painter, const QRect& rect, double fraction, const Ink& color)
{
    Paint::box(painter, rect, rect.height(), Theme::raised);
    // The fraction is clamped again because callers of the static function may pass a raw one. A
    // width of 200 at 0.25 fills 50 pixels over the full-width track.
    Paint::box(painter, {rect.topLeft(), QSizeF(rect.width() * unitFraction(fraction), rect.height())}, rect.height(),
               color);
}

void FillBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_fraction, m_color);
}

ConfidenceBar::ConfidenceBar(int value)
{
    setFixedSize(extent);
    setAccessibleName(u"Confidence"_s);
    set(value);
}

void ConfidenceBar::set(int value)
{
    m_value = value;
    setAccessibleDescription(texts().first());
    update();
}

QStringList ConfidenceBar::texts() const
{
    return {qformat("{}%", m_value)};
}

void ConfidenceBar::paint(QPainter& painter, const QRect& rect, int value)
{
    constexpr int numberWidth = 38;
    Paint::text(painter, {rect.topLeft(), QSize(numberWidth, rect.height())}, qformat("{}%", value), Font::mono(12),
                Theme::text);
    const Ink filled = value >= 80 ? Theme::positive : value >= 60 ? Theme::warning : Theme::negative;
    for (int segment = 0; segment < 8; ++segment) {
        // The last segment starts at 38 + 6 + 7 * 6 = 86 and is 4 wide, which just fills the 90
        // pixels of the extent. A change to one of these numbers needs the others checked.
        const QRect place(rect.left() + numberWidth + 6 + segment * 6, rect.top() + (rect.height() - 10) / 2, 4, 10);
        // A segment lights once the value passes its lower edge: 60 / 12.5 is 4.8, so segments 0
        // to 4 light, five in all.
        Paint::box(painter, place, 1, value / 12.5 > segment ? filled : Theme::raised);
    }
}

void ConfidenceBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect(), m_value);
}

ArcGauge::ArcGauge(int size)
{
    setFixedSize(size, qRound(size * 0.72));
}

void ArcGauge::set(double fraction, const QString& title, const QString& caption, const Ink& color)
{
    m_fraction = unitFraction(fraction);
    m_title = title;
    m_caption = caption;
    m_color = color;
    setAccessibleName(title + u' ' + caption);
    update();
}

void ArcGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto arc = [&](double fraction, const Ink& color) {
        painter.setPen(QPen(color, 12, Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
        // starts at the left end, and the negative span carries it clockwise over the top.
        painter.drawArc(QRectF(8, 8, width() - 16, width() - 16), 180 * 16, -qRound(fraction * 180 * 16));
    };
    arc(1, Theme::raised);
    if (m_fraction > 0)
        arc(m_fraction, m_color);

    const TextStyle titleStyle = Font::system(std::min(26, width() * 26 / 150)).semibold().tabular();
    const int upper = Paint::lineHeight(titleStyle);
    const int lower = Paint::lineHeight(Font::bodyStrong);
    const int top = (height() - upper - 2 - lower) / 2 + qRound(width() * 0.08);
    Paint::text(painter, {0, top, width(), upper}, m_title, titleStyle, Theme::text, Qt::AlignHCenter);
    Paint::text(painter, {0, top + upper + 2, width(), lower}, m_caption, Font::bodyStrong, m_color, Qt::AlignHCenter);
}

} // namespace corvantine
