/*
 * Combines a forced pause and a lease deadline into one answer, and signals when that answer
 * turns. Both setters end in publish(), which also sets a timer for the lapse.
 */
#include "trading/TradingGate.h"

namespace corvantine {

TradingGate::TradingGate(Clock& clock)
    : m_clock(clock)
    , m_lapse(clock)
{}

bool TradingGate::allowsTrading() const
{
    // Without a deadline only the pause can close the gate. At the deadline itself it is already
    // closed.
    return !m_forcedPause && (!m_leaseDeadline || m_clock.uptime() < *m_leaseDeadline);
}

void TradingGate::setForcedPause(bool paused)
{
    m_forcedPause = paused;
    publish();
}

void TradingGate::setLeaseDeadline(Duration deadline)
{
    m_leaseDeadline = deadline;
    publish();
}

void TradingGate::publish()
{
    const bool open = allowsTrading();
    // The timer calls publish() again at the deadline, so listeners hear of a lapse that no setter
    // caused.
    if (open && m_leaseDeadline)
        m_lapse.start(*m_leaseDeadline - m_clock.uptime(), [this] { publish(); });
    else
        m_lapse.stop();
    // Stores the new answer and compares it with the last one, so a renewed lease on an open gate
    // emits nothing.
    if (std::exchange(m_published, open) != open)
        Q_EMIT changed();
}

} // namespace corvantine
