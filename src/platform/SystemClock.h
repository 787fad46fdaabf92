#pragma once

#include "core/Clock.h"

#include <QTimer>

namespace corvantine {

/// The machine's own time, with timers on the event loop.
class SystemClock : public Clock
{
public:
    /// With `start`, the date begins at that instant and runs on at normal speed.
    explicit SystemClock(const std::optional<QDateTime>& start = std::nullopt);

    QDateTime now() const override;
    QTimeZone localZone() const override;
    Duration uptime() const override;
    Duration awakeTime() const override;

private:
    void scheduleChanged() override;
    void fireDue();

    qint64 m_offsetMs = 0;
    QTimer m_alarm;
    mutable QTimeZone m_zone;
    mutable Duration m_zoneReadAt{};
};

} // namespace corvantine
