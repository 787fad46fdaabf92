#pragma once

#include "core/Clock.h"

namespace corvantine {

/// A timer on the Clock. It stops when it is destroyed, so as a member its action may safely capture `this`.
class Timer
{
public:
    explicit Timer(Clock& clock)
        : m_clock(clock)
    {}
    ~Timer() { stop(); }
    Q_DISABLE_COPY_MOVE(Timer)

    /// Runs `action` once after `delay`, in place of whatever was pending.
    void start(Duration delay, std::function<void()> action);
    /// Runs `action` every `interval`, for the first time after one interval.
    void repeat(Duration interval, std::function<void()> action);
    void stop();
    bool isActive() const { return m_slot.has_value(); }

private:
    Clock& m_clock;
    std::optional<Clock::Slot> m_slot;
};

} // namespace corvantine
