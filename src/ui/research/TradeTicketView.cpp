/*
 * Shows either the ticket's cards or a note with, at times, the raw answer below it, and never
 * both. The constructor builds the two panes once. Each call of display() then decides from its
 * arguments alone which pane is visible and what it says.
 */
#include "ui/research/TradeTicketView.h"

#include "core/Text.h"
#include "platform/Words.h"
#include "ui/research/TicketCards.h"

namespace corvantine {
namespace {

QString placeholderText(bool isRunning, bool hasOutput)
{
    // Running is tested first, so output that is still coming in is not called unparseable.
    if (isRunning) {
        return u"Five agents are working.\n\n"
               "• Market Analyst reads price action & flow\n"
               "• Macro Researcher scans news & catalysts\n"
               "• Strategist picks the structure\n"
               "• Risk Manager vetoes if sizing or liquidity fails\n"
               "• Head Trader makes the final call"_s;
    }
    if (hasOutput)
        return u"Could not parse output. Raw text below."_s;
    return qformat(
        "Type a ticker (SPY, QQQ, AAPL, NVDA, …) and press {}.\n\n"
        "The agent team will return a defined-risk options ticket: strategy, strikes, expiry, debit/credit, Greeks, breakeven, and a Lean-style risk veto.",
        Words::runKeys);
}

} // namespace

// Members are initialised in the order the class declares them. m_cards, m_note and m_rawOutput
// must stay declared ahead of the panes that take them in, and m_rawBlock ahead of m_placeholder.
TradeTicketView::TradeTicketView()
    : m_ticket(withName(u"Trade ticket"_s, new ScrollPane(Column{{.padding = 12}, m_cards})))
    , m_rawBlock(new Card({Theme::black(0.25), Theme::clear, 8, 0}, m_rawOutput))
    , m_placeholder(
          new Pane(Column{{.spacing = 12, .padding = 12}, new Card(CardStyle::wash(16), m_note), m_rawBlock, Spacer{}}))
{
    setBackground(Theme::page);
    setContent(Column{m_ticket, grow(m_placeholder)});
}

void TradeTicketView::display(const std::optional<ParsedSignal>& signal, const QString& rawOutput, bool isRunning)
{
    // A list of none or one. A signal with an unknown action counts as none, so its raw text is
    // shown instead of a ticket.
    QList<ParsedSignal> usable;
    if (signal && signal->action != SignalAction::unknown)
        usable.append(*signal);
    m_cards->assign(usable, ticketCards);
    m_ticket->setVisible(!usable.isEmpty());
    m_placeholder->setVisible(usable.isEmpty());

    const bool unparsed = usable.isEmpty() && !isRunning && !rawOutput.isEmpty();
    m_note->setText(placeholderText(isRunning, unparsed));
    m_rawOutput->setValue(unparsed ? rawOutput : QString());
    m_rawBlock->setVisible(unparsed);
}

} // namespace corvantine
