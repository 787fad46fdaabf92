/*
 * Narrows a chain to the expirations inside a window, looks up the market data of one side's
 * strikes, drops contracts that fail the hard filters and scores the rest. `pickWithDiagnostic`
 * drives these steps in order and answers with the best candidate, or with the reason for the
 * stage that left nothing. The limits come in as `Constraints`, which `standardConstraints` builds
 * from the settings. An `Appraisal` lives for one contract and gathers its score together with the
 * texts that explain it.
 */
#include "analysis/OptionsSelector.h"

#include "analysis/ScannerSettings.h"
#include "core/Text.h"
#include "market/Lookup.h"

#include <algorithm>
#include <cmath>

namespace corvantine::OptionsSelector {
namespace {

using ContractsBySymbol = QHash<QString, OptionContract>;

/// Lets a spread of exactly `maxSpreadPct` pass, which float arithmetic makes a hair wider: (1.05 − 0.95) ÷ 1.00.
constexpr double spreadSlack = 1e-9;

/// The nearer the expiry, the closer to the money a contract has to be.
struct DeltaTier {
    /// The hard filter, for a window that ends in this tier.
    double minDelta;
    double maxDelta;
    /// What is aimed at, and how it is described, for a contract that expires in this tier.
    double target;
    const char* label;
};

// Called with the window's last day for the hard filter, but with the contract's own days for the
// target. In a 10-day window, a contract with 2 days left must have a delta of 0.20 to 0.45, yet
// is aimed at 0.45.
DeltaTier deltaTier(int dte)
{
    if (dte < 4)
        return {0.30, 0.60, 0.45, "0.40–0.55 (0-3 DTE)"};
    if (dte < 9)
        return {0.20, 0.50, 0.38, "0.30–0.45 (4-8 DTE)"};
    return {0.20, 0.45, 0.32, "0.25–0.40 (9+ DTE)"};
}

std::optional<OptionContract> contractUnder(const std::optional<QString>& symbol, const ContractsBySymbol& contracts)
{
    return symbol ? recordFor(contracts, *symbol) : std::nullopt;
}

/// By expiration date.
QHash<QString, double> atTheMoneyVolatilities(const QList<RawChain::Expiration>& expirations, double spot,
                                              const ContractsBySymbol& contracts)
{
    // An expiration whose nearest strike has no positive volatility is left out. Looking it up
    // later with `value()` gives 0, which switches the sigma term off.
    QHash<QString, double> volatilities;
    for (const RawChain::Expiration& expiration : expirations) {
        const auto strike = expiration.nearestStrike(spot);
        if (!strike)
            continue;
        const auto contract = contractUnder(strike->callSymbol ? strike->callSymbol : strike->putSymbol, contracts);
        if (contract && contract->impliedVolatility > 0.0)
            volatilities.insert(expiration.date, *contract->impliedVolatility);
    }
    return volatilities;
}

QList<OptionContract> quotedContracts(const QList<RawChain::Expiration>& expirations, SignalDirection direction,
                                      const ContractsBySymbol& contracts)
{
    QList<OptionContract> quoted;
    for (const RawChain::Expiration& expiration : expirations) {
        for (const RawChain::Strike& strike : expiration.strikes) {
            if (const auto contract = contractUnder(strike.symbolFor(direction), contracts))
                quoted.append(*contract);
        }
    }
    return quoted;
}

/// A figure that the feed left out passes, except for the prices.
bool passesHardFilters(const OptionContract& contract, const Constraints& limits)
{
    const auto spread = contract.spreadFraction();
    // Caps the gap between bid and ask in dollars, on top of the percentage limit: $2.00 for a
    // strike of 100, and never less than $0.05.
    const double dollarCap = std::max(0.02 * contract.strike, 0.05);
    const auto& delta = contract.delta;
    // The spread is tested first because the dereferences of bid and ask after it count on a
    // spread existing only when both prices do.
    return spread && *contract.bid > 0 && *spread <= limits.maxSpreadPct + spreadSlack
           && isWithin(*contract.ask - *contract.bid, dollarCap)
           && (!contract.openInterest || *contract.openInterest >= limits.minOpenInterest)
           && (!contract.volume || *contract.volume >= limits.minVolume)
           && (!delta || (std::abs(*delta) >= limits.minDelta && std::abs(*delta) <= limits.maxDelta));
}

/// 1 at no distance, falling to 0 at `reach`.
double closeness(double distance, double reach)
{
    // `reach` must be positive. A distance of 0.10 with a reach of 0.20 gives 0.5.
    return std::max(0.0, 1 - std::abs(distance) / reach);
}

/// Scores one contract that passed the hard filters, term by term, and says why as it goes.
class Appraisal
{
public:
    // The terms can add up to 30 + 20 + 15 + 8 + 15 + 12 = 100 points. Their order matters:
    // `addDeltaFit` and `addSpread` assign rationale texts that later terms append to, so running
    // them later would wipe out what was added. The contract and limits are held by reference and
    // must outlive this object, while the candidate carries its own copy of the contract.
    Appraisal(const OptionContract& contract, double spot, double volatility, const Constraints& limits)
        : m_contract(contract)
        , m_spot(spot)
        , m_limits(limits)
        , m_candidate{.contract = contract}
    {
        addDeltaFit();
        addSpread();
        addLiquidity();
        addCentering();
        addSigmaDistance(volatility);
        addDeltaToTheta();
    }

