/*
 * Lays out a card with the portfolio's figures and fills it from a summary that is already worked
 * out. The constructor creates the widgets once, and setWide() moves the same group of tiles
 * between the first line and the column below it. display() only hands over texts, tones and the
 * fill of the budget bar, so it can be called in either layout.
 */
#include "ui/positions/PortfolioSummaryStrip.h"

namespace corvantine {
namespace {

void displayTile(MetricTile& tile, const PositionSummary::Tile& figures)
{
    tile.set(figures.value);
    tile.setSub(figures.sub.text, figures.sub.tone);
}

} // namespace

PortfolioSummaryStrip::PortfolioSummaryStrip()
{
    auto* title = new Pane(Row{{.spacing = 12},
                               (new IconView(Icon::layersFill, 18, Theme::accent))->onTile(40),
                               Column{{.spacing = 2},
                                      new Label(u"Portfolio Summary"_s, Font::title.semibold()),
                                      m_counts = new Label({}, Font::caption, Theme::secondary)}});
    title->setMinimumWidth(260);
    // The tiles share one pane so that setWide() can move them, with the rules between them, as a
    // single item.
    m_tiles = new Pane(Row{{.spacing = 12, .align = Align::top},
                           m_equity = new MetricTile(u"Paper equity"_s),
                           new VRule,
                           m_dayPL = new MetricTile(u"Day P&L"_s),
                           new VRule,
                           m_unrealized = new MetricTile(u"Unrealized P&L"_s),
                           new VRule,
                           m_realized = new MetricTile(u"Realized P&L"_s),
                           new VRule,
                           m_premium = new MetricTile(u"Premium at risk"_s)});
    // The order of these calls fixes the indexes that setWide() uses. The first line holds the
    // title at 0, its rule at 1 and the spacer at 2; the column holds the first line at 0, the
    // horizontal rule at 1 and the tiles at 2.
    m_firstLine.add(title);
    m_firstLine.add(m_titleRule = new VRule);
    m_firstLine.add(Spacer{});
    m_firstLine.add(m_budgetRule = new VRule);
    m_firstLine.add(withWidth(190, budgetBlock()));
    m_lines.add(m_firstLine);
    m_lines.add(m_lineRule = new HRule);
    m_lines.add(m_tiles);
    setContent(m_lines);
}

// Sets m_budget, m_budgetBar and m_cap while laying them out, so it has to run before display().
QWidget* PortfolioSummaryStrip::budgetBlock()
{
    return new Pane(Column{{.spacing = 3},
                           new Label(u"Risk budget used"_s, Font::caption, Theme::secondary),
                           Row{m_budget = new Label({}, Font::system(20).semibold().tabular()),
                               m_budgetBar = new FillBar(Theme::positive, 8)},
                           m_cap = new Label({}, Font::meta, Theme::muted)});
}

void PortfolioSummaryStrip::setWide(bool wide)
{
    // The vertical rules part the tiles from the title and the budget on a shared line; the
    // horizontal one parts two lines.
    m_titleRule->setVisible(wide);
    m_budgetRule->setVisible(wide);
    m_lineRule->setVisible(!wide);
    // On one line the tiles go in at 2, between the title's rule and the spacer. Otherwise they
    // return to the end of the column.
    if (wide)
        m_firstLine.adopt(2, m_tiles, 1);
    else
        m_lines.adopt(2, m_tiles);
}

void PortfolioSummaryStrip::display(const PositionSummary& summary)
{
    m_counts->setText(summary.counts);
    displayTile(*m_equity, summary.equity);
    displayTile(*m_dayPL, summary.dayPL);
    displayTile(*m_unrealized, summary.unrealized);
    displayTile(*m_realized, summary.realized);
    displayTile(*m_premium, summary.premium);
    m_budget->set(summary.budgetText);
    m_budgetBar->set(summary.budgetUsed, summary.budgetTone);
    m_cap->setText(summary.cap);
}

} // namespace corvantine
