#pragma once

#include "desk/PositionRow.h"
#include "ui/kit/Kit.h"

namespace corvantine {

/// The open book's P&L against a common move of all underlyings, as a chart and in figures.
class RiskProfilePanel : public DeskPanel
{
    Q_OBJECT

public:
    RiskProfilePanel();

    void display(const QList<PositionRow>& rows);

private:
    QWidget* readoutBox();

    EmptyNote* m_empty = nullptr;
    Pane* m_model = nullptr;
    Chart* m_chart = nullptr;
    QList<ValueLine*> m_readouts;
    ValueLine* m_breakeven = nullptr;
};

} // namespace corvantine
