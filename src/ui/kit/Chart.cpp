/*
 * Draws a plot with Qt Charts for the series and hand painting for grid, labels, rules and
 * markers. Setting a plot, showing and resizing all lead to redraw(), which queues one rebuild of
 * the inner view. The rebuild measures ranges, ticks and plot area first, since the series are
 * built from them and both painting passes read them later. Qt's axes get the same ranges that
 * place() uses, which keeps the painted notes in line with the series.
 */
#include "ui/kit/Chart.h"

#include "ui/kit/Indicators.h"
#include "ui/kit/Paint.h"

#include <QAreaSeries>
#include <QCandlestickSeries>
#include <QCandlestickSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QValueAxis>

namespace corvantine {

namespace {

constexpr qsizetype mostLinePoints = 1200;
constexpr qsizetype mostCandles = 300;
constexpr double mostBars = 400;
constexpr double widestBar = 44;
constexpr ChipStyle ruleTag{.font = Font::mono(11).semibold(),
                            .fill = 1,
                            .outline = 0,
                            .textColor = Theme::deep,
                            .radius = 4,
                            .padding = {4, 1}};

struct Tick {
    double value;
    QString label;
};

// An axis without labels still gets its ticks, with empty text, since the grid is drawn from them.
QList<Tick> labelledTicks(const Plot::Axis& axis, const Plot::Range& range, int count)
{
    QList<Tick> ticks;
    for (const double value : axisTicks(axis, range, count))
        ticks.append({value, axis.labels ? axisLabel(axis, value) : QString()});
    return ticks;
}

QList<Plot::Candlestick> mergedCandles(QList<Plot::Candlestick> candles)
{
    // One NaN or infinity makes the sum non-finite, so a single test covers all five values.
    candles.removeIf([](const auto& one) { return !std::isfinite(one.x + one.open + one.high + one.low + one.close); });
    // Rounded up: 700 candles give 999 / 300 = 3, and so 234 groups. An empty list gives 0, but
    // then the loop that divides by it never runs.
    const qsizetype group = (candles.size() + mostCandles - 1) / mostCandles;
    QList<Plot::Candlestick> merged;
    for (qsizetype index = 0; index < candles.size(); ++index) {
        const Plot::Candlestick& candle = candles[index];
        if (index % group == 0)
            merged.append(candle);
        Plot::Candlestick& last = merged.last();
        // A group keeps the x and open of its first candle, takes the close of its last, and
        // stretches high and low over all of them. This needs the candles in x order.
        last = {last.x, last.open, std::max(last.high, candle.high), std::min(last.low, candle.low), candle.close};
    }
    return merged;
}

QLineSeries* lineThrough(const QList<QPointF>& points, QObject* parent = nullptr)
{
    auto* series = new QLineSeries(parent);
    series->replace(points);
    return series;
}

} // namespace

/// Qt Charts draws the series. Axes and notes are painted here, since its own labels are markup and get cut short.
class Chart::View : public QChartView
{
public:
    View(const Plot& plot, QWidget* parent)
        : QChartView(parent)
        , m_plot(plot)
    {
        setRenderHint(QPainter::Antialiasing);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setViewportUpdateMode(FullViewportUpdate);
        viewport()->setAutoFillBackground(false);
        chart()->setBackgroundVisible(false);
        chart()->legend()->hide();
        chart()->layout()->setContentsMargins(0, 0, 0, 0);
        // Hidden axes still scale the series attached to them; only their drawing is left out.
        m_xAxis->hide();
        m_yAxis->hide();
        chart()->addAxis(m_xAxis, Qt::AlignBottom);
        chart()->addAxis(m_yAxis, Qt::AlignLeft);
    }

    void rebuild()
    {
        measure();
        chart()->removeAllSeries();
        chart()->setPlotArea(m_area);
        addBars();
        addCandles();
        for (const Plot::Line& line : m_plot.lines)
            addLine(line);
        m_xAxis->setRange(m_x.from, m_x.to);
        m_yAxis->setRange(m_y.from, m_y.to);
        viewport()->update();
    }

