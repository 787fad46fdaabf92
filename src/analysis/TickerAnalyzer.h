#pragma once

#include "analysis/AnalysisRules.h"
#include "core/Poller.h"
#include "market/LivePriceSnapshot.h"

namespace corvantine {

class ScannerSettings;
class TastytradeAPI;
class TastytradeStore;

/// The engine of the Analyze page: takes one ticker, and perhaps a typed contract, from quotes to a verdict, and then
/// keeps the contract's price current. It places no orders and stores nothing.
class TickerAnalyzer : public QObject
{
    Q_OBJECT

public:
    static constexpr auto refreshIntervalSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(Poller::priceInterval).count();

    TickerAnalyzer(TastytradeAPI& api, const TastytradeStore& store, const ScannerSettings& settings, Clock& clock);

    bool isRunning() const { return m_isRunning; }
    const QString& status() const { return m_status; }
    /// Why the last analysis was refused or failed.
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<TickerAnalysis>& result() const { return m_result; }
    /// Always of the contract of result().
    const std::optional<LivePriceSnapshot>& livePrice() const { return m_livePrice; }
    bool isLivePolling() const { return m_poller.isRunning(); }

    /// Starts an analysis in place of the last one, or refuses through error(). Both texts are as typed; with an empty
    /// `contractInput` a contract is recommended.
    void analyze(const QString& symbol, const QString& contractInput = {});
    /// The last prices stay. Only a new analysis starts the poll again.
    void stopLivePolling();

Q_SIGNALS:
    void changed();
    /// A poll changed livePrice(), and nothing else.
    void pricesChanged();

private:
    void refuse(const QString& message);
    Task<> execute(QString symbol, std::optional<ContractRequest> request, CancelToken token);
    /// Throws only when the quotes cannot be had.
    Task<TickerAnalysis> examine(QString symbol, std::optional<ContractRequest> request);
    Task<std::optional<MarketMetrics>> metricsIfAny(QString symbol);
    Task<AnalysisRules::ContractChoice> chooseContract(QString symbol, std::optional<ContractRequest> request,
                                                       SignalDirection direction, std::optional<double> spot);
    Task<std::optional<OptionContract>> resolveRequestedContract(ContractRequest request, RawChain chain);
    Task<std::optional<OptionContract>> pickBestContract(SignalDirection direction, double spot, RawChain chain);

    void startLivePolling(const QString& symbol, const OptionContract& contract);
    Task<> pollLive(QString symbol, OptionContract analyzed, CancelToken token);

    TastytradeAPI& m_api;
    const TastytradeStore& m_store;
    const ScannerSettings& m_settings;
    const Clock& m_clock;
    Poller m_poller;
    CancelSource m_run;

    bool m_isRunning = false;
    QString m_status = u"Idle."_s;
    std::optional<QString> m_error;
    std::optional<TickerAnalysis> m_result;
    std::optional<LivePriceSnapshot> m_livePrice;
};

} // namespace corvantine
