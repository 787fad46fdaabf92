#pragma once

#include "desk/SignalChart.h"
#include "ui/kit/CardList.h"

namespace corvantine {

/// Small figures side by side, each under its label.
class FigureRow : public CardList
{
public:
    FigureRow();

    void set(const QList<SignalChart::Figure>& figures);
};

} // namespace corvantine