    QStringList tickLabels() const
    {
        QStringList labels;
        for (const Tick& tick : m_yTicks + m_xTicks)
            labels.append(tick.label);
        return labels;
    }

protected:
    void drawBackground(QPainter* painter, const QRectF&) override
    {
        for (const auto& [value, label] : std::as_const(m_yTicks)) {
            const int y = place({m_x.from, value}).y();
            if (m_plot.y.grid)
                painter->fillRect(m_area.left(), y, m_area.width(), 1, Theme::hairline);
            if (m_plot.yOnRight && isUnderTag(y))
                continue;
            const QRect side = m_plot.yOnRight ? QRect(m_area.right() + 7, y - 7, width(), 14)
                                               : QRect(0, y - 7, m_area.left() - 6, 14);
            Paint::text(*painter, side, label, m_plot.y.font, Theme::muted,
                        m_plot.yOnRight ? Qt::AlignLeft : Qt::AlignRight);
        }
        // Far enough left that the first label is always drawn, since centredAt() never goes below
        // 0. After that, a label ending at 80 keeps out one that starts before 86, though the grid
        // line of that tick is still drawn.
        int taken = -100;
        for (const auto& [value, label] : std::as_const(m_xTicks)) {
            const int x = place({value, m_y.from}).x();
            if (m_plot.x.grid)
                painter->fillRect(x, m_area.top(), 1, m_area.height(), Theme::hairline);
            const QRect under = centredAt(x, m_area.bottom() + 5, {Paint::width(label, m_plot.x.font), 14});
            if (under.left() < taken + 6)
                continue;
            Paint::text(*painter, under, label, m_plot.x.font, Theme::muted);
            taken = under.right();
        }
    }

    void drawForeground(QPainter* painter, const QRectF&) override
    {
        for (const Plot::Rule& rule : m_plot.rules)
            paintRule(*painter, rule);
        // addLine() makes no series from a single point, so it is shown as a dot here.
        for (const Plot::Line& line : m_plot.lines) {
            if (line.points.size() == 1 && line.width > 0)
                paintMarker(*painter, {line.points.first(), line.color});
        }
        for (const Plot::Bar& bar : m_plot.bars) {
            if (bar.label.isEmpty() || !holds({bar.x, bar.y}))
                continue;
            const QPoint end = place({bar.x, bar.y});
            const QRect rect =
                centredAt(end.x(), end.y() + (bar.y < 0 ? 2 : -16), {Paint::width(bar.label, Font::meta), 14});
            Paint::text(*painter, rect, bar.label, Font::meta, Theme::secondary);
        }
        for (const Plot::Marker& marker : m_plot.markers)
            paintMarker(*painter, marker);
    }

private:
    void measure()
    {
        m_x = plotRange(m_plot, Qt::Horizontal);
        m_y = plotRange(m_plot, Qt::Vertical);
        const bool blank = m_plot.lines.isEmpty() && m_plot.bars.isEmpty() && m_plot.candles.isEmpty();
        // Asks for one tick per 80 pixels, kept within 2 to 8: a width of 560 asks for 7, and 1200
        // for 8 instead of 15.
        m_xTicks = blank ? QList<Tick>() : labelledTicks(m_plot.x, m_x, std::clamp(width() / 80, 2, 8));
        m_yTicks = blank ? QList<Tick>() : labelledTicks(m_plot.y, m_y, std::clamp(height() / 32, 3, 7));
        // The margin on the label side grows to the widest label plus 8, or to a rule's tag when
        // the axis is on the right. A positive yLabelWidth replaces the result, even where a label
        // is wider.
        int side = 6;
        for (const Tick& tick : std::as_const(m_yTicks))
            side = std::max(side, Paint::width(tick.label, m_plot.y.font) + 8);
        for (const Plot::Rule& rule : m_plot.rules) {
            if (m_plot.yOnRight && !rule.tag.isEmpty())
                side = std::max(side, ruleTag.sizeFor(rule.tag).width() + 2);
        }
        if (m_plot.yLabelWidth > 0)
            side = m_plot.yLabelWidth;
        m_area = rect()
                 - QMargins(m_plot.yOnRight ? 6 : side, m_plot.y.labels ? 8 : 2, m_plot.yOnRight ? side : 6,
                            m_plot.x.labels ? 20 : 7);
        // In a tiny widget the margins can use up the whole rect. An area of at least one pixel
        // keeps unitsPerPixel() from dividing by zero.
        m_area.setSize(m_area.size().expandedTo({1, 1}));
    }

