#pragma once

#include "trading/PaperPositions.h"
#include "ui/kit/Kit.h"

namespace corvantine {

/// The sheet that closes one position at a price of the trader's choosing. For a live-linked position it says that a
/// real order will go out, and asks once more. It stays open when the sale is refused.
class FakeSellView : public Sheet
{
    Q_OBJECT

public:
    FakeSellView(PaperPositions& book, PaperPosition position);

Q_SIGNALS:
    void sold(const corvantine::TradeResult& result);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* positionCard();
    void display();
    void displayKind(bool isLive);
    void useMid();
    void submit();

    PaperPositions& m_book;
    /// As it was last seen open.
    PaperPosition m_position;

    Label* m_title = nullptr;
    Chip* m_badge = nullptr;
    Label* m_holding = nullptr;
    ValueLine* m_mid = nullptr;
    NumberField* m_price = nullptr;
    Label* m_preview = nullptr;
    TextField* m_notes = nullptr;
    Banner* m_error = nullptr;
    Button* m_confirm = nullptr;
    Label* m_footer = nullptr;
};

} // namespace corvantine
