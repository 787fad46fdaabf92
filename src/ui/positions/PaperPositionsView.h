#pragma once

#include "desk/PositionLedgerRow.h"
#include "ui/kit/Kit.h"

namespace corvantine {

class PriceBanner;
struct PositionCommands;

/// The working table of the book: the open positions, each with its auto-manage switch, strategy, sale and deletion,
/// above the closed ones.
class PaperPositionsView : public Pane
{
    Q_OBJECT

public:
    PaperPositionsView(Clock& clock, PaperPositions& book);

private:
    QWidget* header();
    PositionCommands commands();
    void displayOpen();
    void displayClosed();
    void sell(const PaperPosition& position);
    void remove(const PaperPosition& position);
    void report(const Outcome& outcome);
    void notify(const TonedText& notice);

    const Clock& m_clock;
    PaperPositions& m_book;
    Label* m_counts = nullptr;
    DotLabel* m_status = nullptr;
    Pane* m_banners = nullptr;
    PriceBanner* m_prices = nullptr;
    Banner* m_notice = nullptr;
    Label* m_openTitle = nullptr;
    Label* m_lastAuto = nullptr;
    Table<PositionLedgerRow>* m_open = nullptr;
    Table<PaperPosition>* m_closed = nullptr;
};

} // namespace corvantine
