#pragma once

#include "core/Timer.h"
#include "desk/DeskPage.h"
#include "ui/kit/Pane.h"

#include <QUuid>

namespace corvantine {

class OrderTicketPanel;
class SignalChartPanel;
class SignalFeedPanel;
struct Stores;

/// The landing page: the signal feed, with the chart and the order ticket of its selected signal, beside the state of
/// the account and the market.
class OverviewPage : public Pane
{
    Q_OBJECT

public:
    /// `goTo` moves the desk to another page.
    OverviewPage(const Stores& stores, std::function<void(DeskPage)> goTo);
    ~OverviewPage() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void select(const QUuid& id);
    /// Keeps `id` shown while the trader is at the ticket and has picked nothing; nothing lets go.
    void hold(const std::optional<QUuid>& id);
    void displayFeed();

    const Stores& m_stores;
    /// Until the trader picks a signal or acts on one, the selection follows the feed.
    std::optional<QUuid> m_selectedId;
    std::optional<QUuid> m_heldId;
    /// A signal expires without any store saying so.
    Timer m_ageing;

    SignalFeedPanel* m_feed;
    SignalChartPanel* m_chart;
    OrderTicketPanel* m_ticket;
    Pane* m_side;
};

} // namespace corvantine
