#pragma once

#include "core/Timer.h"
#include "ui/kit/Card.h"
#include "ui/kit/Figures.h"

namespace corvantine {

struct Stores;

/// The account's health in four figures: how its trades have done, what is at work, and today against its limit.
class RiskSummaryPanel : public DeskPanel
{
public:
    explicit RiskSummaryPanel(const Stores& stores);

private:
    void displayHistory();
    void displayExposure();
    void displayToday();

    const Stores& m_stores;
    /// Kept, so that a price tick need not add up the closed trades again.
    double m_realizedEquity = 0;
    /// Midnight comes without any store saying so.
    Timer m_dayWatch;

    MetricTile* m_winRate;
    MetricTile* m_averageReturn;
    MetricTile* m_exposure;
    MetricTile* m_today;
};

} // namespace corvantine
