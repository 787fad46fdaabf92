/*
 * Hosts one of two views under a pair of tabs and builds the chosen one anew at each switch. The
 * header stays, and only the widget inside m_host is replaced.
 */
#include "ui/positions/PositionsRiskPage.h"

#include "desk/Stores.h"
#include "ui/positions/PaperPositionsView.h"
#include "ui/positions/PositionsRiskContent.h"

namespace corvantine {

PositionsRiskPage::PositionsRiskPage(const Stores& stores)
    : m_stores(stores)
    , m_host(new Pane(Column{}))
{
    auto* tabs = withName(u"Page tabs"_s,
                          new PillTabs<Mode>({{Mode::overview, u"Overview"_s}, {Mode::manage, u"Manage rules"_s}},
                                             [this](Mode mode) { display(mode); }));
    setContent(
        new HostedPage(u"Positions / Risk"_s,
                       u"Manage open positions, monitor risk exposure, and take action across your options portfolio"_s,
                       tabs, m_host));
    display(m_mode);
}

// Each mode starts afresh, and the one that is not shown costs a tick nothing.
void PositionsRiskPage::display(Mode mode)
{
    // The test of m_view lets the constructor's first call through, where the mode already equals
    // m_mode. Later it keeps a repeated choice from discarding the view and its state.
    if (m_view && mode == m_mode)
        return;
    m_mode = mode;
    delete m_view;
    if (mode == Mode::overview)
        m_view = new PositionsRiskContent(m_stores);
    else
        m_view = new PaperPositionsView(m_stores.clock, m_stores.positions);
    m_host->layout()->addWidget(m_view);
}

} // namespace corvantine
