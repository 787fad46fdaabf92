#pragma once

#include "analysis/OptionsSelector.h"
#include "analysis/ScannerSettings.h"
#include "analysis/SignalScoring.h"
#include "market/ScanResult.h"
#include "trading/PaperAccount.h"

/// The scanner's decisions, apart from the requests that feed them.
namespace corvantine::ScanRules {

/// How far below the minimum score a symbol still gets its chain fetched.
constexpr qint64 chainMargin = 15;

struct ScoredSymbol {
    QString symbol;
    std::optional<EquityQuote> quote;
    std::optional<MarketMetrics> metrics;
    SignalScoring::Result scoring;
};

/// One entry for each of the watchlist's, the highest score first and equal ones in their order.
QList<ScoredSymbol> rank(const QStringList& watchlist, const QHash<QString, EquityQuote>& quotes,
                         const QHash<QString, MarketMetrics>& metrics, const Clock& clock);

/// Whether a score is near enough to the bar to spend requests on.
bool deservesChain(int score, const ScannerSettings::Values& settings);

/// The candidate as far as scoring takes it. Without a rejection reason, its chain is to be pulled.
TickerCandidate screen(const ScoredSymbol& scored, const ScannerSettings::Values& settings, const QDateTime& now);

/// Gives the candidate its contract, or the reason why it has none or cannot be traded.
void applyPick(TickerCandidate& candidate, const OptionsSelector::Pick& pick, int minScore);

/// `candidates` are in the order of rank().
ScanResult conclude(const QList<TickerCandidate>& candidates, const SignalScoring::MarketContext& context, int minScore,
                    const QDateTime& now);

/// How many contracts an automatic buy takes, or why not even one. It sizes on the starting balance.
std::variant<qint64, QString> autoBuyQuantity(double mid, const PaperAccount::Values& account, double openRisk);

} // namespace corvantine::ScanRules
