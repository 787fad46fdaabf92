#pragma once

#include "core/Timer.h"
#include "desk/DeskPage.h"
#include "desk/Stores.h"
#include "trading/LiveOrderExecutor.h"
#include "trading/PaperAccount.h"
#include "ui/kit/Kit.h"

namespace corvantine {

/// The strip across the top of the window: order mode, broker session, the day's money, the market and the desk's
/// health.
class DeskTopBar : public Pane
{
    Q_OBJECT

public:
    DeskTopBar(const Stores& stores, const std::function<void(DeskPage)>& goTo);

Q_SIGNALS:
    /// On every full and half minute.
    void clockTicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* modeSwitch();
    QWidget* broker();
    QWidget* figures();
    QWidget* marketStatus();
    QWidget* health();
    QWidget* bell(const std::function<void(DeskPage)>& goTo);

    void chooseMode(LiveOrderExecutor::Mode mode);
    void pressBroker();
    void scheduleTick();
    void fitGaps();

    const Stores& m_stores;
    Timer m_tick;
    Pane* m_figures = nullptr;
    /// Kept between changes of the book, so that a price tick does not walk the closed trades.
    PaperAccount::Stats m_stats;
    double m_realizedToday = 0;
    /// Counts the broker's sign-ins, so that a sheet can tell a sign-in and a sign-out that came while it was open.
    quint64 m_signIns = 0;
    bool m_signedIn = false;
};

} // namespace corvantine