    const Candidate& candidate() const { return m_candidate; }

private:
    void add(double points, const QString& reason)
    {
        m_candidate.score += points;
        m_candidate.reasons.append(reason);
    }

    void addDeltaFit()
    {
        QString& rationale = m_candidate.rationale.strikeReason;
        // In the 9+ day tier a put delta of −0.35 is 0.03 from the target of 0.32, which leaves
        // 0.85 of the 30 points, or 25.5.
        if (const auto delta = m_contract.delta) {
            const DeltaTier tier = deltaTier(m_contract.daysToExpiration);
            add(closeness(std::abs(*delta) - tier.target, 0.20) * 30, qformat("Δ {:.2f}", *delta));
            rationale =
                qformat("Δ {:.2f} — adaptive target {:.2f}, band {}", std::abs(*delta), tier.target, tier.label);
        } else {
            // Without a delta, the distance from spot stands in for it: at the money earns all 30
            // points, 2.5% away 15, and 5% or more none.
            const double distance = std::abs(m_contract.strike - m_spot) / m_spot;
            add(closeness(distance, 0.05) * 30, qformat("{:.1f}% from spot", distance * 100));
            rationale = qformat("Strike {:.2f}, {:.1f}% {} (no Δ from feed)", m_contract.strike, distance * 100,
                                moneyness(m_contract, m_spot));
        }
    }

    void addSpread()
    {
        // The hard filters have already made sure that there is a spread. Half the allowed spread
        // earns 10 of the 20 points; the floor of 0 covers one that passed only through
        // `spreadSlack`.
        const double spread = *m_contract.spreadFraction();
        add(std::max(0.0, 1 - spread / m_limits.maxSpreadPct) * 20, qformat("spread {:.1f}%", spread * 100));
        m_candidate.rationale.liquidityReason =
            qformat("spread {:.1f}% (≤ {:.0f}%)", spread * 100, m_limits.maxSpreadPct * 100);
    }

    void addLiquidity()
    {
        // Missing and zero figures count as 1, which keeps the logarithm at 0 or above. Converting
        // to double before multiplying avoids integer overflow. Open interest of 1,000 and volume
        // of 100 give a depth of 5, so 5/7 of 15 points, about 10.7; a product of ten million
        // earns them all.
        const qint64 interest = std::max<qint64>(m_contract.openInterest.value_or(1), 1);
        const qint64 volume = std::max<qint64>(m_contract.volume.value_or(1), 1);
        const double depth = std::log10(static_cast<double>(interest) * static_cast<double>(volume));
        add(std::min(depth / 7, 1.0) * 15, qformat("OI {} · vol {}", interest, volume));

        QString& rationale = m_candidate.rationale.liquidityReason;
        if (m_contract.openInterest)
            rationale += qformat(" · OI {} (≥ {})", *m_contract.openInterest, m_limits.minOpenInterest);
        if (m_contract.volume)
            rationale += qformat(" · vol {} (≥ {})", *m_contract.volume, m_limits.minVolume);
    }

    void addCentering()
    {
        const int dte = m_contract.daysToExpiration;
        const double first = m_limits.minDTE;
        const double last = m_limits.maxDTE;
        const double offCenter = std::abs(dte - (first + last) / 2);
        // In a window of 0 to 10 days, 7 days is 2 off the center of 5, which gives 0.6 · 8 = 4.8
        // points. The minimum width of 1 prevents a division by zero when the window is a single
        // day.
        add(closeness(offCenter, std::max(last - first, 1.0) / 2) * 8, qformat("{} DTE", dte));
        m_candidate.rationale.expirationReason =
            qformat("{} DTE — {} of {}–{} day window", dte, offCenter < 2 ? "near center" : "inside", m_limits.minDTE,
                    m_limits.maxDTE);
    }

