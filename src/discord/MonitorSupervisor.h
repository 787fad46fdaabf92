#pragma once

#include "core/Timer.h"
#include "discord/MonitorServices.h"

namespace corvantine {

class DiscordMonitor;

/// Watches over a monitor that runs unattended: keeps its gateway and the book's price poll going, and ends automatic
/// buying once the daily loss limit is hit.
class MonitorSupervisor : public QObject
{
    Q_OBJECT

public:
    static constexpr Duration interval = 30s;

    MonitorSupervisor(const MonitorServices& services, DiscordMonitor& monitor);

    /// The first check runs at once.
    void setRunning(bool running);
    const std::optional<QDateTime>& lastTickAt() const { return m_lastTickAt; }

Q_SIGNALS:
    void ticked();
    void stoppedBuying(const QString& reason);

private:
    void check();
    bool pollHasStalled() const;

    const MonitorServices& m_services;
    DiscordMonitor& m_monitor;
    Timer m_timer;
    std::optional<QDateTime> m_lastTickAt;
    /// When the present poll was last seen to start.
    QDateTime m_pollWatchedSince;
};

} // namespace corvantine