    bool isUnderTag(int y) const
    {
        return std::ranges::any_of(m_plot.rules, [this, y](const Plot::Rule& rule) {
            const QPointF start(m_x.from, rule.value);
            return !rule.tag.isEmpty() && holds(start) && std::abs(place(start).y() - y) < 14;
        });
    }

    // Both ends count as inside. Comparisons with NaN are false, so a point that has one is turned
    // away before place() would round it.
    bool holds(const QPointF& point) const
    {
        return point.x() >= m_x.from && point.x() <= m_x.to && point.y() >= m_y.from && point.y() <= m_y.to;
    }

    // Maps plot values to pixels, with y turned upside down. For y from 0 to 100, a top of 8 and a
    // height of 100, the value 75 lands at 8 + 25 = 33. It divides by the length of each range, so
    // neither may be empty.
    QPoint place(const QPointF& point) const
    {
        return {m_area.left() + qRound((point.x() - m_x.from) / (m_x.to - m_x.from) * m_area.width()),
                m_area.top() + qRound((m_y.to - point.y()) / (m_y.to - m_y.from) * m_area.height())};
    }

    // Shifts the rect sideways to stay in the view: 60 wide around x = 290 in a width of 300, it
    // starts at 240 instead of 260. One wider than the view starts at 0. The top is kept in the
    // view too, but the bottom is not.
    QRect centredAt(int x, int top, QSize size) const
    {
        return {QPoint(std::max(std::min(x - size.width() / 2, width() - size.width()), 0), std::max(top, 0)), size};
    }

    double unitsPerPixel() const { return (m_x.to - m_x.from) / m_area.width(); }

    void add(QAbstractSeries* series)
    {
        chart()->addSeries(series);
        series->attachAxis(m_xAxis);
        series->attachAxis(m_yAxis);
    }

    void addArea(const QList<QPointF>& upper, const QList<QPointF>& lower, const QBrush& brush)
    {
        auto* area = new QAreaSeries;
        area->setUpperSeries(lineThrough(upper, area));
        area->setLowerSeries(lineThrough(lower, area));
        area->setPen(QPen(Qt::NoPen));
        area->setBrush(brush);
        add(area);
    }

