/*
 * Opens a paper position from a finished analysis, sized by its score and the account's equity. A
 * contract with a positive mid goes straight to the commit step; otherwise the option chain is
 * fetched, an expiration and strike are picked, and that contract is quoted first. Both paths meet
 * in the commit step, the only place that checks the trading gate and writes to the book. While a
 * lookup runs, a counter feeds isBuying(), and changed() tells listeners when it moves. Failures
 * travel as Error.
 */
#include "desk/AnalysisBuyer.h"

#include "broker/TastytradeAPI.h"
#include "core/Text.h"
#include "market/Lookup.h"
#include "market/TickerCandidate.h"
#include "trading/ConfidenceSizing.h"
#include "trading/PaperAccount.h"
#include "trading/PaperPositions.h"
#include "trading/TradingGate.h"

namespace corvantine {

AnalysisBuyer::AnalysisBuyer(TastytradeAPI& api, const TradingGate& gate, PaperPositions& book,
                             const PaperAccount& account)
    : m_api(api)
    , m_gate(gate)
    , m_book(book)
    , m_account(account)
{}

// Higher scores risk a larger share of equity and ask for a higher floor of contracts. With
// `riskPerTrade` at 0.02, a score of 75 asks for 0.025 and one of 85 for 0.035, each limited to
// the cap. From 90 up the cap itself is used, whatever `riskPerTrade` is.
AnalysisBuyer::Size AnalysisBuyer::size(int score, double equity, double riskPerTrade, double mid)
{
    constexpr double cap = ConfidenceSizing::hardCapFraction;
    const auto sized = [&](double riskFraction, qint64 floor, const QString& tier) {
        // The outer maximum turns a computed quantity of zero into one contract.
        return Size{std::max<qint64>(ConfidenceSizing::contracts({riskFraction, floor}, equity, mid), 1), tier};
    };
    // Without positive equity the score no longer matters, and the base tier applies.
    if (score < 70 || equity <= 0)
        return sized(riskPerTrade, 1, u"BASE"_s);
    if (score < 80)
        return sized(std::min(1.25 * riskPerTrade, cap), 1, u"STANDARD"_s);
    if (score < 90)
        return sized(std::min(1.75 * riskPerTrade, cap), 2, u"ELEVATED"_s);
    return sized(cap, 3, u"HIGH"_s);
}

std::optional<RawChain::Expiration> AnalysisBuyer::fallbackExpiration(const RawChain& chain)
{
    // The key is the distance from 7 days, so of 3, 9 and 45 days out the keys are 4, 2 and the
    // maximum, and 9 wins. On a tie the earlier entry is kept. If none is in range, all keys are
    // equal and the first entry is returned; only an empty chain gives nothing.
    const auto best = std::ranges::min_element(chain.expirations, {}, [](const RawChain::Expiration& each) {
        return each.dte >= 1 && each.dte <= 30 ? std::abs(each.dte - 7) : std::numeric_limits<int>::max();
    });
    return best == chain.expirations.end() ? std::nullopt : std::optional(*best);
}

bool AnalysisBuyer::canPaperBuy(const TickerAnalysis& analysis)
{
    if (analysis.direction == SignalDirection::none)
        return false;
    // An empty `last` compares as not greater than zero, so a quote without a price counts as
    // none.
    if (!analysis.contract)
        return analysis.quote && analysis.quote->last > 0.0;
    return TickerCandidate{.chosenContract = analysis.contract}.isFullyTradeable()
           && std::isfinite(analysis.contract->mid.value_or(0));
}

Task<QString> AnalysisBuyer::paperBuy(TickerAnalysis analysis)
{
    // A contract whose mid is missing, zero or NaN fails this test and takes the fallback path
    // below.
    if (analysis.contract && analysis.contract->mid > 0.0)
        co_return commitPaperBuy(analysis, {*analysis.contract, u"from recommended contract"_s});

    const double spot = analysis.quote ? analysis.quote->last.value_or(0) : 0;
    // Written as a negation so that NaN is refused as well.
    if (!(spot > 0))
        throw Error(u"No live spot price — can't pick a fallback contract."_s);
    if (analysis.direction == SignalDirection::none)
        throw Error(u"Analyzer gave no directional thesis."_s);

    // Raised before the first suspension, so isBuying() is already true while the broker is being
    // asked.
    countPicks(+1);
    Pick pick;
    try {
        pick = co_await pickFallback(analysis.symbol, analysis.direction, spot);
    } catch (const Error& failure) {
        // Lowered before rethrowing, or an Error from the lookup would leave isBuying() true.
        countPicks(-1);
        throw Error(u"Paper Buy fallback failed: "_s + failure.message());
    }
    // The lookup is over before the commit starts, so a refusal there needs no further change to
    // the counter.
    countPicks(-1);
    co_return commitPaperBuy(analysis, pick);
}

Task<AnalysisBuyer::Pick> AnalysisBuyer::pickFallback(QString symbol, SignalDirection side, double spot)
{
    const auto expiration = fallbackExpiration(co_await m_api.getNestedOptionChain(symbol));
    if (!expiration)
        throw Error(u"No expirations in chain."_s);
    const auto strike = expiration->nearestStrike(spot);
    if (!strike)
        throw Error(qformat("No strikes on {}.", expiration->date));
    const auto occSymbol = strike->symbolFor(side);
    if (!occSymbol)
        throw Error(qformat("No {} at strike ${:#} on {}.", toText(side), strike->strike, expiration->date));

    // The chain names contracts but this step needs prices, hence a second request. Mid, bid and
    // ask must all be positive; a mid alone is not enough.
    const auto contract = firstOf(co_await m_api.getOptionMarketData({*occSymbol}));
    if (!(contract && contract->mid > 0.0 && contract->bid > 0.0 && contract->ask > 0.0))
        throw Error(
            qformat("Broker returned no live mid for {}. Try Analyze again or use GENERATE SIGNAL.", *occSymbol));
    co_return Pick{*contract, qformat("fallback ATM pick @ ${:.2f} · {} DTE", contract->strike, expiration->dte)};
}

QString AnalysisBuyer::commitPaperBuy(const TickerAnalysis& analysis, const Pick& pick)
{
    // Checked here and not at the start of the buy, because the gate may have closed while the
    // lookup was suspended.
    if (!m_gate.allowsTrading())
        throw Error(TradingGate::viewOnlyText);
    const double mid = pick.contract.mid.value_or(0);
    if (!std::isfinite(mid) || mid <= 0)
        throw Error(u"Contract missing mid at commit time — aborted."_s);

    const PaperAccount::Values& account = m_account.values();
    // Equity is the starting balance plus the total profit or loss of the book, so past results
    // change the size of the next trade.
    const double equity = account.startingBalance + m_account.computeStats(m_book).totalPL;
    const auto [quantity, tier] = size(analysis.score, equity, account.riskPerTradePct, mid);
    const TradeResult result =
        m_book.fakeBuy({.ticker = analysis.symbol,
                        .contract = pick.contract,
                        .quantity = quantity,
                        .entryPrice = mid,
                        .thesis = qformat("Analyze · {} · {}", toText(analysis.verdict), analysis.verdictReason),
                        .stopPlan = u"Soft stop: -25% on premium OR underlying invalidates the setup."_s,
                        .takeProfitPlan = u"T1 +20% premium · T2 +40–60% premium."_s,
                        .score = analysis.score,
                        .autoManageEnabled = true});
    if (!result)
        throw Error(result.error);
    return qformat("Paper bought ×{} {} @ ${:.2f} · tier {} · {}", quantity, pick.contract.symbol, mid, tier,
                   pick.note);
}

// Emits on each change of the counter, even when isBuying() stays the same because another lookup
// is still running.
void AnalysisBuyer::countPicks(int change)
{
    m_picksRunning += change;
    Q_EMIT changed();
}

} // namespace corvantine
