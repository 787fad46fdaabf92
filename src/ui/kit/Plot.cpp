/*
 * Works out the numbers behind a chart from a plain Plot, and keeps no state of its own. The range
 * of an axis comes first, from its own setting or from the marks; ticks are then chosen within
 * that range, and each gets its text. The tick count divides the range, so it must be above zero.
 */
#include "ui/kit/Plot.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Text.h"

#include <cmath>

namespace corvantine {

namespace {

constexpr double secondsPerDay = 86400;

/// The least of 1, 2 or 5 times a power of ten that is not below `rough`.
double roundStep(double rough)
{
    // `rough` must be above zero. For 37 the power is 10 and the step 50; 70 is above 5 * 10 and
    // gives 100.
    const double power = std::pow(10, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (rough <= factor * power)
            return factor * power;
    }
    return 10 * power;
}

QDateTime plotInstant(double seconds)
{
    constexpr double year9999 = 253370764800;
    return QDateTime::fromSecsSinceEpoch(saturatingInteger(std::clamp(seconds, 0.0, year9999)), Qt::UTC);
}

QList<double> dayTicks(const QTimeZone& zone, const Plot::Range& range, int count)
{
    const qint64 step =
        std::max<qint64>(saturatingInteger(std::ceil((range.to - range.from) / secondsPerDay / count)), 1);
    const QDate last = Dates::wallTime(plotInstant(range.to), zone).date;
    QList<double> ticks;
    // Going by calendar days keeps ticks on midnight when the clocks change. Each day is tried
    // until one is in range, and then every `step` days: from Jan 3 15:00 with a step of 5, the
    // ticks are Jan 4, Jan 9 and so on.
    for (QDate day = Dates::wallTime(plotInstant(range.from), zone).date; day.isValid() && day <= last;) {
        const auto tick = static_cast<double>(Dates::startOfDay(day, zone).toSecsSinceEpoch());
        if (tick >= range.from)
            ticks.append(tick);
        day = day.addDays(ticks.isEmpty() ? 1 : step);
    }
    // A range within one day may hold no midnight; its middle then carries the day's label.
    return ticks.isEmpty() ? QList{(range.from + range.to) / 2} : ticks;
}

QList<double> markValues(const Plot& plot, Qt::Orientation axis)
{
    const bool across = axis == Qt::Horizontal;
    // Bars at 1, 2 and 3 have slots 1 wide, so they span 0.5 to 3.5 across.
    const double half = across ? slotWidth(plot) / 2 : 0;
    QList<double> values;
    const auto add = [&](double x, double y) {
        if (std::isfinite(x) && std::isfinite(y))
            values.append(across ? x : y);
    };
    for (const Plot::Line& line : plot.lines) {
        for (const QPointF& point : line.points + line.until)
            add(point.x(), point.y());
        if (line.baseline && !across)
            add(0, *line.baseline);
    }
    for (const Plot::Bar& bar : plot.bars) {
        add(bar.x - half, 0);
        add(bar.x + half, bar.y);
    }
    for (const Plot::Candlestick& candle : plot.candles) {
        add(candle.x - half, candle.low);
        add(candle.x + half, candle.high);
    }
    for (const Plot::Rule& rule : plot.rules) {
        // A horizontal rule stands at a y, so it counts for the vertical axis, and the reverse.
        if (rule.orientation != axis)
            add(rule.value, rule.value);
    }
    for (const Plot::Marker& marker : plot.markers)
        add(marker.point.x(), marker.point.y());
    return values;
}

} // namespace

double slotWidth(const Plot& plot)
{
    std::optional<double> least;
    const auto measure = [&](const auto& marks) {
        for (qsizetype index = 1; index < marks.size(); ++index) {
            // Neighbours at the same x are passed over, as they would make the slot zero.
            if (const double distance = std::abs(marks[index].x - marks[index - 1].x); distance > 0)
                least = std::min(least.value_or(distance), distance);
        }
    };
    measure(plot.bars);
    measure(plot.candles);
    return least.value_or(plot.x.days ? secondsPerDay : 1);
}

Plot::Range plotRange(const Plot& plot, Qt::Orientation axis)
{
    const Plot::Axis& given = axis == Qt::Horizontal ? plot.x : plot.y;
    // A given range that is empty, reversed or not finite gives way to one around the marks.
    if (given.range && given.range->from < given.range->to && std::isfinite(given.range->to - given.range->from))
        return *given.range;
    const QList<double> values = markValues(plot, axis);
    if (values.isEmpty())
        return {};
    const auto [low, high] = std::ranges::minmax(values);
    if (!std::isfinite((high - low) * 2))
        return {};
    if (low == high) {
        // A single value gets room on both sides: 250 gives 247.5 to 252.5, and 40 gives 39 to 41.
        const double room = given.days ? secondsPerDay / 2 : std::max(std::abs(low) * 0.01, 1.0);
        return {low - room, high + room};
    }
    if (axis == Qt::Horizontal)
        return {low, high};
    // Bars stand on the floor, and labels need headroom.
    const double room = (high - low) * (plot.bars.isEmpty() && plot.markers.isEmpty() ? 0.06 : 0.14);
    // With bars and values from 0 to 50, the floor stays at 0 and the top becomes 57. Values below
    // zero get room beneath them too.
    return {low == 0 && !plot.bars.isEmpty() ? 0 : low - room, high + room};
}

QList<double> axisTicks(const Plot::Axis& axis, const Plot::Range& range, int count)
{
    QList<double> ticks = axis.ticks;
    if (!ticks.isEmpty()) {
        // The negated test drops a NaN as well. If no given tick is in range, the axis has none.
        ticks.removeIf([&](double tick) { return !(tick >= range.from && tick <= range.to); });
        return ticks;
    }
    if (axis.days)
        return dayTicks(*axis.days, range, count);
    const double step = roundStep(std::max((range.to - range.from) / count, axis.minStep));
    // Ticks are multiples of the step, not running sums, so rounding errors do not add up: 0 to 57
    // with a count of 5 gives 0, 20 and 40.
    const double first = std::ceil(range.from / step);
    for (int index = 0; index <= count && (first + index) * step <= range.to; ++index)
        ticks.append((first + index) * step);
    return ticks;
}

QString axisLabel(const Plot::Axis& axis, double value)
{
    if (axis.label)
        return axis.label(value);
    return axis.days ? Dates::format(plotInstant(value), *axis.days, u"MMM d") : qformat("{:.10g}", value);
}

QList<QPointF> thinned(const QList<QPointF>& points, qsizetype limit)
{
    QList<QPointF> finite = points;
    finite.removeIf([](const QPointF& point) { return !std::isfinite(point.x()) || !std::isfinite(point.y()); });
    if (finite.size() <= limit)
        return finite;
    // Each bucket yields two points, and the line's ends are added: 1000 points with a limit of
    // 100 make 50 buckets of 20 and leave 102.
    const qsizetype buckets = std::max<qsizetype>(limit / 2, 1);
    QList<QPointF> kept{finite.first()};
    for (qsizetype bucket = 0; bucket < buckets; ++bucket) {
        const auto [low, high] =
            std::minmax_element(finite.cbegin() + finite.size() * bucket / buckets,
                                finite.cbegin() + finite.size() * (bucket + 1) / buckets,
                                [](const QPointF& one, const QPointF& other) { return one.y() < other.y(); });
        // The earlier of the two goes first, which keeps the points in order of x.
        kept << *std::min(low, high) << *std::max(low, high);
    }
    return kept << finite.last();
}

} // namespace corvantine
