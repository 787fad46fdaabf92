#pragma once

#include "desk/PositionSummary.h"
#include "ui/kit/Kit.h"

namespace corvantine {

class PortfolioSummaryStrip;
class PositionActionsPanel;
class PriceBanner;
class RiskExposurePanel;
class RiskProfilePanel;
struct Stores;

/// The portfolio at a glance. It prices the open positions once a tick and feeds its panels from those rows.
class PositionsRiskContent : public ScrollPane
{
    Q_OBJECT

public:
    explicit PositionsRiskContent(const Stores& stores);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    using Filter = PositionRow::Filter;

    /// What the closed trades add up to, kept until the book or the day changes.
    struct ClosedTotals {
        /// Local, and in New York.
        std::pair<QDate, QDate> days;
        PositionSummary::Realized book;
        double monitorToday = 0;
    };

    QWidget* positionsPanel();
    const ClosedTotals& closedTotals();
    void display();
    void displayTable(const QList<PositionRow>& rows);
    void select(const QUuid& id);

    const Stores& m_stores;
    std::optional<QUuid> m_selectedId;
    std::optional<ClosedTotals> m_closedTotals;
    std::optional<bool> m_wide;

    Pane* m_page = nullptr;
    Row m_tableLine{{.spacing = 14, .align = Align::fill}};
    Column m_sideColumn{{.spacing = 14}};
    PriceBanner* m_prices = nullptr;
    PortfolioSummaryStrip* m_summary = nullptr;
    DeskPanel* m_positions = nullptr;
    PillTabs<Filter>* m_filter = nullptr;
    Table<PositionRow>* m_table = nullptr;
    Pane* m_footnote = nullptr;
    Label* m_marks = nullptr;
    PositionActionsPanel* m_actions = nullptr;
    RiskExposurePanel* m_exposure = nullptr;
    RiskProfilePanel* m_profile = nullptr;
};

} // namespace corvantine
