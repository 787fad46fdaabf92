#pragma once

#include "desk/EquityHistory.h"
#include "ui/kit/Card.h"

namespace corvantine {

class ChartOrNote;
struct Plot;
struct Stores;

/// A card with the paper account's equity over time. It keeps itself up to date; a price tick moves only its last
/// point.
class EquityChartView : public Card
{
    Q_OBJECT

public:
    explicit EquityChartView(const Stores& stores);

private:
    void readBook();
    void displayLive();
    Plot plot(const EquityHistory::Live& live) const;

    const Stores& m_stores;
    EquityHistory m_history;
    /// The history, thinned to what the chart can show.
    QList<QPointF> m_equityLine;
    QList<QPointF> m_peakLine;

    Label* m_equity;
    Label* m_change;
    Label* m_peak;
    Label* m_maxDrawdown;
    Label* m_start;
    ChartOrNote* m_chart;
};

} // namespace corvantine
