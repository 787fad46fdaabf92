#pragma once

#include "analysis/BlackScholes.h"
#include "analysis/SignalScoring.h"
#include "market/Candle.h"
#include "market/OptionContract.h"
#include "market/RawChain.h"
#include "scanner/GeneratedSignal.h"

/// The gates of the Generate Signal scan, in the order in which a ticker meets them.
namespace corvantine::GenerateRules {

/// Thrown by a gate that stops a ticker; the message is the audit reason.
class Rejection : public Error
{
public:
    using Error::Error;
};

/// With fewer daily bars, the direction comes from today's quote instead.
constexpr qsizetype minTrendBars = 55;
/// Earnings this near stop a ticker, unless the earnings strategy is on.
constexpr int earningsBlockDays = 7;

/// What is known of a ticker before its chain is asked for.
struct TickerData {
    QString ticker;
    QList<Candle> bars;
    std::optional<EquityQuote> quote;
    std::optional<MarketMetrics> metrics;
    SignalScoring::MarketContext context;
};

struct TrendDecision {
    /// A call or a put.
    SignalDirection direction = SignalDirection::call;
    int score = 0;
    std::optional<double> adx14;
    double invalidationLevel = 0;
    QString invalidationLabel;
    QString reason;
    QString source;
};

/// A contract that passed the chain-quality gate.
struct Picked {
    OptionContract contract;
    BlackScholes::Greeks greeks;
    double iv = 0;
};

TrendDecision decideDirection(const TickerData& data, const Clock& clock);
void checkEarnings(const TickerData& data, const Clock& clock);
double spotOf(const TickerData& data);
/// The OCC symbols worth pricing.
QStringList strikesToPrice(const RawChain& chain, SignalDirection direction, double spot, bool enable0DTE);
/// Of the liquid contracts in the delta band, the one nearest its middle.
Picked pickContract(const QList<OptionContract>& contracts, SignalDirection direction, double spot,
                    const QDateTime& now);
/// 0 to 100, from spread, liquidity and delta.
int computeChainScore(const OptionContract& contract, const BlackScholes::Greeks& greeks);
GeneratedSignal makeSignal(const TickerData& data, const TrendDecision& decision, const Picked& pick, double equity,
                           const Clock& clock);

} // namespace corvantine::GenerateRules
