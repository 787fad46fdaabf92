#pragma once

#include "core/Timer.h"

namespace corvantine {

/// Notices that the machine has slept: its uptime has then run ahead of its awake time.
class WakeWatcher
{
public:
    WakeWatcher(Clock& clock, std::function<void()> onWake);

    /// Looks once a second from now on. Earlier sleeps do not count.
    void start();
    void stop() { m_timer.stop(); }
    /// Looks at once, for a caller that must not act on what it learnt before a sleep.
    void check();

private:
    Duration timeAsleep() const { return m_clock.uptime() - m_clock.awakeTime(); }

    const Clock& m_clock;
    std::function<void()> m_onWake;
    Timer m_timer;
    Duration m_seenAsleep{};
};

} // namespace corvantine
