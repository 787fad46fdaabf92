#pragma once

#include "ui/kit/Theme.h"

#include <QList>
#include <QPointF>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace corvantine {

/// What a Chart shows, as a plain value. Points are in order of x; those that are not finite are left out.
struct Plot {
    struct Line {
        QList<QPointF> points;
        Ink color = Theme::accent;
        /// 0 draws the area alone.
        double width = 2;
        /// The opacity of the area at its top and at its bottom. 0 draws no area.
        double fillTop = 0;
        double fillBottom = 0;
        /// The area reaches to this y, or to the points of `until`, or else to the bottom of the chart.
        std::optional<double> baseline;
        QList<QPointF> until;

        bool operator==(const Line&) const = default;
    };

    /// From 0 to `y`.
    struct Bar {
        double x = 0;
        double y = 0;
        Ink color = Theme::accent;
        /// Shown at its end.
        QString label;

        bool operator==(const Bar&) const = default;
    };

    struct Candlestick {
        double x = 0;
        double open = 0;
        double high = 0;
        double low = 0;
        double close = 0;

        bool operator==(const Candlestick&) const = default;
    };

    /// A line across the whole plot.
    struct Rule {
        double value = 0;
        Ink color = Theme::muted;
        /// Pixels on and off; empty for a solid line.
        QList<qreal> dashes{4, 4};
        /// Above its left end.
        QString label;
        /// On a filled tag at its right end.
        QString tag;
        Qt::Orientation orientation = Qt::Horizontal;
    };

    /// A dot, with its label on a plate above it.
    struct Marker {
        QPointF point;
        Ink color = Theme::white();
        QString label;
        Ink labelColor = Theme::text;
    };

    struct Range {
        double from = 0;
        double to = 1;

        bool operator==(const Range&) const = default;
    };

    struct Axis {
        /// The text of a tick; a plain number unless given.
        std::function<QString(double)> label;
        /// Round values unless given. Labels that would collide are left out.
        QList<double> ticks;
        /// Wide enough for every mark unless given.
        std::optional<Range> range;
        bool grid = true;
        bool labels = true;
        TextStyle font = Font::meta;
        /// The least distance between the round values: 1 for counts and whole dollars.
        double minStep = 0;
        /// For values in seconds since 1970: ticks fall on this zone's midnights, and read "Jan 17".
        std::optional<QTimeZone> days;
    };

    QList<Line> lines;
    QList<Bar> bars;
    QList<Candlestick> candles;
    QList<Rule> rules;
    QList<Marker> markers;
    Axis x;
    Axis y;
    /// The part of its slot that a bar or a candle fills.
    double barWidth = 0.6;
    bool yOnRight = false;
    /// The room for the y labels, where two charts must line up. 0 fits the labels.
    int yLabelWidth = 0;
};

/// The range of an axis: the one it was given, or one around every mark. Never empty.
Plot::Range plotRange(const Plot& plot, Qt::Orientation axis);
/// About `count` ticks within `range`.
QList<double> axisTicks(const Plot::Axis& axis, const Plot::Range& range, int count);
QString axisLabel(const Plot::Axis& axis, double value);
/// The least distance between neighbouring bars or candles.
double slotWidth(const Plot& plot);
/// At most about `limit` finite points that keep the line's ends, peaks and troughs.
QList<QPointF> thinned(const QList<QPointF>& points, qsizetype limit);

} // namespace corvantine
