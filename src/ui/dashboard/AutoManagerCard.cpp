/*
 * Builds the card's widgets once and then refreshes them from the book through one watcher. A
 * change of the book or of its prices runs it, and a repeating timer schedules it too, so the
 * stale mark can change while the book sends nothing.
 */
#include "ui/dashboard/AutoManagerCard.h"

#include "desk/DashboardFigures.h"
#include "desk/PriceHealth.h"
#include "trading/PaperPositions.h"
#include "ui/kit/Kit.h"

namespace corvantine {

AutoManagerCard::AutoManagerCard(Clock& clock, PaperPositions& book)
    : Card(CardStyle::well())
    , m_recheck(clock)
{
    auto* title = new DotLabel(Font::meta.medium(), 8);
    auto* stale = new Label(u"Data stale"_s, Font::meta.medium(), Theme::warning);
    auto* warning = new Paragraph({}, Font::meta, Theme::warning);
    QList<MetricTile*> cells;
    Row row{{.spacing = 16}};
    // The tiles take their labels from this first call and just their values later.
    // `managerActivity` must therefore return the same figures in the same order each time, since
    // the watcher matches them by index.
    for (const auto& figure : DashboardFigures::managerActivity(book)) {
        cells.append(new MetricTile(figure.label, TileStyle{.spacing = 2}));
        row.add(cells.last());
    }
    setContent(Column{Row{title, Spacer{}, stale}, row, warning});

    Watcher* watcher = watch({&book, {&book, &PaperPositions::pricesChanged}}, [=, this, &book] {
        const auto state = DashboardFigures::managerState(book);
        setColors(Theme::well, Theme::positive.faded(state.running ? 0.35 : 0.1));
        title->set(state.title.text, state.title.tone, state.title.tone);
        stale->setVisible(state.stale);
        warning->setOrHide(state.warning);
        const auto figures = DashboardFigures::managerActivity(book);
        for (qsizetype index = 0; index < cells.size(); ++index)
            cells[index]->set(figures[index].value);
    });
    m_recheck.repeat(PriceHealth::recheckInterval, [watcher] { watcher->schedule(); });
}

} // namespace corvantine
