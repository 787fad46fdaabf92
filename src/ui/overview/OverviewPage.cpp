/*
 * Builds the landing page and keeps its feed, chart and ticket on one signal. displayFeed rebuilds
 * the feed from the stores, settles which signal is selected and passes it to the three panels.
 * They answer through callbacks: select records a pick or a signal acted on at the ticket, hold
 * records one that has the trader's attention, and both lead to a refresh.
 */
#include "ui/overview/OverviewPage.h"

#include "desk/Stores.h"
#include "discord/DiscordMonitor.h"
#include "scanner/GenerateSignalStore.h"
#include "ui/kit/PageHeader.h"
#include "ui/overview/BotStatusControl.h"
#include "ui/overview/OrderTicketPanel.h"
#include "ui/overview/RecentActivityPanel.h"
#include "ui/overview/RiskSummaryPanel.h"
#include "ui/overview/SentimentPanel.h"
#include "ui/overview/SignalChartPanel.h"
#include "ui/overview/SignalFeedPanel.h"
#include "ui/overview/WatchlistPanel.h"

#include <QApplication>

namespace corvantine {
namespace {

constexpr int panelGap = 14;
constexpr int ticketWidth = 300;
constexpr int sideWidth = 330;
/// On a smaller page the side column gives room to the feed's columns, and the feed to the ticket's buy button.
constexpr QSize roomyPage{1200, 790};
constexpr int narrowSideWidth = 306;
constexpr Duration ageingInterval = 10s;

} // namespace

OverviewPage::OverviewPage(const Stores& stores, std::function<void(DeskPage)> goTo)
    : m_stores(stores)
    , m_ageing(stores.clock)
    , m_feed(new SignalFeedPanel(stores, [this](const QUuid& id) { select(id); }))
    , m_chart(new SignalChartPanel(stores.tasty, stores.market))
    , m_ticket(new OrderTicketPanel(
          stores, [this](const QUuid& id) { select(id); }, [this](const std::optional<QUuid>& id) { hold(id); }))
    , m_side(new Pane(Column{{.spacing = panelGap},
                             new RiskSummaryPanel(stores),
                             grow(new WatchlistPanel(stores.market, stores.scannerSettings, stores.clock)),
                             new SentimentPanel(stores.market)}))
{
    constexpr BoxOptions sideBySide{.spacing = panelGap, .align = Align::fill};
    setContent(new ScrollPane(
        Column{{.spacing = panelGap, .padding = 20},
               new PageHeader(u"Overview"_s, u"Live signal monitoring, execution, and bot performance"_s,
                              new BotStatusControl(stores.monitor)),
               Row{sideBySide,
                   Column{{.spacing = panelGap}, m_feed, Row{sideBySide, m_chart, withWidth(ticketWidth, m_ticket)}},
                   withWidth(sideWidth, m_side)},
               new RecentActivityPanel(stores, [goTo = std::move(goTo)] { goTo(DeskPage::journal); })}));

    Watcher* feed = watch({&stores.monitor, &stores.generator, &stores.positions}, [this] { displayFeed(); });
    // Expiry depends on the clock alone, so the timer schedules the same watcher that the stores
    // trigger, and the feed is rebuilt in one place.
    m_ageing.repeat(ageingInterval, [feed] { feed->schedule(); });
}

// The ticket's focus handler ends in hold, which writes m_heldId. The child widgets are deleted by
// the base class, when the members of this class are already gone, so the connection must be cut
// first.
OverviewPage::~OverviewPage()
{
    // The ticket outlives this part of the page, while focus leaves it as the widgets go.
    QObject::disconnect(qApp, nullptr, m_ticket, nullptr);
}

void OverviewPage::resizeEvent(QResizeEvent*)
{
    // Width and height are judged apart: a page of 1199 by 800 narrows the side column but does
    // not shorten the feed.
    m_side->setFixedWidth(width() < roomyPage.width() ? narrowSideWidth : sideWidth);
    m_feed->setShort(height() < roomyPage.height());
}

void OverviewPage::select(const QUuid& id)
{
    m_selectedId = id;
    refresh();
}

void OverviewPage::hold(const std::optional<QUuid>& id)
{
    // displayFeed ends in setSignal, which calls back here through followAttention; refreshing
    // only on a change stops that from going round.
    if (std::exchange(m_heldId, id) != id)
        refresh();
}

void OverviewPage::displayFeed()
{
    const QList<FeedSignal> feed = FeedSignal::build(m_stores.monitor.detected(), m_stores.generator.signals(),
                                                     m_stores.positions.openPositions(), m_stores.clock.now());
    // The trader's pick goes before the signal held by attention, which counts only while nothing
    // has been picked.
    const std::optional<FeedSignal> signal = FeedSignal::selected(feed, m_selectedId ? m_selectedId : m_heldId);
    m_feed->setFeed(feed, signal);
    m_chart->setSignal(signal);
    m_ticket->setSignal(signal, signal && signal->id == m_selectedId);
}

} // namespace corvantine
