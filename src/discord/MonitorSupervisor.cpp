/*
 * Runs a check at once when started and then every 30 seconds until stopped. Each check has the
 * monitor connect if it is idle, restarts the price poll when it shows no sign of life, and
 * switches auto-buy off once today's realized loss reaches the limit.
 */
#include "discord/MonitorSupervisor.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "discord/DiscordMonitor.h"
#include "trading/PaperPositions.h"

namespace corvantine {

MonitorSupervisor::MonitorSupervisor(const MonitorServices& services, DiscordMonitor& monitor)
    : m_services(services)
    , m_monitor(monitor)
    , m_timer(services.clock)
{}

void MonitorSupervisor::setRunning(bool running)
{
    if (!running) {
        m_timer.stop();
    } else if (!m_timer.isActive()) {
        m_pollWatchedSince = m_services.clock.now();
        m_timer.repeat(interval, [this] { check(); });
        check();
    }
}

void MonitorSupervisor::check()
{
    m_monitor.connectIfIdle();
    if (pollHasStalled()) {
        // The new poll gets its own 60 seconds. Without this the old tick would still look
        // overdue, and the poll would be restarted at every check.
        m_pollWatchedSince = m_services.clock.now();
        m_services.positions.stopLivePolling();
        m_services.positions.startLivePolling();
    }

    const double realized = m_monitor.realizedPnLToday();
    if (m_monitor.autoBuyEnabled() && MonitorRiskGate::dailyLossReached(m_monitor.riskLimits(), realized)) {
        m_monitor.set(&MonitorPrefs::autoBuyEnabled, false);
        Q_EMIT stoppedBuying(qformat("Auto-buy was switched off: today's loss of ${:.0f} hit the limit of ${:.0f}.",
                                     -realized, m_monitor.riskLimits().maxDailyLossDollars));
    }
    m_lastTickAt = m_services.clock.now();
    Q_EMIT ticked();
}

bool MonitorSupervisor::pollHasStalled() const
{
    // Longer than a poll whose requests all run into their time-outs.
    constexpr double stalledSeconds = 60;
    const PaperPositions& positions = m_services.positions;
    if (positions.openPositions().isEmpty())
        return false;
    // The later time counts, so a tick from before the watch began does not condemn a fresh poll.
    // Until a first tick arrives, the start of the watch stands in for it.
    const QDateTime lastSign = std::max(m_pollWatchedSince, positions.lastTickAt().value_or(m_pollWatchedSince));
    return !positions.isLivePolling() || Dates::secondsBetween(lastSign, m_services.clock.now()) >= stalledSeconds;
}

} // namespace corvantine
