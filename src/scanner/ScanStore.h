#pragma once

#include "broker/TastytradeStore.h"
#include "core/Timer.h"
#include "trading/TradingGate.h"

namespace corvantine {

/// What the scanner and Generate Signal have in common: one scan at a time, its progress, and the auto-scan timer.
class ScanStore : public QObject
{
    Q_OBJECT

public:
    bool isRunning() const { return m_isRunning; }
    const QString& status() const { return m_status; }
    /// 0 to 1.
    double progress() const { return m_progress; }
    /// The latest refusal or failure, until a scan starts.
    const std::optional<QString>& error() const { return m_error; }

    bool isAutoScanning() const { return m_autoScan.isActive(); }
    const std::optional<QDateTime>& nextScanAt() const { return m_nextScanAt; }

Q_SIGNALS:
    void changed();
    /// A price poll ended.
    void pricesChanged();

protected:
    ScanStore(Clock& clock, TastytradeStore& session, const TradingGate& gate);

    /// True when begin() would start a scan.
    bool canScan() const;
    /// Marks a scan as running. False during one, or with the reason in error().
    [[nodiscard]] bool begin(const QString& status);
    void setStatus(const QString& status, double progress);
    void setError(const QString& error);
    void finish(const QString& status);
    void fail(const QString& message);

    /// The first tick comes one interval from now.
    void startTicking(std::chrono::seconds interval, std::function<void()> tick);
    void stopTicking();

    Clock& m_clock;
    TastytradeStore& m_session;
    const TradingGate& m_gate;

private:
    bool m_isRunning = false;
    QString m_status = u"Idle."_s;
    double m_progress = 0;
    std::optional<QString> m_error;
    std::optional<QDateTime> m_nextScanAt;
    Timer m_autoScan;
};

} // namespace corvantine
