#pragma once

#include "market/MarketStatus.h"
#include "scanner/ScanRules.h"
#include "scanner/ScanStore.h"
#include "trading/PaperPositions.h"

namespace corvantine {

/// The scanner: it scores the watchlist, finds a contract for the symbols near the bar, makes the best one a signal
/// and, if the account says so, buys that on paper. The latest result is kept in "scanner-result.json", and its
/// contracts' prices are polled until the next scan.
class SignalScannerEngine : public ScanStore
{
public:
    static inline const QString fileName = u"scanner-result.json"_s;

    /// It does without any that is missing.
    struct Links {
        QPointer<PaperPositions> paperPositions;
        QPointer<PaperAccount> paperAccount;
        QPointer<Notifications> notifications;
    };

    SignalScannerEngine(Clock& clock, Storage& storage, const TradingGate& gate, TastytradeStore& session,
                        const ScannerSettings& settings);

    void link(Links links) { m_links = std::move(links); }

    /// Starts a scan, unless one is running or error() says why not.
    void run();
    /// Scans every 15 to 600 seconds during the regular session.
    void startAutoScan(int intervalSeconds);
    void stopAutoScan() { stopTicking(); }

    const std::optional<ScanResult>& lastResult() const { return m_lastResult; }
    /// Takes over another device's result without saving it. False, with nothing changed, when it does not decode.
    [[nodiscard]] bool applySynced(const QByteArray& bytes);

    /// The P&L in these is measured from the mid at the time of the scan.
    const LivePrices& liveCandidatePrices() const { return m_liveCandidatePrices; }
    /// The best signal's contract.
    const std::optional<LivePriceSnapshot>& livePrice() const { return m_livePrice; }
    bool isLivePolling() const { return m_poller.isRunning(); }

private:
    void autoScanTick();
    Task<> execute();
    Task<TickerCandidate> buildCandidate(ScanRules::ScoredSymbol scored);
    /// What became of the buy, if that is worth the status line.
    std::optional<QString> maybeAutoPaperBuy(const ScanResult& result);

    void startLivePollingAllCandidates();
    Task<> pollAll(ScanResult result);

    Storage& m_storage;
    const ScannerSettings& m_settings;
    Links m_links;
    std::optional<ScanResult> m_lastResult;
    std::optional<MarketStatus::Session> m_lastSeenMarketSession;
    LivePrices m_liveCandidatePrices;
    std::optional<LivePriceSnapshot> m_livePrice;
    Poller m_poller;
};

} // namespace corvantine
