#pragma once

#include "desk/PositionSummary.h"
#include "ui/kit/Kit.h"

namespace corvantine {

/// The portfolio's key figures and the risk budget.
class PortfolioSummaryStrip : public Card
{
    Q_OBJECT

public:
    PortfolioSummaryStrip();

    void display(const PositionSummary& summary);
    /// Everything on one line, or else the figures on a second one.
    void setWide(bool wide);

private:
    QWidget* budgetBlock();

    Row m_firstLine{{.spacing = 12}};
    Column m_lines{{.spacing = 12}};
    Label* m_counts = nullptr;
    Pane* m_tiles = nullptr;
    HRule* m_lineRule = nullptr;
    VRule* m_titleRule = nullptr;
    VRule* m_budgetRule = nullptr;
    MetricTile* m_equity = nullptr;
    MetricTile* m_dayPL = nullptr;
    MetricTile* m_unrealized = nullptr;
    MetricTile* m_realized = nullptr;
    MetricTile* m_premium = nullptr;
    Label* m_budget = nullptr;
    FillBar* m_budgetBar = nullptr;
    Label* m_cap = nullptr;
};

} // namespace corvantine
