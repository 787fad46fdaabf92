/*
 * Measures and draws single lines of text, rounded boxes, icons and focus rings on a caller's
 * painter. Text is measured and drawn through the same setting of runs, so a measured width is the
 * width painted. Widths are kept in one cache for all callers, which has no lock, so measuring
 * belongs on one thread.
 */
#include "ui/kit/Paint.h"

#include <QCache>
#include <QFontMetricsF>
#include <QtMath>

namespace corvantine::Paint {

namespace {

constexpr int iconGap = 6;

int iconSize(const TextStyle& style)
{
    return style.size + 1;
}

/// A line break would be drawn as a box, and no screen has room for more than this.
QString oneLine(const QString& line)
{
    constexpr qsizetype longest = 1000;
    return line.left(longest).replace(u'\n', u' ');
}

/// Calls `place(run, x)` for the runs of a line, and returns its width. Qt 6.4 cannot ask a font for its tabular
/// digits, so each digit is centred in the width of a zero.
template <typename Place>
double setRuns(const QString& line, const TextStyle& style, const QFontMetricsF& metrics, Place place)
{
    // Monospaced digits are even already, and a strike drawn run by run would show gaps beside
    // digits narrower than a zero.
    if (!style.isTabular || style.isMono || style.isStruck) {
        place(line, 0);
        return metrics.horizontalAdvance(line);
    }
    const auto isDigit = [](QChar character) { return character >= u'0' && character <= u'9'; };
    const double digitWidth = metrics.horizontalAdvance(u'0');
    double x = 0;
    for (auto start = line.cbegin(); start != line.cend();) {
        // A digit is a run of its own, and other characters run on to the next digit: "12.5%" is
        // set as 1, 2, ., 5 and %.
        const auto end = isDigit(*start) ? start + 1 : std::find_if(start, line.cend(), isDigit);
        const QString run(start, end - start);
        const double natural = isDigit(*start) ? metrics.horizontalAdvance(*start) : metrics.horizontalAdvance(run);
        const double room = isDigit(*start) ? digitWidth : natural;
        // With a zero 8 wide, a 1 of width 5 starts 1.5 in and still takes 8.
        place(run, x + (room - natural) / 2);
        x += room;
        start = end;
    }
    return x;
}

struct MeasuredText {
    TextStyle style;
    QString line;
    bool operator==(const MeasuredText&) const = default;
};

size_t qHash(const MeasuredText& text, size_t seed = 0)
{
    const TextStyle& style = text.style;
    return qHashMulti(seed, text.line, style.size, static_cast<int>(style.weight), style.isMono, style.isTabular,
                      style.isItalic, style.isStruck, style.tracking);
}

/// A table paints the same texts again at every tick, and shaping them is most of its time, so widths are kept.
/// `metrics` gives the style's font metrics, which are needed only for a text not measured before.
template <typename Metrics>
double exactWidth(const QString& line, const TextStyle& style, const Metrics& metrics)
{
    constexpr qsizetype textsKept = 20'000;
    static QCache<MeasuredText, double> measured(textsKept);
    const MeasuredText key{style, line};
    // The cache owns the number and may delete it at a later insert, so it is copied out.
    if (const double* known = measured.object(key))
        return *known;
    const double width = setRuns(line, style, metrics(), [](const QString&, double) {});
    measured.insert(key, new double(width));
    return width;
}

} // namespace

int width(const QString& line, const TextStyle& style)
{
    // Rounded up, so that text() does not cut a line given exactly this width: 41.2 becomes 42.
    return line.isEmpty() ? 0
                          : qCeil(exactWidth(oneLine(line), style, [&style] { return QFontMetricsF(style.font()); }));
}

int lineHeight(const TextStyle& style)
{
    return qCeil(style.size * 1.25);
}

void text(QPainter& painter, const QRect& rect, const QString& line, const TextStyle& style, const Ink& color,
          Qt::Alignment align, Qt::TextElideMode cut)
{
    if (line.isEmpty())
        return;
    const QFont font = style.font();
    const QFontMetricsF metrics(font);
    QString shown = oneLine(line);
    TextStyle fitting = style;
    double used = exactWidth(shown, fitting, [&metrics] { return metrics; });
    if (used > rect.width()) {
        // elidedText() measures digits at their natural widths. Its result could overflow again in
        // tabular slots, so a cut line is set without them.
        fitting.isTabular = false;
        shown = metrics.elidedText(shown, cut, rect.width());
        used = metrics.horizontalAdvance(shown);
    }
    const double spare = rect.width() - used;
    const double left = rect.left() + (align & Qt::AlignRight ? spare : align & Qt::AlignHCenter ? spare / 2 : 0);
    // Both faces have capitals of this height, so their baselines agree side by side.
    const double baseline = std::round(rect.top() + (rect.height() + style.size * 0.727) / 2);
    painter.setFont(font);
    painter.setPen(color);
    setRuns(shown, fitting, metrics,
            [&](const QString& run, double x) { painter.drawText(QPointF(left + x, baseline), run); });
}

QString fitted(const QString& line, const TextStyle& style, int room, Qt::TextElideMode cut)
{
    const QString shown = oneLine(line);
    // `room` is whole, so comparing it with a rounded-up width cuts the same lines as text() does.
    if (width(shown, style) <= room)
        return shown;
    return QFontMetricsF(style.font()).elidedText(shown, cut, room);
}

void box(QPainter& painter, const QRectF& rect, double radius, const Ink& fill, const Ink& outline)
{
    // At most half the shorter side: a radius of 20 on an 80 by 24 box becomes 12.
    const double corner = std::min({radius, rect.width() / 2, rect.height() / 2});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect, corner, corner);
    }
    if (outline.alpha() > 0) {
        // A pen 1 wide straddles its path, so the path lies half a pixel inside to keep the stroke
        // within `rect`, and its radius shrinks by as much.
        const double inner = std::max(corner - 0.5, 0.0);
        painter.setPen(QPen(outline, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), inner, inner);
    }
    painter.restore();
}

