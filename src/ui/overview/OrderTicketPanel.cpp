/*
 * Shows the selected signal with its plan and carries out a buy or skip through the stores.
 * setSignal brings in a signal from outside, display redraws the widgets from the stored members,
 * and buy and skip act on the stores and pin the signal so that the selection stays on it. m_turn
 * ties a press to the change it causes: it is set before the store is called, and cleared once
 * setSignal has taken in the result or the press has failed. Generated signals are bought at once
 * in the chosen quantity, alerts through a coroutine that passes no quantity.
 */
#include "ui/overview/OrderTicketPanel.h"

#include "core/Text.h"
#include "desk/Fmt.h"
#include "desk/OrderTicket.h"
#include "desk/Stores.h"
#include "discord/DiscordMonitor.h"
#include "scanner/GenerateSignalStore.h"
#include "ui/overview/Placeholder.h"

#include <QApplication>

namespace corvantine {
namespace {

constexpr BoxOptions ticketLines{.spacing = 8};
constexpr int ticketButtonHeight = 34;

ValueLine* ticketLine(const QString& label)
{
    return new ValueLine(label, {.labelFont = Font::body, .valueFont = Font::mono(13).medium()});
}

/// A primary button looks the same when it is disabled, and this one must not seem ready to buy.
ButtonStyle spentButtonStyle()
{
    ButtonStyle style = ButtonStyle::primary(Theme::raised);
    style.color = Theme::secondary;
    return style;
}

/// Whether the alert is done with, bought, skipped or blocked.
bool hasOutcome(const DiscordMonitor& monitor, const QUuid& id)
{
    // An alert that the monitor does not find counts as having no outcome.
    const std::optional<DetectedSignal> alert = monitor.find(id);
    return alert && alert->outcome != DetectedSignal::Outcome::pending;
}

} // namespace

OrderTicketPanel::OrderTicketPanel(const Stores& stores, std::function<void(const QUuid&)> pin,
                                   std::function<void(const std::optional<QUuid>&)> hold)
    : DeskPanel(u"Order Ticket"_s, Icon::bolt)
    , m_stores(stores)
    , m_pin(std::move(pin))
    , m_hold(std::move(hold))
    , m_guard(&stores.clock)
{
    setTrailing(m_contract = new Label({}, Font::caption, Theme::secondary, {.elide = true}));
    // The members are assigned while the tree is built, and sizeControls and planLines fill in
    // theirs, so the form must be complete before anything calls display.
    m_form = new Pane(Column{
        ticketLines,
        Row{{.spacing = 4},
            withHeight(28, new Label(u"Quantity"_s, Font::body, Theme::secondary)),
            Spacer{},
            m_sizedByGate = new Label(u"Sized by risk gate"_s, Font::caption, Theme::muted),
            m_sizeControls = new Pane(sizeControls())},
        m_entry = ticketLine(u"Entry (mid)"_s), m_plan = new Pane(planLines()), Spacer{}, m_result = new Paragraph,
        Row{{.spacing = 10},
            grow(m_buy = withHeight(ticketButtonHeight, new ThemePrimaryButton({}, [this] { buy(); }))),
            m_skip = withHeight(ticketButtonHeight, new GhostButton(u"Skip"_s, [this] { skip(); }))}});
    setContent(Column{m_placeholder = new Placeholder(Icon::bolt, u"Pick a signal from the feed."_s), m_form});
    m_guard.protect(*m_buy);
    m_guard.protect(*m_skip);

    // Qt reports focus changes in the whole application here; only those that touch the ticket
    // matter.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* before, QWidget* now) {
        if ((before && isAncestorOf(before)) || (now && isAncestorOf(now)))
            followAttention();
    });
    watch({&stores.executor}, [this] { display(); });
}

bool OrderTicketPanel::event(QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        m_pointerOn = event->type() == QEvent::Enter;
        followAttention();
    }
    return DeskPanel::event(event);
}

void OrderTicketPanel::followAttention()
{
    const QWidget* focus = QApplication::focusWidget();
    const bool attended = m_pointerOn || (focus && isAncestorOf(focus));
    // With no signal there is nothing to hold, even when the pointer is on the ticket.
    m_hold(attended && m_signal ? std::optional(m_signal->id) : std::nullopt);
}

