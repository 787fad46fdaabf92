/*
 * Turns daily bars into two plots that share a horizontal axis, prices above and volume below.
 * CandleChart::set works out one scale for both, and a bar's index in the list is its place on the
 * axis in each plot, so both must be built from the same list. The strike is ruled only when there
 * is one.
 */
#include "ui/overview/CandleChart.h"

#include "core/Numbers.h"
#include "desk/Fmt.h"
#include "desk/SignalChart.h"

namespace corvantine {
namespace {

/// What the two charts share, so that each volume bar stands under its candle.
Plot barFrame(qsizetype barCount)
{
    constexpr int priceAxisWidth = 58;
    // The range runs one place past the first and last bar, which leaves room for the outer
    // candles: 30 bars stand at 0 to 29 on an axis from -1 to 30.
    return {.x = {.range = Plot::Range{-1, static_cast<double>(barCount)}, .grid = false},
            .yOnRight = true,
            .yLabelWidth = priceAxisWidth};
}

Plot pricePlot(const QList<Candle>& bars, const SignalChart::Scale& scale)
{
    Plot plot = barFrame(bars.size());
    plot.x.labels = false;
    plot.y.range = {scale.bottom, scale.top};
    for (const Candle& bar : bars) {
        const SignalChart::Body body = SignalChart::body(bar, scale);
        plot.candles.append({static_cast<double>(plot.candles.size()), body.open, bar.high, bar.low, body.close});
    }
    if (scale.strike) {
        plot.rules.append({.value = *scale.strike,
                           .color = Theme::secondary,
                           .dashes = {5, 4},
                           .label = u"Strike "_s + Fmt::price(scale.strike)});
    }
    const double last = bars.last().close;
    plot.rules.append({.value = last, .color = Theme::positive.faded(0.6), .dashes = {2, 3}, .tag = Fmt::price(last)});
    return plot;
}

Plot volumePlot(const QList<Candle>& bars, const SignalChart::Scale& scale)
{
    Plot plot = barFrame(bars.size());
    plot.y = {.grid = false, .labels = false};
    // The list is captured by copy because the plot keeps this function after the call returns;
    // value gives a default candle for a place outside the list.
    plot.x.label = [bars](double place) { return SignalChart::dayLabel(bars.value(saturatingInteger(place))); };
    for (qsizetype index = 0; index < bars.size(); ++index) {
        const Candle& bar = bars[index];
        const Ink color = bar.close >= bar.open ? Theme::positive : Theme::negative;
        // A bar without a volume still gets an entry, of height 0.
        plot.bars.append({static_cast<double>(index), bar.volume.value_or(0), color.faded(0.6)});
        if (index % scale.labelStep == 0)
            plot.x.ticks.append(static_cast<double>(index));
    }
    return plot;
}

} // namespace

CandleChart::CandleChart()
    : m_prices(new Chart(u"Daily candles"_s))
    , m_volume(new Chart(u"Daily volume"_s))
{
    setContent(Column{{.spacing = 0}, m_prices, withHeight(50, m_volume)});
}

void CandleChart::set(const QList<Candle>& bars, std::optional<double> strike)
{
    if (bars == m_bars && strike == m_strike)
        return;
    m_bars = bars;
    m_strike = strike;
    const SignalChart::Scale scale = SignalChart::scale(bars, strike);
    m_prices->setPlot(pricePlot(bars, scale));
    m_volume->setPlot(volumePlot(bars, scale));
}

} // namespace corvantine
