// The book carrying out what the exit rules and the Discord alerts decide.

#include "core/Text.h"
#include "trading/DiscordExitRules.h"
#include "trading/ExitRules.h"
#include "trading/MoonshotLadder.h"
#include "trading/PaperAccount.h"
#include "trading/PaperPositions.h"
#include "trading/TradingGate.h"
#include "trading/TrustCriteria.h"

namespace corvantine {

// A tick runs this right after it stores its prices and before expireStalePositions(), which asks
// for the open positions anew and so is not handed one that was closed here.
void PaperPositions::evaluateAutoManage()
{
    for (const PaperPosition& position : openPositions()) {
        const LivePriceSnapshot snapshot = m_livePrices.value(position.contractSymbol);
        // An absent mid compares as less than 0.0, so this also keeps out contracts without a
        // price, and manage() may dereference the mid. After a failed tick the old mid is still
        // there, and the error alone holds the exits back. The gate is asked for each position,
        // since the lease can lapse between two of them.
        if (!snapshot.error && snapshot.contractMid > 0.0 && m_gate.allowsTrading())
            manage(position, snapshot);
    }
}

void PaperPositions::manage(PaperPosition position, const LivePriceSnapshot& snapshot)
{
    const double mid = *snapshot.contractMid;
    // The raised peak goes into the local copy as well as the ledger, because decide() below must
    // judge the position with the new peak.
    if (const auto peak = ExitRules::raisedPeak(position, mid)) {
        position.peakMidSinceOpen = peak;
        m_ledger.update(position);
    }
    // A sale by the general rules comes first. The ladder gets its turn only when they decided
    // nothing, so one tick never sells by both.
    if (const auto sale = ExitRules::decide(position, mid, m_clock.now(), m_clock.localZone()))
        carryOut(*sale);
    else if (position.isAutoManaged() && position.strategy() == ManageStrategy::moonshot && position.hasCostBasis())
        evaluateMoonshot(std::move(position), snapshot);
}

void PaperPositions::evaluateMoonshot(PaperPosition position, const LivePriceSnapshot& snapshot)
{
    const double mid = *snapshot.contractMid;
    // A record without a list of rungs counts as having hit none.
    const auto due = MoonshotLadder::dueRungs(position.gainAt(mid), position.ladderRungsHit.value_or(QList<double>()));
    for (const MoonshotLadder::Rung& rung : due) {
        const Sale sale = MoonshotLadder::fire(position, rung, mid, m_clock.now());
        carryOut(sale);
        const auto* part = std::get_if<PartialSale>(&sale);
        // A full sale leaves no position, so neither the remaining rungs nor a scale-in may
        // follow.
        if (!part)
            return;
        alerts().rungSold(*part, rung.label, position.openingQuantity());
        // Several rungs can be due in one tick. Each must fire on what the one before it left, or
        // it would sell contracts that are already gone.
        position = part->rest;
    }
    attemptScaleIn(std::move(position), snapshot);
}

void PaperPositions::attemptScaleIn(PaperPosition position, const LivePriceSnapshot& snapshot)
{
    const auto add = TrustCriteria::scaleIn(position, snapshot);
    if (!add)
        return;
    const double mid = *snapshot.contractMid;
    // Without a linked account neither the halt nor the portfolio cap applies, and the add goes
    // ahead.
    if (m_links.account) {
        const PaperAccount::Values& account = m_links.account->values();
        if (account.autoBuyHalted)
            return;
        const double cost = mid * sharesPerContract * static_cast<double>(add->quantity);
        // The percentage is used as a fraction. With a starting balance of 10,000 and 0.2 the cap
        // is 2,000, so an add that costs 400 on top of 1,700 already open is skipped.
        if (!isWithin(cost + openCostTotal(), account.startingBalance * account.maxPortfolioRiskPct)) {
            m_lastAutoAction = qformat("{} MOON add skipped — portfolio cap", position.ticker);
            return;
        }
    }

    position.addContracts(add->quantity, mid, add->reason, m_clock.now());
    // The peak starts over at the price of the add, so highs from before it no longer count.
    position.peakMidSinceOpen = mid;
    m_ledger.update(position);
    m_lastAutoAction = qformat("{} MOON +{} at ${:.2f} (avg entry now ${:.2f})", position.ticker, add->quantity, mid,
                               position.weightedAvgEntry());
    log(position, u"AUTO ADD"_s, mid, add->reason);
    alerts().scaledIn(position);
}

// Unlike evaluateAutoManage(), this takes positions whose price is missing or failed: midOf() then
// passes on nothing or the last known mid, and a position can expire without a quote.
void PaperPositions::expireStalePositions()
{
    for (const PaperPosition& position : openPositions()) {
        const auto sale = ExitRules::expire(position, midOf(position), m_clock.now());
        if (sale && m_gate.allowsTrading())
            carryOut(*sale);
    }
}

// Gives the number of positions for which a sale was carried out: 0 when the gate is closed, when
// no position matches, or when the rules decide on no sale.
int PaperPositions::handleDiscordExit(const ParsedExit& exit, bool includeMoonshot,
                                      const std::optional<QString>& messageId,
                                      const std::optional<QDateTime>& replayedFrom,
                                      const std::optional<QUuid>& onlyPosition)
{
    if (!m_gate.allowsTrading())
        return 0;

    const DiscordExitRules::Alert alert{exit, includeMoonshot, messageId, replayedFrom, onlyPosition};
    int count = 0;
    bool recoveredCost = false;
    for (const PaperPosition& position : openPositions()) {
        if (!DiscordExitRules::matches(alert, position))
            continue;
        const LivePriceSnapshot snapshot = m_livePrices.value(position.contractSymbol);
        if (const auto sale = DiscordExitRules::decide(alert, position, snapshot, positions(), m_clock.now())) {
            carryOut(*sale);
            ++count;
            // One position that recovers its cost is enough to set this for the whole alert, and
            // only positions that were sold are asked.
            recoveredCost |= DiscordExitRules::recoversCost(alert, position);
        }
    }
    // An alert that sold nothing leaves the last action as it was and sends no notice.
    if (count == 0)
        return 0;

    m_lastAutoAction = qformat("{} Discord {} — {} position(s)", exit.ticker.toUpper(), toText(exit.action), count);
    alerts().discordExit(exit, count, recoveredCost);
    // An alert arrives outside a price tick, so no endTick() follows to commit its sales.
    commit();
    return count;
}

} // namespace corvantine
