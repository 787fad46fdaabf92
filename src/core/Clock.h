#pragma once

#include "core/CancelToken.h"

#include <QDateTime>
#include <QTimeZone>

#include <functional>
#include <map>

namespace corvantine {

/// The only source of time and the owner of every timer. It outlives whatever uses it.
/// SystemClock is the real one; ManualClock is driven by hand.
class Clock
{
public:
    virtual ~Clock();
    Q_DISABLE_COPY_MOVE(Clock)

    /// The current instant, in UTC.
    virtual QDateTime now() const = 0;
    virtual QTimeZone localZone() const = 0;
    /// Monotonic, and counts the time that the machine spent asleep.
    virtual Duration uptime() const = 0;
    /// Monotonic, and stands still while the machine sleeps. Timers run on it.
    virtual Duration awakeTime() const = 0;

    /// Ends after `duration`; throws Cancelled then if the token has been cancelled.
    Task<> sleep(Duration duration, CancelToken token = {});

protected:
    Clock() = default;

    /// The awake time at which the earliest timer is due.
    std::optional<Duration> nextDue() const;
    void fireNext();
    /// Called when a timer was added.
    virtual void scheduleChanged() {}

private:
    friend class Timer;
    /// Due time, then order of creation.
    using Slot = std::pair<Duration, quint64>;

    Slot schedule(Duration delay, std::function<void()> action);

    std::map<Slot, std::function<void()>> m_timers;
    quint64 m_nextSerial = 0;
};

} // namespace corvantine
