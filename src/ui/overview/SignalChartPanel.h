#pragma once

#include "desk/FeedSignal.h"
#include "ui/kit/Card.h"

namespace corvantine {

class CandleChart;
class DayRangeView;
class DeskMarketData;
class FigureRow;
class Placeholder;
class TastytradeStore;

/// The underlying of the selected signal: its price, and its daily candles or, failing those, its range of the day.
class SignalChartPanel : public Card
{
public:
    SignalChartPanel(TastytradeStore& session, DeskMarketData& market);

    void setSignal(const std::optional<FeedSignal>& signal);

private:
    LayoutItem header();
    void display();
    void displayHeader(const FeedSignal& signal, const QString& symbol);
    /// Fills the view that suits the moment, and returns it.
    QWidget* prepareView(const QString& symbol);

    const TastytradeStore& m_session;
    DeskMarketData& m_market;
    std::optional<FeedSignal> m_signal;
    /// Bars are asked for once a ticker and sign-in, so that a failure is not retried on every refresh.
    QString m_requested;

    Label* m_prompt = nullptr;
    Pane* m_header = nullptr;
    Label* m_symbol = nullptr;
    Label* m_contract = nullptr;
    Label* m_price = nullptr;
    Label* m_change = nullptr;
    FigureRow* m_figures = nullptr;
    Spinner* m_spinner = nullptr;
    Placeholder* m_placeholder = nullptr;
    CandleChart* m_candles = nullptr;
    DayRangeView* m_dayRange = nullptr;
};

} // namespace corvantine
