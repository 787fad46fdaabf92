/*
 * Supplies the date, two running clocks and the single alarm that drives the base class's timers.
 * A changed schedule arms the alarm for the next due time; when it rings, at most one timer is
 * fired and the alarm is armed again. Due times are compared with awake time, so hours spent
 * asleep do not bring them nearer.
 */
#include "platform/SystemClock.h"

#include <ctime>

namespace corvantine {
namespace {

#ifdef Q_OS_MACOS
// The names differ in meaning: the monotonic clock of macOS runs on through sleep, that of Linux
// stands still.
constexpr clockid_t clockWithSleep = CLOCK_MONOTONIC_RAW;
constexpr clockid_t clockWithoutSleep = CLOCK_UPTIME_RAW;
#else
constexpr clockid_t clockWithSleep = CLOCK_BOOTTIME;
constexpr clockid_t clockWithoutSleep = CLOCK_MONOTONIC;
#endif

Duration readClock(clockid_t id)
{
    timespec time{};
    clock_gettime(id, &time);
    return std::chrono::floor<Duration>(std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec));
}

} // namespace

SystemClock::SystemClock(const std::optional<QDateTime>& start)
    : m_offsetMs(start ? QDateTime::currentDateTimeUtc().msecsTo(*start) : 0)
{
    m_alarm.setSingleShot(true);
    m_alarm.setTimerType(Qt::PreciseTimer);
    m_alarm.callOnTimeout([this] { fireDue(); });
}

QDateTime SystemClock::now() const
{
    return QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch() + m_offsetMs, Qt::UTC);
}

QTimeZone SystemClock::localZone() const
{
    // Asking the system is slow, yet a laptop does travel.
    if (!m_zone.isValid() || uptime() - m_zoneReadAt > 1min) {
        m_zone = QTimeZone::systemTimeZone();
        if (!m_zone.isValid())
            m_zone = QTimeZone::utc();
        m_zoneReadAt = uptime();
    }
    return m_zone;
}

Duration SystemClock::uptime() const
{
    return readClock(clockWithSleep);
}

Duration SystemClock::awakeTime() const
{
    return readClock(clockWithoutSleep);
}

void SystemClock::scheduleChanged()
{
    // An overdue timer gives 0 ms; one due in five hours rings after one, fires nothing and is
    // armed again.
    if (const auto due = nextDue())
        m_alarm.start(std::clamp<Duration>(*due - awakeTime(), 0ms, 1h));
}

void SystemClock::fireDue()
{
    // One timer a turn, so that input and painting get theirs in between.
    if (const auto due = nextDue(); due && *due <= awakeTime())
        fireNext();
    scheduleChanged();
}

} // namespace corvantine
