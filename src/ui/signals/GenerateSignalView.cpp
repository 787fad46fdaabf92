/*
 * Builds the page as one column of bands and keeps them current from the stores. The constructor
 * makes the widgets once; from then on data flows one way, from a store's change through a watch
 * callback into the widgets that the callback captured. The profit total has two parts on
 * different rhythms: a realized sum kept in a member and renewed when positions change, and an
 * unrealized sum read again for each price change. The signal area shows either the cards or a
 * line saying why there are none.
 */
#include "ui/signals/GenerateSignalView.h"

#include "broker/TastytradeStore.h"
#include "core/Text.h"
#include "desk/GenerateText.h"
#include "desk/Stores.h"
#include "scanner/GenerateSignalStore.h"
#include "trading/PaperAccount.h"
#include "trading/PaperPositions.h"
#include "ui/signals/GenerateHeader.h"
#include "ui/signals/GeneratedSignalCard.h"
#include "ui/signals/SignalPageParts.h"
#include "ui/signals/WatchlistStrip.h"

#include <algorithm>

namespace corvantine {

// The reference to the stores is kept and used by the callbacks below, so the stores must outlive
// the view.
GenerateSignalView::GenerateSignalView(const Stores& stores)
    : m_stores(stores)
{
    auto* error = new ErrorBand;
    setContent(Column{{.spacing = 0},
                      new GenerateHeader(stores),
                      error,
                      statusBar(),
                      new HRule,
                      m_watchlist = new WatchlistStrip(stores),
                      new HRule,
                      grow(signalList()),
                      footer()});
    setBackground(Theme::page);
    watch({&stores.generator}, [&stores, error] { error->display(stores.generator.error()); });
}

void GenerateSignalView::resizeEvent(QResizeEvent*)
{
    // All the tiles at once would leave no room for a signal.
    constexpr int pageHeightPerLine = 250;
    // Integer division: a page 900 high gets 900 / 250 = 3 lines, and one 400 high would get 1 but
    // is raised to the minimum of 2.
    m_watchlist->setLines(std::max(height() / pageHeightPerLine, 2));
}

Pane* GenerateSignalView::statusBar()
{
    auto* dot = new StatusDot(Theme::muted, 8);
    auto* status = new Label({}, Font::meta, Theme::secondary, {.elide = true});
    auto* progress = withName(u"Scan progress"_s, withWidth(140, new FillBar));
    auto* total = new Label({}, Font::mono(11).medium());
    auto* bar = new Pane(Row{{.spacing = 12, .padding = narrowBand}, dot, grow(status), progress, total}, Theme::card);

    bar->watch({&m_stores.generator}, [&generator = m_stores.generator, dot, status, progress] {
        // The signals settle only the resting color. While a scan runs, the dot takes the warning
        // color whether or not cards are already listed.
        const Ink atRest = generator.signals().isEmpty() ? Theme::muted : Theme::positive;
        dot->setColor(generator.isRunning() ? Theme::warning : atRest);
        status->setText(generator.status());
        progress->set(generator.progress());
        progress->setVisible(generator.isRunning());
    });
    // Both watches below end here, so the sum is formed in one place: 120 realized and -45
    // unrealized give the text for 75.
    const auto displayTotal = [this, total] {
        total->set(GenerateText::totalPL(m_realizedPL + m_stores.positions.unrealizedTotal()));
    };
    bar->watch({&m_stores.positions}, [this, displayTotal] {
        // Must come before the total is drawn, which reads this member; the other way round, the
        // bar would show the previous realized sum.
        m_realizedPL = m_stores.account.computeStats(m_stores.positions).realizedPL;
        displayTotal();
    });
    bar->watch({{&m_stores.positions, &PaperPositions::pricesChanged}}, displayTotal);
    return bar;
}

Pane* GenerateSignalView::signalList()
{
    GenerateSignalStore& generator = m_stores.generator;
    auto* cards = new LazyList<GeneratedSignal, GeneratedSignalCard>(
        {.name = u"Generated signals"_s,
         .usualHeight = 280,
         .spacing = 16,
         .padding = {20, 16},
         .clock = &m_stores.clock},
        &GeneratedSignal::id, [this] { return new GeneratedSignalCard(m_stores); });
    auto* reason = new Label({}, Font::body, Theme::secondary, {.wrap = true, .align = Qt::AlignHCenter});
    auto* empty = new ScrollPane(Column{{.spacing = 12, .padding = {120, 64, 120, 16}, .align = Align::centre},
                                        new IconView(Icon::search, 36, Theme::muted),
                                        Row{grow(reason)}});
    auto* list = new Pane(Column{{.spacing = 0}, cards, empty});

    // The callback itself reads neither prices nor the sign-in state, but
    // GeneratedSignalCard::display() reads both, for its live line and its buy button. That is why
    // those changes hand the items over again too.
    list->watch({&generator, {&generator, &GenerateSignalStore::pricesChanged}, &m_stores.tasty}, [&generator, cards,
                                                                                                   reason, empty] {
        cards->setItems(generator.signals());
        cards->setVisible(!generator.signals().isEmpty());
        reason->setText(generator.noSignalReason().value_or(u"Press Generate Signal to scan the watchlist."_s));
        // The opposite of the test for the cards, on the same list, so exactly one of the two is
        // set visible.
        empty->setVisible(generator.signals().isEmpty());
    });
    return list;
}

Pane* GenerateSignalView::footer()
{
    auto* audit = new Label({}, Font::mono(11), Theme::muted);
    auto* bar = new Pane(Row{{.padding = narrowBand},
                             new Label(u"Paper trading only · no live orders · reads only"_s, Font::meta, Theme::muted),
                             Spacer{},
                             audit},
                         Theme::deep);
    bar->watch({&m_stores.generator},
               [this, audit] { audit->setText(qformat("Audit entries: {}", m_stores.generator.auditLog().size())); });
    return bar;
}

} // namespace corvantine
