/*
 * A QLabel that paints single lines itself, so that they can shrink and be cut, and leaves wrapped
 * text to QLabel. The size hints, the fitted style and the cut test all measure with m_style,
 * which therefore has to stay in step with the widget's font. The cut test also decides whether a
 * tooltip appears.
 */
#include "ui/kit/Label.h"

#include "ui/kit/Layout.h"
#include "ui/kit/Paint.h"
#include "ui/kit/Texts.h"

#include <QHelpEvent>

namespace corvantine {

namespace {

constexpr int longestUncut = 360;
constexpr int shortestCut = 24;
constexpr int shortestWrapped = 60;

} // namespace

Label::Label(const QString& text, const TextStyle& style, const Ink& color, const LabelOptions& options)
    : m_style(style)
    , m_elide(options.elide)
    , m_maxLines(options.maxLines)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(options.wrap);
    setAlignment(options.align & Qt::AlignVertical_Mask ? options.align : options.align | Qt::AlignVCenter);
    setFont(style.font());
    setColor(color);
    setText(text);
    // Replaces the vertical centring, so that the first lines stay in view when the text is taller
    // than its limit.
    if (options.maxLines > 0)
        setAlignment(options.align | Qt::AlignTop);
    if (options.selectable)
        setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (options.width > 0) {
        setFixedWidth(options.width);
        QSizePolicy policy = sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Fixed);
        setSizePolicy(policy);
    }
}

void Label::set(const QString& text, const Ink& color)
{
    setText(text);
    setColor(color);
}

void Label::setOrHide(const QString& text)
{
    setText(text);
    // Showing a label without a parent would open it as a window of its own.
    if (parentWidget() || text.isEmpty())
        setVisible(!text.isEmpty());
}

void Label::setColor(const Ink& color)
{
    // A colour that is merely inherited may match by chance. It is still set, or a later change of
    // the parent's palette would alter it.
    if (testAttribute(Qt::WA_SetPalette) && this->color() == color)
        return;
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, color);
    colors.setColor(QPalette::Text, color);
    setPalette(colors);
}

void Label::setTextStyle(const TextStyle& style)
{
    if (std::exchange(m_style, style) == style)
        return;
    setFont(style.font());
    updateGeometry();
}

QSize Label::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // QLabel lays a selectable text out itself, and needs a little more room than it measures.
    const int slack = wordWrap() || textInteractionFlags().testFlag(Qt::TextSelectableByMouse) ? 2 : 0;
    int width = 0;
    // Wrapping text asks for the width of its longest paragraph. The height given below is one
    // line; the real one comes from heightForWidth.
    for (const QString& line : wordWrap() ? text().split(u'\n') : QStringList{text()})
        width = std::max(width, Paint::width(line, m_style) + slack);
    return QSize(width, Paint::lineHeight(m_style)).grownBy(margins);
}

QSize Label::minimumSizeHint() const
{
    // A line with a hint of 500 may be squeezed to 360, or to 24 if it elides; one of 200 that
    // doesn't elide keeps its 200.
    const int least = wordWrap() ? shortestWrapped : m_elide ? shortestCut : longestUncut;
    return sizeHint().boundedTo({least, QWIDGETSIZE_MAX});
}

int Label::heightForWidth(int width) const
{
    const int whole = QLabel::heightForWidth(width);
    if (m_maxLines == 0)
        return whole;
    // Measures as many lines as allowed: for 3 the sample is two line breaks and an X.
    return std::min(whole, fontMetrics().boundingRect(QRect(), 0, QString(m_maxLines - 1, u'\n') + u'X').height());
}

TextStyle Label::fittingStyle() const
{
    TextStyle style = m_style;
    // Size 20 with a scale of 0.5 steps down to 10 at the least. With the default scale of 1 the
    // loop never runs.
    while (style.size - 1 >= m_style.size * m_minimumScale && Paint::width(text(), style) > contentsRect().width())
        --style.size;
    return style;
}

bool Label::isCut() const
{
    // Asks QLabel for the uncapped height, since this class's own heightForWidth hides the lines
    // beyond the limit.
    if (wordWrap())
        return m_maxLines > 0 && QLabel::heightForWidth(width()) > height();
    return Paint::width(text(), fittingStyle()) > contentsRect().width();
}

bool Label::isClipped() const
{
    // Lines beyond maxLines don't count as clipped here, because the capped height is used. One
    // pixel of shortfall is tolerated.
    return wordWrap() ? heightForWidth(width()) > height() + 1 : !m_elide && isCut();
}

bool Label::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !isCut())
        return QLabel::event(event);
    showTip(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
    return true;
}

void Label::paintEvent(QPaintEvent* event)
{
    // QLabel has to paint selectable text for the selection to show, but it can't shorten a line,
    // so a cut one is painted below.
    if (wordWrap() || (textInteractionFlags().testFlag(Qt::TextSelectableByMouse) && !isCut())) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    Paint::text(painter, contentsRect(), text(), fittingStyle(), color(), alignment());
}

EmptyNote::EmptyNote(const QString& text)
    : Label(text, Font::caption, Theme::muted, {.wrap = true, .align = Qt::AlignHCenter})
{
    setContentsMargins(0, 18, 0, 18);
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    setSizePolicy(policy);
}

} // namespace corvantine
