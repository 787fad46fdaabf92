#pragma once

#include "research/ParsedSignal.h"
#include "ui/kit/Kit.h"

namespace corvantine {

/// The agent team's answer as a column of cards, or else a note on why there is none.
class TradeTicketView : public Pane
{
    Q_OBJECT

public:
    TradeTicketView();

    void display(const std::optional<ParsedSignal>& signal, const QString& rawOutput, bool isRunning);

private:
    CardList* m_cards = new CardList;
    QWidget* m_ticket;
    Label* m_note = new Paragraph;
    TextArea* m_rawOutput = TextArea::transcript(u"Raw text"_s, Font::meta.mono());
    Card* m_rawBlock;
    Pane* m_placeholder;
};

} // namespace corvantine
