/*
 * Shows the paper account's equity over time with its peak, drawdown and starting figures. The
 * work is split by how often it is needed: readBook() rebuilds the history and both lines when the
 * book or the account changes, and displayLive() sets the figures and adds one live point on each
 * price change. readBook() ends in displayLive(), so both paths draw the same way.
 */
#include "ui/journal/EquityChartView.h"

#include "desk/Stores.h"
#include "trading/PaperPositions.h"
#include "ui/journal/ChartPanels.h"

namespace corvantine {
namespace {

Label* figureValue()
{
    return new Label({}, Font::mono(13).medium(), Theme::secondary, {.align = Qt::AlignRight});
}

Column figure(const QString& caption, Label* value)
{
    return Column{{.spacing = 4, .padding = {0, 0, 0, 4}},
                  new Label(caption, Font::meta, Theme::muted, {.align = Qt::AlignRight}),
                  value};
}

// Stands in for the chart inside the ChartOrNote until the history has trades.
QWidget* noHistoryNote()
{
    return new Pane(Column{
        {.align = Align::centre},
        new IconView(Icon::lineChart, 24, Theme::muted),
        new Label(u"No closed paper trades yet. The curve builds as positions close"_s, Font::caption, Theme::muted)});
}

} // namespace

EquityChartView::EquityChartView(const Stores& stores)
    : Card({.padding = 20})
    , m_stores(stores)
    , m_equity(new Label({}, Font::mono(28).medium()))
    , m_change(new Label({}, Font::mono(12)))
    , m_peak(figureValue())
    , m_maxDrawdown(figureValue())
    , m_start(figureValue())
    , m_chart(new ChartOrNote(u"Paper equity chart"_s, noHistoryNote(), 280))
{
    // The bottom paddings put the small figures on the baseline of the large one.
    setContent(Column{{.spacing = 16},
                      Row{{.spacing = 24, .align = Align::bottom},
                          Column{{.spacing = 4},
                                 new Label(u"Paper equity"_s, Font::label, Theme::secondary),
                                 Row{{.align = Align::bottom}, m_equity, Column{{.padding = {0, 0, 0, 5}}, m_change}}},
                          Spacer{},
                          figure(u"Peak"_s, m_peak),
                          figure(u"Max drawdown"_s, m_maxDrawdown),
                          figure(u"Start"_s, m_start)},
                      m_chart});
    watch({&stores.positions, &stores.account}, [this] { readBook(); });
    // A price change leaves the stored history and its thinned lines alone and moves only the live
    // end, which spares a rebuild on each tick.
    watch({{&stores.positions, &PaperPositions::pricesChanged}}, [this] { displayLive(); });
}

void EquityChartView::readBook()
{
    const PaperPositions& book = m_stores.positions;
    // The history is replaced as a whole and not extended, so nothing from an earlier state of the
    // book stays in the line.
    m_history = EquityHistory(book.positions(), m_stores.account.computeStats(book), m_stores.clock.now());
    QList<QPointF> equities;
    for (const EquityHistory::Point& point : m_history.series())
        equities.append({plotTime(point.date), point.equity});
    m_equityLine = thinned(equities, mostCurvePoints);
    // Thinning keeps the highs. Peaks taken at the same points leave no shading where the equity is at one.
    m_peakLine = m_equityLine;
    // Turns the copied equities into a running maximum: 100, 120, 110, 130 becomes 100, 120, 120,
    // 130. The first point is its own peak, so the loop starts at 1, and an empty line passes
    // through untouched. Qt's implicit sharing gives m_peakLine its own data on the first write,
    // so m_equityLine keeps the equities.
    for (qsizetype index = 1; index < m_peakLine.size(); ++index)
        m_peakLine[index].setY(std::max(m_peakLine[index].y(), m_peakLine[index - 1].y()));
    displayLive();
}

void EquityChartView::displayLive()
{
    // Unrealized total and time are read on each call, so the live point moves in value and along
    // the time axis.
    const EquityHistory::Live live = m_history.live(m_stores.positions.unrealizedTotal(), m_stores.clock.now());
    m_equity->setText(live.equity);
    m_change->set(live.change);
    m_peak->setText(live.peak);
    m_maxDrawdown->setText(live.maxDrawdown);
    m_start->setText(live.start);
    m_chart->display(m_history.hasTrades() ? std::optional(plot(live)) : std::nullopt);
}

Plot EquityChartView::plot(const EquityHistory::Live& live) const
{
    // The live point is added to new lists and not to the members. If it went into m_equityLine,
    // each price change would leave one more point behind. The peak gets the same x as the equity,
    // so both lines have matching points and the shading between them closes at the live end.
    const QPointF last(plotTime(live.point.date), live.point.equity);
    const QList<QPointF> equities = m_equityLine + QList{last};
    const QList<QPointF> peaks = m_peakLine + QList{QPointF(last.x(), live.point.peak)};
    // The peak line comes first with a width of 0 and is filled only as far as the equities, which
    // makes the shaded area the drawdown. The vertical range comes from `live`, so the scale can
    // change with a price change as well.
    return {.lines = {{.points = peaks,
                       .color = Theme::negative,
                       .width = 0,
                       .fillTop = 0.14,
                       .fillBottom = 0.14,
                       .until = equities},
                      {.points = equities, .color = Theme::accent, .fillTop = 0.16}},
            .rules = {{.value = m_history.startingBalance(), .color = Theme::hairlineStrong}},
            .markers = {{.point = last, .color = Theme::accent}},
            .x = {.font = Font::mono(11), .days = m_stores.clock.localZone()},
            .y = {.label = EquityHistory::money,
                  .range = Plot::Range{live.yFloor, live.yCeiling},
                  .font = Font::mono(11),
                  .minStep = 1},
            .yOnRight = true};
}

} // namespace corvantine
