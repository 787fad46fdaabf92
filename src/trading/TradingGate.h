#pragma once

#include "core/Timer.h"

namespace corvantine {

/// Whether this device may trade now. Devices that share a portfolio take turns by a lease, and only account sync
/// writes here; without a sync account the gate never closes. Ask right before acting, and never keep the answer.
class TradingGate : public QObject
{
    Q_OBJECT

public:
    /// What a refused action tells the trader.
    static inline const QString viewOnlyText = u"This device is view only. Take over in Settings to trade here."_s;

    explicit TradingGate(Clock& clock);

    bool allowsTrading() const;

    bool forcedPause() const { return m_forcedPause; }
    void setForcedPause(bool paused);

    /// The Clock::uptime() at which the lease lapses. That clock runs on during sleep, so a lease that lapsed
    /// meanwhile is over from the first instant after waking.
    std::optional<Duration> leaseDeadline() const { return m_leaseDeadline; }
    void setLeaseDeadline(Duration deadline);

Q_SIGNALS:
    /// allowsTrading() has another answer, be it by a write or because the lease lapsed.
    void changed();

private:
    void publish();

    Clock& m_clock;
    Timer m_lapse;
    bool m_forcedPause = false;
    std::optional<Duration> m_leaseDeadline;
    bool m_published = true;
};

} // namespace corvantine
