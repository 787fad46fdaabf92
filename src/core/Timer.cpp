/*
 * Keeps at most one pending slot on the Clock; repeat() is a chain of single starts.
 */
#include "core/Timer.h"

namespace corvantine {

void Timer::start(Duration delay, std::function<void()> action)
{
    stop();
    m_slot = m_clock.schedule(delay, [this, action = std::move(action)] {
        // Cleared before the action runs, so that a slot the action starts is not lost.
        m_slot.reset();
        action();
    });
}

void Timer::repeat(Duration interval, std::function<void()> action)
{
    start(std::max(interval, 1ms), [this, interval, action = std::move(action)] {
        // Rearmed first, so that the action can end the repetition with stop().
        repeat(interval, action);
        action();
    });
}

void Timer::stop()
{
    if (const auto slot = std::exchange(m_slot, std::nullopt))
        m_clock.m_timers.extract(*slot);
}

} // namespace corvantine
