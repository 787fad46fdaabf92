#pragma once

#include "discord/DetectedSignal.h"
#include "ui/kit/Kit.h"

namespace corvantine {

struct Stores;

/// One alert that the monitor read: what it said, what became of it, and Skip and Buy while it is pending.
class DetectedSignalCard : public Card
{
    Q_OBJECT

public:
    explicit DetectedSignalCard(const Stores& stores);

    void display(const DetectedSignal& alert);

private:
    Pane* actions();

    const Stores& m_stores;
    QUuid m_id;
    Label* m_ticker = nullptr;
    Label* m_contract = nullptr;
    DotLabel* m_outcome = nullptr;
    Label* m_source = nullptr;
    ValueLine* m_premium = nullptr;
    ValueLine* m_size = nullptr;
    ValueLine* m_confidence = nullptr;
    Label* m_whenAndWho = nullptr;
    Pane* m_actions = nullptr;
    Spinner* m_buying = nullptr;
    Button* m_skip = nullptr;
    Button* m_buy = nullptr;
    Label* m_detail = nullptr;
};

} // namespace corvantine