    void addSigmaDistance(double volatility)
    {
        // One standard deviation of the stock's move until expiry, in dollars. A spot of 200, a
        // volatility of 0.30 and 9 days give about $9.42, so a strike of 210 is 1.06σ away.
        const double sigma = m_spot * volatility * std::sqrt(std::max(m_contract.daysToExpiration, 0) / 365.0);
        // An unknown volatility or an expiry today makes sigma 0. The term is then skipped,
        // without points or a reason, rather than dividing by it.
        if (sigma <= 0)
            return;
        const double sigmas = std::abs(m_contract.strike - m_spot) / sigma;
        const QString reason = qformat("{:.2f}σ from spot (1σ = ${:.2f})", sigmas, sigma);
        // Up to 0.7σ from spot earns all 15 points, and from 1.5σ on there are none.
        add(closeness(std::max(sigmas - 0.7, 0.0), 0.8) * 15, reason);
        m_candidate.rationale.strikeReason += u" · "_s + reason;
    }

    void addDeltaToTheta()
    {
        // A theta of zero would be divided by below, so it is treated like a missing one.
        if (!m_contract.delta || m_contract.theta.value_or(0) == 0)
            return;
        const double ratio = std::abs(*m_contract.delta / *m_contract.theta);
        const QString reason = qformat("Δ/|θ| {:.1f}", ratio);
        // The points reach their maximum at a ratio of 8. A delta of 0.40 against a theta of −0.10
        // is a ratio of 4, worth 6 points.
        add(std::min(ratio * 0.125, 1.0) * 12, reason);
        m_candidate.rationale.liquidityReason += u" · "_s + reason;
    }

    const OptionContract& m_contract;
    double m_spot;
    const Constraints& m_limits;
    Candidate m_candidate;
};

} // namespace

Constraints standardConstraints(const ScannerSettings& settings)
{
    const ScannerSettings::Values& values = settings.values();
    const int maxDTE = settings.effectiveMaxExpirationDays();
    // The window's last day picks the delta band, so one band applies to all expirations in the
    // window.
    const DeltaTier tier = deltaTier(maxDTE);
    return {.minDTE = values.currentWeekDTEOnly ? 0 : values.minExpirationDays,
            .maxDTE = maxDTE,
            .minOpenInterest = values.minOpenInterest,
            .minVolume = values.minVolume,
            .maxSpreadPct = values.maxSpreadPct,
            .minDelta = tier.minDelta,
            .maxDelta = tier.maxDelta};
}

QList<RawChain::Expiration> expirationsWithin(const RawChain& chain, int minDTE, int maxDTE)
{
    QList<RawChain::Expiration> kept = chain.expirations;
    kept.removeIf([=](const RawChain::Expiration& each) { return each.dte < minDTE || each.dte > maxDTE; });
    return kept;
}

QStringList symbolsNearSpot(const QList<RawChain::Expiration>& expirations, SignalDirection direction, double spot,
                            double reach)
{
    // At a spot of 200 the default reach is $15. At a spot of 10 it would be $0.75, so the dollar
    // minimum takes over.
    const double farthest = std::max(reach * spot, 1.0);
    QStringList symbols;
    for (const RawChain::Expiration& expiration : expirations) {
        for (const RawChain::Strike& strike : expiration.strikes) {
            if (const auto symbol = strike.symbolFor(direction); symbol && std::abs(strike.strike - spot) <= farthest)
                symbols.append(*symbol);
        }
    }
    return symbols;
}

QString moneyness(const OptionContract& contract, double spot)
{
    // A strike exactly at spot counts as out of the money for both sides.
    const bool out = contract.optionType == SignalDirection::call ? contract.strike >= spot : contract.strike <= spot;
    return out ? u"OTM"_s : u"ITM"_s;
}

Pick pickWithDiagnostic(SignalDirection direction, double spot, const RawChain& chain,
                        const ContractsBySymbol& contractsBySymbol, const Constraints& constraints)
{
    if (direction == SignalDirection::none)
        return NoContractReason::allFailedHardFilters;
    const auto expirations = expirationsWithin(chain, constraints.minDTE, constraints.maxDTE);
    if (expirations.isEmpty())
        return NoContractReason::noExpirationInWindow;
    // Strikes without a symbol on this side, or without an entry in the map, are already gone
    // here, so an empty list can also mean that no market data came with the chain.
    const auto contracts = quotedContracts(expirations, direction, contractsBySymbol);
    if (contracts.isEmpty())
        return NoContractReason::noStrikesForExpiration;

    const auto volatilities = atTheMoneyVolatilities(expirations, spot, contractsBySymbol);
    std::optional<Candidate> best;
    for (const OptionContract& contract : contracts) {
        if (!passesHardFilters(contract, constraints))
            continue;
        // `Appraisal` refers to `contract` and `constraints`, which both outlast this pass of the
        // loop; `best` keeps a copy of the candidate.
        const Appraisal appraisal(contract, spot, volatilities.value(contract.expiration), constraints);
        if (!best || appraisal.candidate().score > best->score)
            best = appraisal.candidate();
    }
    if (!best)
        return NoContractReason::allFailedHardFilters;
    return *best;
}

} // namespace corvantine::OptionsSelector
