/*
 * Lays out and fills the panels about closed trades. A change in the positions or the account
 * gathers the closed trades into m_closed; a timer and setRange() reuse that list, and all three
 * end in display(), which cuts it to the range and refills the panels. Apart from that,
 * resizeEvent() moves the same panels between a wide and a narrow arrangement, without new data.
 */
#include "ui/journal/JournalPerformance.h"

#include "desk/Stores.h"
#include "trading/PaperAccount.h"
#include "trading/PaperPositions.h"
#include "ui/journal/ActivityCalendarPanel.h"
#include "ui/journal/AnalyticsPanels.h"
#include "ui/journal/ChartPanels.h"
#include "ui/journal/KeyFiguresRow.h"
#include "ui/journal/TradeJournalPanel.h"

#include <QLayout>

namespace corvantine {
namespace {

/// From this width on, the trade table fits beside the side column, and the last four panels fit in one row.
constexpr int wideJournal = 1470;
constexpr int sideColumnWidth = 340;
constexpr int panelGap = 12;
constexpr BoxOptions evenPanels{.spacing = panelGap, .align = Align::fill};

} // namespace

JournalPerformance::JournalPerformance(const Stores& stores, Journal::Range range)
    : m_stores(stores)
    , m_range(range)
    , m_timePasses(stores.clock)
    , m_figures(new KeyFiguresRow)
    , m_curve(new EquityCurvePanel(stores.clock))
    , m_daily(new DailyPLPanel)
    , m_journalTable(new TradeJournalPanel(stores.clock))
    , m_review(new WeeklyReviewPanel)
    , m_mistakes(new TopMistakesPanel)
    , m_bestSetups(new BestSetupsPanel)
    , m_insights(new InsightsPanel)
    , m_setups(new WinRatePanel(u"Win Rate by Setup"_s, Icon::target))
    , m_bestHours(new WinRatePanel(u"Best Trading Hours"_s, Icon::clock, u"(ET)"_s))
    , m_distribution(new DistributionPanel)
    , m_calendar(new ActivityCalendarPanel)
{
    // m_isWide starts as false, so the narrow arrangement has to be the first one; resizeEvent()
    // changes nothing until the width reaches 1470.
    arrangeNarrow();
    watch({&stores.positions, &stores.account}, [this] {
        m_closed = Journal::closedTrades(m_stores.positions.positions());
        display();
    });
    // Trades drop out of a rolling range as time passes, even when the book stays as it is.
    m_timePasses.repeat(1min, [this] { display(); });
}

void JournalPerformance::setRange(Journal::Range range)
{
    // m_closed is not cut to a range, so a wider one needs no new look at the book.
    m_range = range;
    display();
}

void JournalPerformance::resizeEvent(QResizeEvent*)
{
    const bool isWide = width() >= wideJournal;
    // Stores the new state and compares the old one, so the panels move only when the threshold is
    // crossed: from 1400 to 1500 they do, from 1500 to 1600 they stay.
    if (std::exchange(m_isWide, isWide) == isWide)
        return;
    if (isWide)
        arrangeWide();
    else
        arrangeNarrow();
}

void JournalPerformance::arrangeWide()
{
    for (QWidget* panel : std::initializer_list<QWidget*>{m_review, m_mistakes, m_bestSetups, m_insights})
        withWidth(sideColumnWidth, panel);
    arrange({Row{evenPanels, grow(Column{evenPanels, m_figures, Row{evenPanels, m_curve, m_daily}, m_journalTable}),
                 Column{evenPanels, m_review, m_mistakes, m_bestSetups, grow(m_insights)}},
             Row{evenPanels, grow(m_setups, 3), grow(m_bestHours, 3), grow(m_distribution, 4), grow(m_calendar, 4)}});
}

void JournalPerformance::arrangeNarrow()
{
    // Lifts the side column's width that arrangeWide() gave these four, so that they can fill
    // their grid cells.
    for (QWidget* panel : std::initializer_list<QWidget*>{m_review, m_mistakes, m_bestSetups, m_insights}) {
        panel->setMinimumWidth(0);
        panel->setMaximumWidth(QWIDGETSIZE_MAX);
        panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    arrange({m_figures, Row{evenPanels, m_curve, m_daily}, m_journalTable,
             Grid{{.columns = 2, .spacing = panelGap},
                  m_review,
                  m_mistakes,
                  m_bestSetups,
                  m_insights,
                  m_setups,
                  m_bestHours,
                  m_distribution,
                  m_calendar}});
}

void JournalPerformance::arrange(std::initializer_list<LayoutItem> rows)
{
    Column page{{.spacing = panelGap, .padding = {20, 0, 20, 20}}};
    for (const LayoutItem& row : rows)
        page.add(row);
    // The panels outlive their layout, and with them the focus and what was typed.
    delete layout();
    // A QWidget accepts no second layout while it has one, so the old one has to be gone by now.
    setContent(page);
}

void JournalPerformance::display()
{
    using namespace Journal;
    // One reading of the clock serves all panels, so they agree on the range and on today, even
    // around midnight.
    const QDateTime now = m_stores.clock.now();
    const QTimeZone zone = m_stores.clock.localZone();
    const Period period = periodSince(m_closed, cutOff(m_range, now, zone), m_stores.account.values().startingBalance);
    const Trades& trades = period.trades;

    m_figures->display(kpis(period));
    m_curve->display(equityCurve(period, now));
    m_daily->display(dailyPL(trades));
    m_journalTable->display(trades);
    // This gets m_closed and not the period's trades, so the range picker does not change the
    // review.
    m_review->display(weeklyReview(m_closed, now, zone));
    m_mistakes->display(topMistakes(trades));
    m_bestSetups->display(bestSetups(trades));
    m_insights->display(coaching(trades), noCoachingNote(trades));
    m_setups->display(winRateBySetup(trades));
    m_bestHours->display(hourBuckets(trades));
    m_distribution->display(distribution(trades));
    m_calendar->display(activityCalendar(trades, m_stores.positions.positions(), now, zone));
}

} // namespace corvantine
