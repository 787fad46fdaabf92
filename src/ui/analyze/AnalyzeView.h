#pragma once

#include "analysis/TickerAnalyzer.h"
#include "ui/kit/Kit.h"

namespace corvantine {

class LivePriceCard;
struct Stores;

/// The page that analyzes one ticker, and saves or paper-buys the result. The analysis and its price poll end with it.
class AnalyzeView : public Pane
{
    Q_OBJECT

public:
    explicit AnalyzeView(const Stores& stores);

private:
    LayoutItem inputBar();
    LayoutItem results();
    void runAnalyze();
    void display();

    const Stores& m_stores;
    TickerAnalyzer m_analyzer;

    QWidget* m_signedOut = nullptr;
    TextField* m_ticker = nullptr;
    TextField* m_contractInput = nullptr;
    RunButton* m_run = nullptr;
    RunError* m_error = nullptr;
    Card* m_progress = nullptr;
    Label* m_progressStatus = nullptr;
    Pane* m_result = nullptr;
    LivePriceCard* m_livePrice = nullptr;
    CardList* m_details = nullptr;
    Card* m_empty = nullptr;
    RunFooter* m_footer = nullptr;
};

} // namespace corvantine