LayoutItem OrderTicketPanel::sizeControls()
{
    Row row{{.spacing = 4},
            m_stepper = new Stepper(u"Quantity"_s, {1, 100}, [this](qint64 quantity) { setQuantity(quantity); })};
    ButtonStyle style = ButtonStyle::ghost();
    style.padding = 0;
    for (const qint64 preset : {1, 5, 10})
        row.add(withWidth(28, new Button(qformat("{}", preset), style, [this, preset] { setQuantity(preset); })));
    return row;
}

LayoutItem OrderTicketPanel::planLines()
{
    return Column{ticketLines,
                  m_cost = ticketLine(u"Est. cost"_s),
                  m_maxLoss = ticketLine(u"Max loss"_s),
                  m_stop = ticketLine(u"Stop (plan)"_s),
                  m_target = ticketLine(u"Take profit (plan)"_s),
                  m_odds = new Pane(Column{ticketLines, new HRule, m_riskReward = ticketLine(u"Risk / Reward"_s)}),
                  m_invalidation = new Paragraph({}, Font::meta, Theme::muted)};
}

void OrderTicketPanel::setSignal(const std::optional<FeedSignal>& signal, bool chosen)
{
    // Only a different signal resets the quantity and the result line, so an update to the one
    // shown keeps what the trader has set.
    const bool another = signal && (!m_signal || m_signal->id != signal->id);
    if (another) {
        m_quantity = OrderTicket::suggestedQuantity(*signal);
        m_feedback.clear();
    }
    // The trader may look at another signal while the monitor buys this one, and come back to it.
    const bool ownResult = m_turn && signal && signal->id == m_turn->id && !signal->actionable;
    // When the signal comes back no longer actionable after a press, that is the result, and the
    // turn ends here. A turn that is done also ends with whatever update comes next, so a later
    // change to that signal is not taken for the trader's own.
    if (m_turn && (ownResult || m_turn->done))
        m_turn.reset();
    m_signal = signal;
    display((another && chosen) || ownResult);
    followAttention();
}

std::optional<RowKey> OrderTicketPanel::aim() const
{
    if (!m_signal)
        return std::nullopt;
    const LiveOrderExecutor::Mode mode = m_stores.executor.mode();
    return qformat("{} {} {}", m_signal->id.toString(), OrderTicket::buyLabel(*m_signal, 1, mode),
                   static_cast<int>(mode));
}

void OrderTicketPanel::setQuantity(qint64 quantity)
{
    m_quantity = quantity;
    display();
}

void OrderTicketPanel::display(bool picked)
{
    m_guard.show(*this, aim(), picked);
    // The monitor may be buying by itself, or for a ticket that was closed meanwhile.
    const bool beingBought = m_signal && m_stores.monitor.isBuying(m_signal->id);
    // m_working covers this ticket's own alert purchase, whichever signal is shown meanwhile, and
    // beingBought a purchase of this signal by the monitor.
    const bool buys = m_signal && m_signal->actionable && !m_working && !beingBought;
    const bool skipShown = m_signal && m_signal->actionable && !m_signal->generated;
    // A control that is disabled or hidden with the focus hands it on to the next one in the window: out of the
    // ticket, or to the buy button of a signal that the trader never aimed at, as if they had tabbed there. The
    // keyboard stays on the ticket itself instead, and goes back to the buy button once that works again.
    const QWidget* focus = QApplication::focusWidget();
    // QWidget::isAncestorOf is also true of the widget itself, so one test serves panes and single
    // buttons.
    const auto loses = [focus](const QWidget& part, bool keeps) { return !keeps && focus && part.isAncestorOf(focus); };
    // Read before setFocus below, so that the buy button gets only focus that was already on the
    // ticket itself, not focus taken just now from another control.
    const bool kept = hasFocus();
    // This has to come before the calls that hide or disable the controls, because Qt moves the
    // focus as soon as they do.
    if (loses(*m_form, m_signal.has_value()) || loses(*m_sizeControls, m_signal && m_signal->generated)
        || loses(*m_buy, buys) || loses(*m_skip, skipShown && !beingBought))
        setFocus(Qt::OtherFocusReason);

    m_contract->setText(m_signal ? m_signal->ticker + u' ' + m_signal->contract() : QString());
    m_placeholder->setVisible(!m_signal);
    m_form->setVisible(m_signal.has_value());
    // The form is hidden now, so its widgets may keep the last signal's text.
    if (!m_signal)
        return;

    displayPlan(*m_signal);
    m_result->setOrHide(m_feedback);
    m_buy->setLabel(OrderTicket::buyLabel(*m_signal, m_quantity, m_stores.executor.mode()));
    m_buy->setEnabled(buys);
    m_buy->setButtonStyle(m_buy->isEnabled() ? ButtonStyle::primary() : spentButtonStyle());
    m_skip->setVisible(skipShown);
    m_skip->setEnabled(!beingBought);
    if (kept && buys)
        m_buy->setFocus(Qt::OtherFocusReason);
}

