#include "platform/WakeWatcher.h"

namespace corvantine {
namespace {

constexpr Duration wakeCheckInterval = 1s;
/// The two clocks are read one after the other, so their difference jitters.
constexpr Duration shortestSleep = 1s;

} // namespace

WakeWatcher::WakeWatcher(Clock& clock, std::function<void()> onWake)
    : m_clock(clock)
    , m_onWake(std::move(onWake))
    , m_timer(clock)
{}

void WakeWatcher::start()
{
    m_seenAsleep = timeAsleep();
    m_timer.repeat(wakeCheckInterval, [this] { check(); });
}

void WakeWatcher::check()
{
    const Duration asleep = timeAsleep();
    if (m_timer.isActive() && asleep - std::exchange(m_seenAsleep, asleep) >= shortestSleep)
        m_onWake();
}

} // namespace corvantine