    void addLine(const Plot::Line& line)
    {
        const QList<QPointF> points = thinned(line.points, mostLinePoints);
        if (points.size() < 2)
            return;
        if (line.fillTop > 0 || line.fillBottom > 0) {
            QLinearGradient shade(0, 0, 0, 1);
            // Object mode stretches the shade over the filled shape itself, so fillTop applies at
            // its highest point, wherever that lies in the chart.
            shade.setCoordinateMode(QGradient::ObjectMode);
            shade.setStops({{0, line.color.faded(line.fillTop)}, {1, line.color.faded(line.fillBottom)}});
            const double base = line.baseline.value_or(m_y.from);
            const QList<QPointF> floor{{points.first().x(), base}, {points.last().x(), base}};
            // A line in `until` takes the place of the baseline as the lower edge. The fill is
            // added before the line, which is then drawn over it.
            addArea(points, line.until.isEmpty() ? floor : thinned(line.until, mostLinePoints), shade);
        }
        if (line.width > 0) {
            QLineSeries* series = lineThrough(points);
            series->setPen(QPen(line.color, line.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            add(series);
        }
    }

    /// A bar series knows only evenly spaced categories, so the bars of each colour are one stepped area.
    void addBars()
    {
        const double narrowest = std::max(unitsPerPixel(), (m_x.to - m_x.from) / mostBars);
        // All in plot units. With a range of 100 over 500 pixels a pixel is 0.2, so a slot of 1 at
        // a barWidth of 0.8 gives 0.8. That is under the cap of 44 pixels (8.8) and over the least
        // width of 0.25, so half is 0.4.
        const double half =
            std::max(std::min(slotWidth(m_plot) * m_plot.barWidth, widestBar * unitsPerPixel()), narrowest) / 2;
        // Keyed by sign as well as colour, so a negative bar never competes with a positive one
        // for the same place.
        QMap<std::pair<QRgb, bool>, QList<QPointF>> outlines;
        for (const Plot::Bar& bar : m_plot.bars) {
            if (!std::isfinite(bar.x + bar.y))
                continue;
            QList<QPointF>& outline = outlines[{bar.color.rgba(), bar.y < 0}];
            // A bar adds four points: for x 5, half 0.4 and y 3 they are (4.6, 0), (4.6, 3), (5.4,
            // 3) and (5.4, 0). Three from the end is thus the first corner away from zero. Only
            // the last bar is compared, so bars must come in ascending x.
            if (outline.isEmpty() || bar.x - half >= outline.last().x()) {
                outline << QPointF(bar.x - half, 0) << QPointF(bar.x - half, bar.y) << QPointF(bar.x + half, bar.y)
                        << QPointF(bar.x + half, 0);
            } else if (const qsizetype top = outline.size() - 3; std::abs(bar.y) > std::abs(outline[top].y())) {
                // Of the bars that would overlap, the longest shows.
                outline[top].ry() = outline[top + 1].ry() = bar.y;
            }
        }
        for (const auto& [key, outline] : outlines.asKeyValueRange()) {
            // Filling a path takes time in the square of its edges, so a long one is cut up.
            constexpr qsizetype pointsPerArea = 4 * 24;
            for (qsizetype start = 0; start < outline.size(); start += pointsPerArea) {
                // The 96 points are 24 whole bars. Each part begins and ends at y 0, so its first
                // and last points make a flat lower edge.
                const QList<QPointF> part = outline.mid(start, pointsPerArea);
                addArea(part, {part.first(), part.last()}, QColor::fromRgba(key.first));
            }
        }
    }

    void addCandles()
    {
        const QList<Plot::Candlestick> candles = mergedCandles(m_plot.candles);
        if (candles.isEmpty())
            return;
        QList<QCandlestickSet*> sets;
        for (const auto& [x, open, high, low, close] : candles) {
            const Ink color = close >= open ? Theme::positive : Theme::negative;
            sets.append(new QCandlestickSet(open, high, low, close, x));
            sets.last()->setPen(QPen(color, 1));
        }
        auto* series = new QCandlestickSeries;
        series->setIncreasingColor(Theme::positive);
        series->setDecreasingColor(Theme::negative);
        series->setBodyWidth(m_plot.barWidth);
        // The series takes a column's width from the neighbours, and a lone candle has none.
        series->setMinimumColumnWidth(candles.size() == 1 ? widestBar / 2 : -1);
        series->setMaximumColumnWidth(widestBar / 2);
        series->append(sets);
        add(series);
    }

    void paintRule(QPainter& painter, const Plot::Rule& rule) const
    {
        const bool level = rule.orientation == Qt::Horizontal;
        // The left or top end of the line. Its other coordinate is a range limit, so holds() in
        // effect tests just the rule's value.
        const QPointF start = level ? QPointF(m_x.from, rule.value) : QPointF(rule.value, m_y.to);
        if (!holds(start))
            return;
        const QPoint from = place(start);
        QPen pen(rule.color, 1, Qt::SolidLine, Qt::FlatCap);
        if (!rule.dashes.isEmpty())
            pen.setDashPattern(rule.dashes);
        painter.setPen(pen);
        const QLineF line(from, from + (level ? QPoint(m_area.width(), 0) : QPoint(0, m_area.height())));
        // On whole coordinates an antialiased one-pixel line would blur over two rows. The half
        // pixel puts it on one.
        painter.drawLine(line.translated(0.5, 0.5));
        if (!rule.label.isEmpty()) {
            const ChipStyle plate{.font = Font::meta,
                                  .fill = 0.85,
                                  .outline = 0,
                                  .textColor = rule.color,
                                  .radius = 3,
                                  .padding = {4, 0}};
            plate.paint(painter, {QPoint(from.x() + 2, std::max(from.y() - 16, 0)), plate.sizeFor(rule.label)},
                        rule.label, Theme::card);
        }
        if (!rule.tag.isEmpty()) {
            const QSize size = ruleTag.sizeFor(rule.tag);
            // centredAt() wants the middle, so half the width is added to start the tag 3 pixels
            // past the plot area. Where the margin is too narrow it is pushed back inward.
            // Building a QColor from a QRgb drops the alpha, which makes the tag opaque.
            ruleTag.paint(painter, centredAt(m_area.right() + 3 + size.width() / 2, from.y() - size.height() / 2, size),
                          rule.tag, QColor(rule.color.rgb()));
        }
    }

    void paintMarker(QPainter& painter, const Plot::Marker& marker) const
    {
        if (!holds(marker.point))
            return;
        const QPoint centre = place(marker.point);
        Paint::box(painter, {centre.x() - 3.5, centre.y() - 3.5, 7, 7}, 4, marker.color);
        if (marker.label.isEmpty())
            return;
        constexpr TextStyle style = Font::caption.semibold();
        const QRect plate = centredAt(centre.x(), centre.y() - 30, {Paint::width(marker.label, style) + 16, 21});
        Paint::box(painter, plate, 6, Theme::deep, Theme::hairlineStrong);
        Paint::text(painter, plate, marker.label, style, marker.labelColor, Qt::AlignHCenter);
    }

    const Plot& m_plot;
    QValueAxis* m_xAxis = new QValueAxis;
    QValueAxis* m_yAxis = new QValueAxis;
    Plot::Range m_x;
    Plot::Range m_y;
    QList<Tick> m_xTicks;
    QList<Tick> m_yTicks;
    QRect m_area;
};

Chart::Chart(const QString& name)
{
    setAccessibleName(name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(120, 40);
}

void Chart::setPlot(Plot plot)
{
    m_plot = std::move(plot);
    redraw();
}

QStringList Chart::texts() const
{
    // Tick labels come from the last rebuild, so there are none before the chart has first been
    // drawn.
    QStringList result = m_view ? m_view->tickLabels() : QStringList();
    for (const Plot::Bar& bar : m_plot.bars)
        result << bar.label;
    for (const Plot::Rule& rule : m_plot.rules)
        result << rule.label << rule.tag;
    for (const Plot::Marker& marker : m_plot.markers)
        result << marker.label;
    return result;
}

void Chart::showEvent(QShowEvent*)
{
    redraw();
}

void Chart::resizeEvent(QResizeEvent*)
{
    redraw();
}

// Visibility is tested before the flag is set, so a hidden chart leaves no request pending and
// showEvent() can still make one.
void Chart::redraw()
{
    // Opening a page sets, shows and resizes a chart in one turn, and the series are built once for all three.
    if (!isVisible() || std::exchange(m_redrawIsDue, true))
        return;
    // With the chart as context, the queued call is dropped if the chart is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_redrawIsDue = false;
            if (!m_view)
                m_view = new View(m_plot, this);
            m_view->setGeometry(rect());
            m_view->show();
            m_view->rebuild();
        },
        Qt::QueuedConnection);
}

} // namespace corvantine