void OrderTicketPanel::displayPlan(const FeedSignal& signal)
{
    const bool generated = signal.generated.has_value();
    m_sizedByGate->setVisible(!generated);
    m_sizeControls->setVisible(generated);
    m_stepper->set(m_quantity);
    m_entry->set(Fmt::price(signal.entry));

    const OrderTicket::Plan plan = OrderTicket::plan(signal, m_quantity);
    m_plan->setVisible(generated);
    m_cost->set(plan.cost);
    m_maxLoss->set(plan.maxLoss, Tone::negative);
    m_stop->set(plan.stop, Tone::negative);
    m_target->set(plan.target, Tone::positive);
    m_odds->setVisible(!plan.riskReward.isEmpty());
    m_riskReward->set(plan.riskReward);
    m_invalidation->setOrHide(plan.invalidation);
}

void OrderTicketPanel::buy()
{
    if (!m_signal)
        return;
    // A copy, because the stores and m_pin may lead back to setSignal, which replaces m_signal.
    const FeedSignal signal = *m_signal;
    // Set before the purchase, so that a feed update arriving during it is recognised in setSignal
    // as the trader's own.
    m_turn = Turn{signal.id};
    if (signal.generated) {
        const TradeResult result = m_stores.generator.paperBuy(*signal.generated, m_quantity);
        m_feedback = result.position ? OrderTicket::boughtText(*result.position) : result.error;
        settleTurn(signal.id, result.position.has_value());
    } else {
        spawn(buyAlert(signal.id));
    }
    m_pin(signal.id);
}

// The id is taken by value because the coroutine can be suspended while the monitor buys, and a
// reference to the caller's local signal would dangle by then.
Task<> OrderTicketPanel::buyAlert(QUuid id)
{
    m_working = true;
    m_feedback.clear();
    co_await m_stores.monitor.paperBuy(id, true);
    m_working = false;
    settleTurn(id, hasOutcome(m_stores.monitor, id));

    // Under another signal, the line would read as that one's result.
    if (m_signal && m_signal->id == id) {
        const std::optional<DetectedSignal> alert = m_stores.monitor.find(id);
        // The outcome's own detail is shown only when the alert is no longer pending and has one;
        // otherwise it is the monitor's last error, or an empty text.
        const bool settled = alert && alert->outcome != DetectedSignal::Outcome::pending && alert->outcomeDetail;
        m_feedback = settled ? *alert->outcomeDetail : m_stores.monitor.lastError().value_or(QString());
    }
    display();
}

// Does nothing when setSignal has already ended the turn or a later press on another signal has
// replaced it. A press that turned nothing drops the turn, so that a later change to the signal is
// not taken for the trader's own.
void OrderTicketPanel::settleTurn(const QUuid& id, bool turned)
{
    if (!m_turn || m_turn->id != id)
        return;
    if (turned)
        m_turn->done = true;
    else
        m_turn.reset();
}

void OrderTicketPanel::skip()
{
    if (!m_signal)
        return;
    const QUuid id = m_signal->id;
    m_turn = Turn{id};
    m_stores.monitor.skip(id);
    settleTurn(id, hasOutcome(m_stores.monitor, id));
    m_feedback = m_stores.gate.allowsTrading() ? QString() : TradingGate::viewOnlyText;
    m_pin(id);
}

} // namespace corvantine
