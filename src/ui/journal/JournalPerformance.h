#pragma once

#include "core/Timer.h"
#include "desk/JournalTrades.h"
#include "ui/kit/Pane.h"

namespace corvantine {

class ActivityCalendarPanel;
class BestSetupsPanel;
class DailyPLPanel;
class DistributionPanel;
class EquityCurvePanel;
class InsightsPanel;
class KeyFiguresRow;
class TopMistakesPanel;
class TradeJournalPanel;
class WeeklyReviewPanel;
class WinRatePanel;
struct Stores;

/// The panels about the closed trades of one range. They follow the book, the account and the time, but no price.
class JournalPerformance : public Pane
{
    Q_OBJECT

public:
    JournalPerformance(const Stores& stores, Journal::Range range);

    void setRange(Journal::Range range);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeWide();
    void arrangeNarrow();
    void arrange(std::initializer_list<LayoutItem> rows);
    void display();

    const Stores& m_stores;
    Journal::Range m_range;
    Journal::Trades m_closed;
    /// The ranges are rolling, and the calendar has a today.
    Timer m_timePasses;
    bool m_isWide = false;

    KeyFiguresRow* m_figures;
    EquityCurvePanel* m_curve;
    DailyPLPanel* m_daily;
    TradeJournalPanel* m_journalTable;
    WeeklyReviewPanel* m_review;
    TopMistakesPanel* m_mistakes;
    BestSetupsPanel* m_bestSetups;
    InsightsPanel* m_insights;
    WinRatePanel* m_setups;
    WinRatePanel* m_bestHours;
    DistributionPanel* m_distribution;
    ActivityCalendarPanel* m_calendar;
};

} // namespace corvantine
