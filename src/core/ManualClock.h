#pragma once

#include "core/Clock.h"

namespace corvantine {

/// The clock of the tests: time moves only when told to, and whatever is in flight settles before each step.
class ManualClock : public Clock
{
public:
    ManualClock(const QDateTime& start, const QTimeZone& localZone);

    QDateTime now() const override { return m_now; }
    QTimeZone localZone() const override { return m_localZone; }
    Duration uptime() const override { return m_awake + m_asleep; }
    Duration awakeTime() const override { return m_awake; }

    /// Runs the event loop until nothing more happens without time moving. Throws if that takes a minute.
    static void settle();

    /// Moves time on, firing each timer at its own instant.
    void advance(Duration duration);
    void advanceTo(const QDateTime& instant) { advance(Duration(m_now.msecsTo(instant))); }
    /// Moves time on from timer to timer until `done` holds. False if it does not within `limit`.
    bool advanceUntil(const std::function<bool()>& done, Duration limit);
    /// The machine sleeps: the date and the uptime move on, and no timer does.
    void suspend(Duration duration);

    /// Sets the date alone, as the user of a machine might.
    void setNow(const QDateTime& instant) { m_now = instant.toUTC(); }
    void setLocalZone(QTimeZone zone) { m_localZone = std::move(zone); }

private:
    void moveTo(Duration awake);

    QDateTime m_now;
    QTimeZone m_localZone;
    Duration m_awake = 1h;
    Duration m_asleep = 0ms;
};

} // namespace corvantine
