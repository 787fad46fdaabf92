/*
 * Turns journal results into plots and shows each in a ChartOrNote, which swaps the chart for a
 * note when there is nothing to draw. The daily and distribution panels build their plot straight
 * from the argument of display(). The equity curve keeps its points instead, because choosing
 * between equity and drawdown has to redraw them without new data.
 */
#include "ui/journal/ChartPanels.h"

#include "core/Clock.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "desk/Fmt.h"

namespace corvantine {
namespace {

ChartOrNote* periodChart(const QString& name, int height)
{
    return new ChartOrNote(name, new EmptyNote(u"No closed trades in this range."_s), height);
}

Plot::Axis dollarAxis()
{
    // Labels are in whole dollars, so ticks less than 1 apart could show the same text twice.
    return {.label = [](double dollars) { return Fmt::usd(dollars, Fmt::whole); }, .minStep = 1};
}

ValueLine* curveStat(const QString& label)
{
    return new ValueLine(label, {.valueFont = Font::mono(12).semibold()});
}

Plot dailyPlot(const QList<Journal::DayTotal>& days)
{
    // The axis uses the same zone as the start of day below, so that bars and day labels agree.
    Plot plot{.x = {.grid = false, .days = Dates::newYork()}, .y = dollarAxis(), .barWidth = 0.7};
    for (const auto& [day, cumulative] : days) {
        // The colour follows the running total and not the day's own result: after totals of 200
        // and then 50, the second bar is still positive although that day lost 150. Zero counts as
        // positive.
        plot.bars.append({plotTime(Dates::startOfDay(day, Dates::newYork())), cumulative,
                          cumulative >= 0 ? Theme::positive : Theme::negative});
    }
    return plot;
}

Plot distributionPlot(const QList<Journal::ReturnBucket>& buckets)
{
    // The x axis holds positions and not returns: the bars stand at 0, 1, 2 and so on, and this
    // turns a position back into its bucket's label. The list is captured by value because the
    // plot outlives this call. QList::value() gives a default bucket for a position outside the
    // list.
    const auto labelAt = [buckets](double place) { return buckets.value(saturatingInteger(place)).label; };
    Plot plot{.x = {.label = labelAt, .grid = false, .font = Font::system(9)}, .y = {.minStep = 1}};
    for (const Journal::ReturnBucket& bucket : buckets) {
        const auto place = static_cast<double>(plot.bars.size());
        plot.x.ticks.append(place);
        plot.bars.append({place, static_cast<double>(bucket.count), bucket.isLoss ? Theme::negative : Theme::positive,
                          qformat("{}", bucket.count)});
    }
    return plot;
}

} // namespace

// Starts with the note showing, until display() brings a plot. The height is set on the whole
// pane, so a swap between chart and note does not move what lies below.
ChartOrNote::ChartOrNote(const QString& name, QWidget* note, int height)
    : m_chart(new Chart(name))
    , m_note(new Pane(Column{Spacer{}, note, Spacer{}}))
{
    setContent(Column{m_chart, m_note});
    withHeight(height, this);
    m_chart->hide();
}

void ChartOrNote::display(std::optional<Plot> plot)
{
    m_note->setVisible(!plot);
    m_chart->setVisible(plot.has_value());
    // Without a plot the chart is given an empty one, so that it does not hold on to old data
    // while hidden.
    m_chart->setPlot(std::move(plot).value_or(Plot()));
}

double plotTime(const QDateTime& instant)
{
    return static_cast<double>(instant.toSecsSinceEpoch());
}

EquityCurvePanel::EquityCurvePanel(const Clock& clock)
    : DeskPanel(u"Equity Curve"_s, Icon::trend)
    , m_clock(clock)
    , m_curveMode(
          new PillTabs<Mode>({{Mode::equity, u"Equity"_s}, {Mode::drawdown, u"Drawdown"_s}}, {}, PillStrip::compact))
    , m_start(curveStat(u"Start"_s))
    , m_end(curveStat(u"End"_s))
    , m_change(curveStat(u"Return"_s))
    , m_maxDrawdown(curveStat(u"Max DD"_s))
    , m_chart(periodChart(u"Equity curve chart"_s, 200))
{
    setTrailing(m_curveMode);
    setContent(Column{Flow{{.spacing = 14, .rowSpacing = 4}, m_start, m_end, m_change, m_maxDrawdown}, m_chart});
    // Choosing a tab runs it.
    watch({}, [this] { m_chart->display(m_points.size() > 1 ? std::optional(plot()) : std::nullopt); });
}

void EquityCurvePanel::display(const Journal::EquityCurve& curve)
{
    m_start->set(curve.start);
    m_end->set(curve.end);
    m_change->set(curve.change);
    m_maxDrawdown->set(curve.maxDrawdown);
    // The points must be stored before the refresh, since plot() reads m_points.
    m_points = curve.points;
    refresh();
}

// Needs at least one point, as the minimum and maximum of an empty range are undefined. The watch
// in the constructor calls it only with two or more, which is also the least that makes a line.
Plot EquityCurvePanel::plot() const
{
    const bool showsDrawdown = m_curveMode->value() == Mode::drawdown;
    Plot::Line line{.color = showsDrawdown ? Theme::negative : Theme::positive, .fillTop = 0.4, .fillBottom = 0.02};
    for (const Journal::CurvePoint& point : m_points)
        line.points.append({plotTime(point.date), showsDrawdown ? point.drawdown : point.equity});
    line.points = thinned(line.points, mostCurvePoints);

    // The range is fitted to the thinned points, those that are drawn, with a tenth of their
    // spread added at each end. Values from 1000 to 1200 give 980 to 1220. A flat line at 1000 has
    // no spread, so the minimum pad of 1 gives 999 to 1001.
    const auto [low, high] = std::ranges::minmax(line.points, {}, &QPointF::y);
    const double pad = std::max((high.y() - low.y()) * 0.1, 1.0);
    Plot result{.lines = {line}, .x = {.days = m_clock.localZone()}, .y = dollarAxis()};
    result.y.range = {low.y() - pad, high.y() + pad};
    return result;
}

DailyPLPanel::DailyPLPanel()
    : DeskPanel(u"Cumulative P&L by Day"_s, Icon::barChart)
    , m_total(new StatusPill)
    , m_chart(periodChart(u"Cumulative P&L chart"_s, 234))
{
    setTrailing(m_total);
    setContent(m_chart);
}

// The last entry's running total stands for the whole period, so the days must come in order of
// date. last() may not be called on an empty list, hence the check.
void DailyPLPanel::display(const QList<Journal::DayTotal>& days)
{
    m_total->setVisible(!days.isEmpty());
    if (!days.isEmpty())
        m_total->set(Journal::signedDollars(days.last().cumulative));
    m_chart->display(days.isEmpty() ? std::nullopt : std::optional(dailyPlot(days)));
}

DistributionPanel::DistributionPanel()
    : DeskPanel(u"Distribution of Returns"_s, Icon::barChart)
    , m_chart(new ChartOrNote(u"Returns chart"_s, new EmptyNote(u"No data."_s), 140))
{
    setContent(m_chart);
}

void DistributionPanel::display(const QList<Journal::ReturnBucket>& buckets)
{
    // Buckets can be present with a count of zero, so a list that is not empty does not yet mean
    // there are trades to show.
    const bool hasTrades = std::ranges::any_of(buckets, [](const auto& bucket) { return bucket.count > 0; });
    m_chart->display(hasTrades ? std::optional(distributionPlot(buckets)) : std::nullopt);
}

} // namespace corvantine
