#include "ui/kit/Figures.h"

namespace corvantine {

MetricTile::MetricTile(const QString& label, int size)
    : MetricTile(label, {.labelFont = Font::caption,
                         .labelColor = Theme::secondary,
                         .valueFont = Font::system(size).semibold(),
                         .minimumScale = 0.6})
{}

MetricTile::MetricTile(const QString& label, const TileStyle& style)
    : m_label(new Label(label, style.labelFont, style.labelColor, {.elide = true}))
    , m_value(new Label({}, style.valueFont.tabular(), Theme::text, {.elide = true}))
    , m_sub(new Label({}, Font::meta, Theme::muted, {.elide = true}))
{
    setContent(Column{{.spacing = style.spacing}, m_label, m_value, m_sub});
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_value->setMinimumScale(style.minimumScale);
    m_sub->hide();
}

void MetricTile::set(const QString& value, const Ink& color)
{
    m_value->set(value, color);
}

void MetricTile::setSub(const QString& text, const Ink& color)
{
    m_sub->setOrHide(text);
    m_sub->setColor(color);
}

ValueLine::ValueLine(const QString& label, const ValueLineOptions& options)
    : m_label(new Label(label, options.labelFont, options.labelColor, {.width = options.labelWidth}))
    , m_value(new Label({}, options.valueFont.tabular(), Theme::text, {.wrap = options.labelWidth > 0}))
{
    if (options.stacked)
        setContent(Column{{.spacing = 2}, m_label, m_value});
    else if (options.labelWidth > 0)
        setContent(Row{{.align = Align::top}, m_label, grow(m_value)});
    else
        setContent(Row{m_label, Spacer{}, m_value});
}

ValueLine* ValueLine::set(const QString& value, const Ink& color)
{
    m_value->set(value, color);
    return this;
}

DotLabel::DotLabel(const TextStyle& style, int dotSize)
    : m_dot(new StatusDot(Theme::muted, dotSize))
    , m_label(new Label({}, style))
{
    setContent(Row{{.spacing = 6}, m_dot, m_label});
}

DotLabel* DotLabel::set(const QString& text, const Ink& dot, const Ink& textColor)
{
    m_dot->setColor(dot);
    m_label->set(text, textColor);
    return this;
}

IconLabel::IconLabel(Icon icon, const QString& text, const TextStyle& style, const Ink& color,
                     const LabelOptions& options)
    : m_icon(new IconView(icon, style.size + 1, color))
    , m_label(new Label(text, style, color, options))
{
    m_icon->setFixedHeight(m_label->sizeHint().height());
    setContent(Row{{.spacing = 6, .align = options.wrap ? Align::top : Align::natural}, m_icon, m_label});
}

void IconLabel::set(Icon icon, const QString& text, const Ink& color)
{
    m_icon->set(icon, color);
    m_label->set(text, color);
}

} // namespace corvantine
