#pragma once

#include "desk/JournalTrades.h"
#include "ui/kit/Kit.h"

namespace corvantine {

class Clock;

/// The closed trades of a period, newest first, with a search.
class TradeJournalPanel : public DeskPanel
{
    Q_OBJECT

public:
    explicit TradeJournalPanel(const Clock& clock);

    void display(const Journal::Trades& trades);

private:
    void filter();

    Journal::TradeSearch m_trades;
    TextField* m_search;
    Table<Journal::ClosedTrade>* m_table;
};

} // namespace corvantine
