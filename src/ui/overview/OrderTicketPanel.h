#pragma once

#include "core/Task.h"
#include "desk/FeedSignal.h"
#include "ui/kit/Kit.h"

namespace corvantine {

struct Stores;

/// The plan of the selected signal, and the buttons that buy or skip it. The stores do the buying, so a buy goes on
/// and is recorded when the ticket has gone.
class OrderTicketPanel : public DeskPanel
{
public:
    /// `pin` holds the selection on a signal that is being acted on. Otherwise it would move to the next one, which
    /// the second half of a double click would buy.
    /// `hold` keeps the selection on the signal shown while the pointer or the keyboard is on the ticket, and lets go
    /// with nothing.
    OrderTicketPanel(const Stores& stores, std::function<void(const QUuid&)> pin,
                     std::function<void(const std::optional<QUuid>&)> hold);

    /// `chosen` when the trader picked this signal, so that its coming is no change under them.
    void setSignal(const std::optional<FeedSignal>& signal, bool chosen);

protected:
    bool event(QEvent* event) override;

private:
    /// While the pointer or the keyboard is on the ticket, a newer signal does not take its place.
    void followAttention();
    LayoutItem sizeControls();
    LayoutItem planLines();
    void setQuantity(qint64 quantity);
    /// `picked` when the signal shown is one that the trader has just picked.
    void display(bool picked = false);
    /// Which signal the buttons act on, and how: the caption without the quantity that the trader sets, and the mode.
    std::optional<RowKey> aim() const;
    void displayPlan(const FeedSignal& signal);

    void buy();
    Task<> buyAlert(QUuid id);
    void skip();
    /// Notes the end of the trader's own press on the signal `id`: whether it `turned` the signal, which the ticket
    /// then shows.
    void settleTurn(const QUuid& id, bool turned);

    const Stores& m_stores;
    std::function<void(const QUuid&)> m_pin;
    std::function<void(const std::optional<QUuid>&)> m_hold;
    bool m_pointerOn = false;
    std::optional<FeedSignal> m_signal;
    qint64 m_quantity = 1;
    QString m_feedback;
    /// While the monitor is buying for this ticket.
    bool m_working = false;
    /// The signal that the trader's own buy or skip is turning, and whether its result has come. Shown in place, that
    /// result is no change under them; whatever becomes of the signal after it is.
    struct Turn {
        QUuid id;
        bool done = false;
    };
    std::optional<Turn> m_turn;
    PressGuard m_guard;

    Label* m_contract = nullptr;
    Pane* m_placeholder = nullptr;
    Pane* m_form = nullptr;
    Label* m_sizedByGate = nullptr;
    Pane* m_sizeControls = nullptr;
    Stepper* m_stepper = nullptr;
    ValueLine* m_entry = nullptr;
    Pane* m_plan = nullptr;
    ValueLine* m_cost = nullptr;
    ValueLine* m_maxLoss = nullptr;
    ValueLine* m_stop = nullptr;
    ValueLine* m_target = nullptr;
    Pane* m_odds = nullptr;
    ValueLine* m_riskReward = nullptr;
    Label* m_invalidation = nullptr;
    Label* m_result = nullptr;
    Button* m_buy = nullptr;
    Button* m_skip = nullptr;
};

} // namespace corvantine
