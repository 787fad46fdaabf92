#pragma once

#include "desk/PositionExposure.h"
#include "ui/kit/Kit.h"

namespace corvantine {

/// Four cards on the open book: net Greeks, concentration, direction and loss limits.
class RiskExposurePanel : public DeskPanel
{
    Q_OBJECT

public:
    RiskExposurePanel();

    void display(const PositionExposure& exposure);

private:
    QWidget* greeksCard();
    QWidget* tickersCard();
    QWidget* biasCard();
    QWidget* limitsCard();

    ValueLine* m_delta = nullptr;
    ValueLine* m_gamma = nullptr;
    ValueLine* m_theta = nullptr;
    ValueLine* m_vega = nullptr;
    Label* m_missing = nullptr;
    Label* m_noTickers = nullptr;
    CardList* m_tickers = nullptr;
    ArcGauge* m_gauge = nullptr;
    ValueLine* m_deltaDollars = nullptr;
    ValueLine* m_deltaOfEquity = nullptr;
    ValueLine* m_premium = nullptr;
    ValueLine* m_dailyLimit = nullptr;
    ValueLine* m_today = nullptr;
    ValueLine* m_limitUsed = nullptr;
    ValueLine* m_perTrade = nullptr;
    ValueLine* m_largest = nullptr;
};

/// The inner box of the risk panels.
Card* newRiskSubCard(const QString& title, const LayoutItem& content);

} // namespace corvantine
