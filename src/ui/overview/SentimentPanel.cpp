/*
 * Turns the market's quotes into one breadth reading and feeds it to a gauge, a count, a
 * percentage and a bar, so the four agree. Beside the gauge stand the day changes of the first
 * three index symbols too. The constructor builds the widgets once, and a single watcher refills
 * them whenever the market changes.
 */
#include "ui/overview/SentimentPanel.h"

#include "core/Text.h"
#include "desk/DeskMarketData.h"
#include "desk/OverviewFigures.h"
#include "ui/kit/Kit.h"
#include "ui/kit/Paint.h"

namespace corvantine {
namespace {

/// Advancers against decliners.
class BreadthBar : public QWidget
{
public:
    BreadthBar()
    {
        setFixedHeight(6);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(u"Breadth"_s);
    }

    void set(double share)
    {
        m_share = share;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        constexpr int gap = 2;
        // A share of 0.6 in a bar 200 wide puts the split at 120: the positive part fills the
        // first 120 pixels, and the negative part starts at 122, after the gap.
        const int split = qRound(m_share * width());
        QPainter painter(this);
        // At a share of 0 the positive part is left out, but the negative one still starts after
        // the gap, at 2.
        if (m_share > 0)
            Paint::box(painter, QRect(0, 0, split, height()), 3, Theme::positive);
        // At a share of 1 the split equals the width and nothing is left for decliners; the test
        // keeps the rectangle from getting a negative width.
        if (split + gap < width())
            Paint::box(painter, rect().adjusted(split + gap, 0, 0, 0), 3, Theme::negative);
    }

private:
    double m_share = 0;
};

} // namespace

SentimentPanel::SentimentPanel(DeskMarketData& market)
    : DeskPanel(u"Market Sentiment"_s, Icon::trend)
{
    auto* gauge = new ArcGauge(110);
    auto* counts = new Label({}, Font::mono(15).semibold());
    auto* percentage = new Label({}, Font::bodyStrong.tabular());
    auto* bar = new BreadthBar;
    QMap<QString, ValueLine*> changes;
    Grid indices{{.columns = 3, .spacing = 4}};
    // Needs at least three index symbols. The map sorts its keys, but the grid keeps the order in
    // which the lines are added here.
    for (const QString& symbol : DeskMarketData::indexSymbols.first(3)) {
        changes[symbol] =
            new ValueLine(symbol, {.labelFont = Font::meta, .valueFont = Font::mono(12).semibold(), .stacked = true});
        indices.add(changes[symbol]);
    }
    setTrailing(new Label(u"Watchlist breadth"_s, Font::caption, Theme::secondary));
    setContent(Row{{.spacing = 12},
                   gauge,
                   Column{{.spacing = 8},
                          Column{{.spacing = 2},
                                 new Label(u"Advancers / Decliners"_s, Font::caption, Theme::secondary),
                                 Row{counts, Spacer{}, percentage}},
                          bar,
                          indices}});

    // Copies the widget pointers and the map, but holds the market by reference, so the market
    // must outlive the panel.
    watch({&market}, [=, &market] {
        const OverviewFigures::Breadth breadth = OverviewFigures::breadth(market.quotes());
        gauge->set(breadth.share, breadth.score, breadth.verdict.text, breadth.verdict.tone);
        counts->setText(qformat("{} / {}", breadth.advancers, breadth.decliners));
        percentage->setText(breadth.percentage);
        bar->set(breadth.share);
        for (const auto& [symbol, line] : changes.asKeyValueRange())
            line->set(OverviewFigures::dayChange(market.changePct(symbol)));
    });
}

} // namespace corvantine
