/*
 * Turns quotes and metrics into ranked candidates and then into one scan result, without
 * requesting anything itself. A scan calls rank(), then screen() for each symbol in that order; a
 * candidate that comes back without a rejection reason has its chain pulled and, once contracts
 * are priced, goes through applyPick(). conclude() takes the first candidate that meets the bar,
 * so the list must still be in rank() order. autoBuyQuantity() stands apart and sizes the paper
 * buy. Nothing is kept between calls.
 */
#include "scanner/ScanRules.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "market/Lookup.h"
#include "scanner/TradePlan.h"
#include "trading/MoonshotSizing.h"

namespace corvantine::ScanRules {
namespace {

/// For every strategy but the moonshot, whose ladder needs more.
constexpr qint64 maxAutoBuyQuantity = 5;

// The first reason that applies wins. The quote check has to stay first, as the next one
// dereferences the quote.
std::optional<QString> rejectionBeforeChain(const ScoredSymbol& scored, const ScannerSettings::Values& settings)
{
    const SignalScoring::Result& scoring = scored.scoring;
    if (!scored.quote)
        return u"No live quote"_s;
    // A missing last price counts as 0 and is rejected here. buildCandidate() relies on that when
    // it dereferences the price.
    if (scored.quote->last.value_or(0) <= 0 || scoring.direction == SignalDirection::none)
        return u"Direction unclear"_s;
    if (!scoring.hardRejects.isEmpty())
        return toText(scoring.hardRejects.first());
    // The same test that execute() uses for its status line, so the two agree on the cutoff.
    if (!deservesChain(scoring.score, settings))
        return qformat("Chain skipped · score {} < cutoff {} (saves API). Toggle \"Scan all chains\" in Settings.",
                       scoring.score, settings.minScore - chainMargin);
    return std::nullopt;
}

std::optional<QString> indexLine(const char* symbol, std::optional<double> change)
{
    if (!change)
        return std::nullopt;
    // The change is a fraction: 0.0123 becomes "+1.23%".
    return qformat("{} {:+.2f}%", symbol, *change * 100);
}

} // namespace

QList<ScoredSymbol> rank(const QStringList& watchlist, const QHash<QString, EquityQuote>& quotes,
                         const QHash<QString, MarketMetrics>& metrics, const Clock& clock)
{
    const SignalScoring::MarketContext context = SignalScoring::marketContext(quotes);
    QList<ScoredSymbol> ranked;
    for (const QString& entry : watchlist) {
        // requestList() upper-cases in the same way, so the lookups match the symbols that were
        // requested.
        const QString symbol = entry.toUpper();
        ScoredSymbol scored{symbol, recordFor(quotes, symbol), recordFor(metrics, symbol)};
        scored.scoring = SignalScoring::score(scored.quote, scored.metrics, context, clock);
        ranked.append(std::move(scored));
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.scoring.score > b.scoring.score; });
    return ranked;
}

bool deservesChain(int score, const ScannerSettings::Values& settings)
{
    // With a minimum of 70 the cutoff is 55: a score of 55 gets its chain, 54 does not.
    return settings.scanAllChains || score >= settings.minScore - chainMargin;
}

TickerCandidate screen(const ScoredSymbol& scored, const ScannerSettings::Values& settings, const QDateTime& now)
{
    return {
        .symbol = scored.symbol,
        .direction = scored.scoring.direction,
        .score = scored.scoring.score,
        .reasons = scored.scoring.reasons,
        .rejectionReason = rejectionBeforeChain(scored, settings),
        .quote = scored.quote,
        .metrics = scored.metrics,
        .liquidityStatus = scored.scoring.liquidityStatus,
        .dataAsOf = now,
    };
}

void applyPick(TickerCandidate& candidate, const OptionsSelector::Pick& pick, int minScore)
{
    const auto* picked = std::get_if<OptionsSelector::Candidate>(&pick);
    if (!picked) {
        candidate.rejectionReason = toText(std::get<OptionsSelector::NoContractReason>(pick));
        return;
    }
    // The contract stays on the candidate even if a rejection follows, so its price is still
    // polled.
    candidate.chosenContract = picked->contract;
    candidate.selectionRationale = picked->rationale;
    candidate.reasons += picked->reasons;
    // A score inside the margin gets this far and is turned down here: 60 against a minimum of 70
    // has a contract but is "below threshold".
    if (!candidate.isFullyTradeable())
        candidate.rejectionReason = u"Strong stock setup, but contract is missing strike/bid/ask/mid"_s;
    else if (candidate.score < minScore)
        candidate.rejectionReason = u"Score below threshold"_s;
}

ScanResult conclude(const QList<TickerCandidate>& candidates, const SignalScoring::MarketContext& context, int minScore,
                    const QDateTime& now)
{
    ScanResult result{
        .candidates = candidates,
        .spyContext = indexLine("SPY", context.spyChange),
        .qqqContext = indexLine("QQQ", context.qqqChange),
        .timestamp = now,
    };
    // The list is sorted by score, so the first match is also the highest one.
    const auto best = std::ranges::find_if(candidates, [minScore](const TickerCandidate& candidate) {
        return candidate.score >= minScore && candidate.direction != SignalDirection::none
               && candidate.isFullyTradeable();
    });
    if (best != candidates.end())
        result.bestSignal = TradePlan::makeSignal(*best, now);
    else
        result.noSignalExplanation = TradePlan::explainNoSignal(candidates, minScore);
    return result;
}

std::variant<qint64, QString> autoBuyQuantity(double mid, const PaperAccount::Values& account, double openRisk)
{
    const double cost = mid * sharesPerContract;
    const double riskBudget = std::max(0.0, account.startingBalance * account.riskPerTradePct);
    const double portfolioCap = account.startingBalance * account.maxPortfolioRiskPct;
    // Open risk above the cap leaves no room rather than a negative one. A $1000 cap with $900
    // open leaves $100.
    const double room = std::max(0.0, std::max(0.0, portfolioCap) - openRisk);

    // The moonshot is sized by its own rule; the per-trade budget, the room and the limit of 5 do
    // not enter into it.
    const qint64 quantity =
        account.defaultManageStrategy == ManageStrategy::moonshot
            ? MoonshotSizing::suggest(mid, account.startingBalance, openRisk).qty
            : std::min({wholeContracts(riskBudget, cost), wholeContracts(room, cost), maxAutoBuyQuantity});
    if (quantity >= 1)
        return quantity;
    // Reached when not even one contract fits. It has to come before the single-contract minimum,
    // which may override the per-trade cap but not the portfolio cap.
    if (!isWithin(openRisk + cost, portfolioCap))
        return qformat(
            "portfolio cap (${:.0f} open + ${:.0f} buy > ${:.0f} cap) · close positions or raise portfolio cap in Dashboard",
            openRisk, cost, portfolioCap);
    if (account.allowSingleContractMinimum)
        return qint64{1};
    return qformat(
        "per-trade cap (${:.0f} max risk, 1 contract costs ${:.0f}) · enable 'Allow ≥1 contract' OR raise risk-per-trade in Dashboard",
        riskBudget, cost);
}

} // namespace corvantine::ScanRules
