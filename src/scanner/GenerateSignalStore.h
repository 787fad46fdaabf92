#pragma once

#include "broker/MarketDataAdapter.h"
#include "scanner/GenerateRules.h"
#include "scanner/ScanStore.h"
#include "trading/PaperAccount.h"
#include "trading/PaperPositions.h"

namespace corvantine {

/// Generate Signal: a stricter scan over a fixed list of stocks, at any hour, in which every ticker passes a series of
/// gates or leaves the reason in the audit log. It never buys by itself. It polls the prices of its list and its
/// signals from the moment it exists.
class GenerateSignalStore : public ScanStore
{
public:
    static inline const QString fileName = u"generated-signals.json"_s;
    static inline const QString auditFileName = u"generated-signals-audit.log.json"_s;
    static inline const QString prefsFileName = u"generate-prefs.json"_s;
    static constexpr qsizetype maxAuditEntries = 1000;

    struct Prefs {
        /// Let same-day expirations in.
        bool enable0DTE = false;
        /// Let tickers through whose earnings are within a week.
        bool earningsStrategy = false;
        bool autoScanEnabled = false;
        int autoScanIntervalSeconds = 120;

        bool operator==(const Prefs&) const = default;
    };

    GenerateSignalStore(Clock& clock, Storage& storage, const TradingGate& gate, TastytradeStore& session,
                        PaperPositions& positions, const PaperAccount& account);
    ~GenerateSignalStore() override;

    /// Starts a scan, unless one is running or error() says why not.
    void run();
    const QList<GeneratedSignal>& signals() const { return m_signals; }
    const std::optional<QString>& noSignalReason() const { return m_noSignalReason; }
    /// Newest first.
    const QList<GenerateAuditEntry>& auditLog() const { return m_auditLog; }
    void clearSignals();

    /// Buys at the signal's own mid: the suggested number of contracts unless told otherwise, and at least one.
    /// A refusal is also kept in error().
    TradeResult paperBuy(const GeneratedSignal& signal, std::optional<qint64> quantity = std::nullopt);

    const Prefs& prefs() const { return m_prefs; }
    void setEnable0DTE(bool enabled);
    void setEarningsStrategy(bool enabled);
    /// Intervals are kept within 30 to 3600 seconds.
    void startAutoScan(int intervalSeconds);
    void stopAutoScan();
    void setAutoScanInterval(int seconds);

    /// By OCC symbol, with the P&L of one contract against the signal's mid.
    const LivePrices& liveSnapshots() const { return m_liveSnapshots; }
    const QHash<QString, EquityQuote>& watchlistQuotes() const { return m_watchlistQuotes; }
    const std::optional<QDateTime>& watchlistRefreshedAt() const { return m_watchlistRefreshedAt; }

    /// Take over another device's files. False, with nothing changed, when they do not decode. Each device keeps its
    /// own auto scan, and the signals are not saved.
    [[nodiscard]] bool applySyncedPrefs(const QByteArray& bytes);
    [[nodiscard]] bool applySyncedSignals(const QByteArray& bytes);

private:
    using AuditKind = GenerateAuditEntry::Kind;

    Task<> execute(Prefs switches);
    Task<DailyBars> fetchBars(QStringList universe);
    /// Throws GenerateRules::Rejection.
    Task<GeneratedSignal> runGates(GenerateRules::TickerData data, Prefs switches);
    Task<> pollOnce();

    void setSignals(const QList<GeneratedSignal>& signals);
    void savePrefs();
    void appendAudit(AuditKind kind, const std::optional<QString>& ticker, const QString& reason,
                     const std::optional<QString>& payload = std::nullopt);
    void saveAudit();

    Storage& m_storage;
    PaperPositions& m_positions;
    const PaperAccount& m_account;
    MarketDataAdapter m_adapter;

    Prefs m_prefs;
    QList<GeneratedSignal> m_signals;
    std::optional<QString> m_noSignalReason;
    QList<GenerateAuditEntry> m_auditLog;
    /// The JSON of each entry of m_auditLog, so that a save encodes only the new one.
    QList<QByteArray> m_auditEncoded;
    bool m_auditUnsaved = false;

    LivePrices m_liveSnapshots;
    QHash<QString, EquityQuote> m_watchlistQuotes;
    std::optional<QDateTime> m_watchlistRefreshedAt;
    Poller m_poller;
};
BOOST_DESCRIBE_STRUCT(GenerateSignalStore::Prefs, (),
                      (enable0DTE, earningsStrategy, autoScanEnabled, autoScanIntervalSeconds))

} // namespace corvantine
