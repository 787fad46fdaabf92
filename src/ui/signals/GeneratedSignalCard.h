#pragma once

#include "scanner/GeneratedSignal.h"
#include "ui/kit/Kit.h"

namespace corvantine {

struct Stores;

/// All that the scan settled about one idea, with its live mid and a paper buy.
class GeneratedSignalCard : public Card
{
    Q_OBJECT

public:
    explicit GeneratedSignalCard(const Stores& stores);

    void display(const GeneratedSignal& signal);

private:
    void displayPlan();

    const Stores& m_stores;
    GeneratedSignal m_signal;
    Label* m_ticker = nullptr;
    Chip* m_direction = nullptr;
    Chip* m_confidence = nullptr;
    CardList* m_figures = nullptr;
    ValueLine* m_reason = nullptr;
    ValueLine* m_invalidation = nullptr;
    CardList* m_levels = nullptr;
    Label* m_live = nullptr;
    Button* m_buy = nullptr;
};

} // namespace corvantine