void icon(QPainter& painter, const QRect& rect, Icon symbol, int size, const Ink& color)
{
    painter.drawPixmap(rect.left() + (rect.width() - size) / 2, rect.top() + (rect.height() - size) / 2,
                       iconPixmap(symbol, size, color, painter.device()->devicePixelRatioF()));
}

int width(Icon symbol, const QString& line, const TextStyle& style)
{
    if (symbol == Icon::none)
        return width(line, style);
    // The gap counts only beside a text. iconAndText() centres by this sum, so its layout and this
    // must change together.
    return iconSize(style) + (line.isEmpty() ? 0 : iconGap + width(line, style));
}

void iconAndText(QPainter& painter, const QRect& rect, Icon symbol, const QString& line, const TextStyle& style,
                 const Ink& color)
{
    // Only the left edge moves, by half the spare width: 60 of content in 100 starts 20 in.
    // Content that is too wide starts at the left edge, and text() cuts the line.
    QRect rest = rect.adjusted(std::max(rect.width() - width(symbol, line, style), 0) / 2, 0, 0, 0);
    if (symbol != Icon::none) {
        icon(painter, {rest.topLeft(), QSize(iconSize(style), rest.height())}, symbol, iconSize(style), color);
        rest.setLeft(rest.left() + iconSize(style) + iconGap);
    }
    text(painter, rest, line, style, color);
}

bool showsFocus(const QWidget& widget)
{
    // Qt keeps the keyboard flag on the window, not on the focused widget.
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void focusRing(QPainter& painter, const QRectF& rect, double radius)
{
    box(painter, rect, radius, Theme::clear, Theme::white(0.9));
    box(painter, rect.adjusted(1, 1, -1, -1), std::max(radius - 1, 0.0), Theme::clear, Theme::accent);
}

} // namespace corvantine::Paint
