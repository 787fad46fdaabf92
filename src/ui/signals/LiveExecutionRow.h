#pragma once

#include "trading/LiveOrderExecutor.h"
#include "ui/kit/Kit.h"

namespace corvantine {

class TastytradeStore;

/// Where the monitor's buys go: on paper, to the broker as a check, or for real, which it asks about first.
class LiveExecutionRow : public Pane
{
    Q_OBJECT

public:
    LiveExecutionRow(const Clock& clock, LiveOrderExecutor& executor, TastytradeStore& tasty);

private:
    using Mode = LiveOrderExecutor::Mode;
    using Values = LiveOrderExecutor::Values;

    Pane* budgetGroup();
    Row accountGroup();
    void choose(Mode mode);
    void loadAccountsOnSignIn();
    void display();

    const Clock& m_clock;
    LiveOrderExecutor& m_executor;
    const TastytradeStore& m_tasty;
    bool m_wasSignedIn = false;
    Label* m_caption = nullptr;
    PillTabs<Mode>* m_mode = nullptr;
    NumberField* m_budget = nullptr;
    Picker<QString>* m_account = nullptr;
    Button* m_refresh = nullptr;
    Label* m_status = nullptr;
};

} // namespace corvantine
