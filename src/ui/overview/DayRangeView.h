#pragma once

#include "market/EquityQuote.h"
#include "ui/kit/Label.h"
#include "ui/kit/Pane.h"

namespace corvantine {

class FigureRow;

/// What the chart shows for want of candles: the open, the previous close, the last price and the strike on the
/// day's range.
class DayRangeView : public Pane
{
public:
    DayRangeView();

    void set(const EquityQuote& quote, std::optional<double> strike, const QString& note);

private:
    class Strip;

    Strip* m_strip;
    FigureRow* m_figures;
    Pane* m_range;
    Pane* m_noQuote;
    Label* m_note;
};

} // namespace corvantine
