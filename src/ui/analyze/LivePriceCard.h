#pragma once

#include "ui/kit/Kit.h"

namespace corvantine {

class TickerAnalyzer;

/// The analyzer's price poll: the underlying, the contract's mid, and how far that has moved since the analysis.
class LivePriceCard : public Card
{
    Q_OBJECT

public:
    explicit LivePriceCard(TickerAnalyzer& analyzer);

private:
    void display(const TickerAnalyzer& analyzer);

    DotLabel* m_badge = new DotLabel(Font::meta.medium(), 7);
    Button* m_stop;
    MetricTile* m_underlying = new MetricTile({}, Font::title.size);
    MetricTile* m_optionMid = new MetricTile(u"OPTION MID"_s, Font::title.size);
    MetricTile* m_profit = new MetricTile(u"P&L"_s, Font::title.size);
    Label* m_entry = new Label({}, Font::mono(11), Theme::muted);
    Label* m_poll = new Label({}, Font::meta.tabular(), Theme::muted, {.elide = true, .align = Qt::AlignRight});
};

} // namespace corvantine
