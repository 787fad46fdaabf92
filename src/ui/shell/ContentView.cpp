/*
 * Assembles the main window and switches its pages. Sidebar, top bar and overview get the same
 * router function, which leads to setPage; that records the page left behind, and showPage then
 * marks the sidebar row and puts a newly built page into the slot. The stores are kept by
 * reference and handed to each page, so they must outlive the window.
 */
#include "ui/shell/ContentView.h"

#include "core/Storage.h"
#include "ui/analyze/AnalyzeView.h"
#include "ui/dashboard/PaperDashboardView.h"
#include "ui/journal/JournalPage.h"
#include "ui/overview/OverviewPage.h"
#include "ui/positions/PositionsRiskPage.h"
#include "ui/settings/SettingsPage.h"
#include "ui/shell/AppUpdateNotice.h"
#include "ui/shell/DeskSidebar.h"
#include "ui/shell/DeskTopBar.h"
#include "ui/shell/NoticeStrip.h"
#include "ui/shell/OrdersPage.h"
#include "ui/shell/PageSlot.h"
#include "ui/shell/SignalsPage.h"
#include "ui/shell/SyncBanner.h"

#include <QGridLayout>
#include <QIcon>

namespace corvantine {

namespace {

/// The notice floats over the page alone, so that it never hides the system health or a banner.
QWidget* pageArea(PageSlot* slot, AppUpdater& updater)
{
    auto* area = new Pane;
    auto* layers = new QGridLayout(area);
    layers->setContentsMargins({});
    // Slot and notice share one grid cell. The slot goes in first, because a later sibling is
    // stacked above an earlier one; the spacers push the notice to the top right.
    layers->addWidget(slot, 0, 0);
    layers->addLayout(Column{{.padding = 20}, Row{Spacer{}, new AppUpdateNotice(updater, *area)}, Spacer{}}.layout, 0,
                      0);
    return area;
}

} // namespace

ContentView::ContentView(const Stores& stores)
    : m_stores(stores)
    , m_sidebar(new DeskSidebar(router()))
    , m_slot(new PageSlot)
{
    setWindowTitle(u"CORVANTINE · OPTIONS"_s);
    setWindowIcon(QIcon(u":/corvantine.svg"_s));
    setMinimumSize(1280, 800);
    setBackground(Theme::page);

    auto* saveFailure = new NoticeStrip(Icon::warningFill);
    setContent(Column{
        {.spacing = 0},
        new DeskTopBar(stores, router()),
        new HRule,
        new SyncBanner(stores.sync, stores.gate),
        saveFailure,
        grow(Row{{.spacing = 0, .align = Align::fill}, m_sidebar, new VRule, grow(pageArea(m_slot, stores.updater))})});
    watch({&stores.storage}, [saveFailure, &stores] {
        const QString error = stores.storage.writeError();
        // An empty error is passed on as it is, so that the warning never appears without a
        // failure behind it.
        saveFailure->display(
            {error.isEmpty() ? error : u"Changes are not being saved and will be lost on quitting. "_s + error,
             Tone::negative});
    });
    showPage();
    // Otherwise the first control would start with the focus, and that is the order mode.
    m_slot->setFocus();
}

void ContentView::setPage(DeskPage page)
{
    // Also protects m_previousPage: choosing Settings twice would otherwise record Settings as its
    // own predecessor, and "Done" would lead nowhere.
    if (page == m_page)
        return;
    m_previousPage = std::exchange(m_page, page);
    showPage();
}

QWidget& ContentView::pageWidget() const
{
    return m_slot->view();
}

std::function<void(DeskPage)> ContentView::router()
{
    return [this](DeskPage page) { setPage(page); };
}

void ContentView::showPage()
{
    m_sidebar->highlight(m_page);
    m_slot->replace(buildPage());
}

QWidget* ContentView::buildPage()
{
    switch (m_page) {
    case DeskPage::signals: return new SignalsPage(m_stores);
    case DeskPage::scanner: return new AnalyzeView(m_stores);
    case DeskPage::orders: return new OrdersPage(m_stores);
    case DeskPage::positions: return new PositionsRiskPage(m_stores);
    case DeskPage::risk:
        return new HostedPage(u"Risk"_s, u"Auto-buy circuit breakers, position sizing, notifications"_s, {},
                              new PaperDashboardView(m_stores));
    case DeskPage::journal: return new JournalPage(m_stores);
    // The previous page is read when "Done" is pressed. Coming from the journal, it leads back to
    // the journal.
    case DeskPage::settings: return new SettingsPage(m_stores, [this] { setPage(m_previousPage); });
    // Leaves the switch for the return below, which gives every path a result.
    case DeskPage::overview: break;
    }
    return new OverviewPage(m_stores, router());
}

} // namespace corvantine
