/*
 * Keeps the state of one scan at a time and tells listeners of it through changed(). A scan opens
 * with begin(), reports through setStatus() and closes with finish() or fail(); until one of these
 * two runs, begin() refuses another.
 */
#include "scanner/ScanStore.h"

namespace corvantine {

ScanStore::ScanStore(Clock& clock, TastytradeStore& session, const TradingGate& gate)
    : m_clock(clock)
    , m_session(session)
    , m_gate(gate)
    , m_autoScan(clock)
{}

bool ScanStore::canScan() const
{
    return !m_isRunning && m_gate.allowsTrading() && m_session.isSignedIn();
}

bool ScanStore::begin(const QString& status)
{
    if (m_isRunning)
        return false;
    if (!canScan()) {
        // No scan is running here, so either the gate or the sign-in is at fault; the gate is
        // named first.
        setError(m_gate.allowsTrading() ? u"Connect Tastytrade first."_s : TradingGate::viewOnlyText);
        return false;
    }
    m_isRunning = true;
    // Cleared before setStatus(), so that its changed() shows no stale error.
    m_error.reset();
    setStatus(status, 0);
    return true;
}

void ScanStore::setStatus(const QString& status, double progress)
{
    m_status = status;
    m_progress = progress;
    Q_EMIT changed();
}

void ScanStore::setError(const QString& error)
{
    m_error = error;
    Q_EMIT changed();
}

void ScanStore::finish(const QString& status)
{
    m_isRunning = false;
    setStatus(status, 1);
}

void ScanStore::fail(const QString& message)
{
    m_isRunning = false;
    m_error = message;
    setStatus(u"Failed."_s, 0);
}

void ScanStore::startTicking(std::chrono::seconds interval, std::function<void()> tick)
{
    const auto announceNext = [this, interval] {
        m_nextScanAt = m_clock.now().addSecs(interval.count());
        Q_EMIT changed();
    };
    m_autoScan.repeat(interval, [tick = std::move(tick), announceNext] {
        // The next time is counted from the end of the tick, not from its start.
        tick();
        announceNext();
    });
    announceNext();
}

void ScanStore::stopTicking()
{
    m_autoScan.stop();
    m_nextScanAt.reset();
    Q_EMIT changed();
}

} // namespace corvantine
