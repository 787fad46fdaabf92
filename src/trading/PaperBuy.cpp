/*
 * Turns a request to buy into a fresh open position, copying the contract's terms and filling in
 * what the request leaves open.
 */
#include "trading/PaperBuy.h"

#include "market/TastyFees.h"

namespace corvantine {

PaperPosition PaperBuy::toPosition(const QDateTime& now, ManageStrategy defaultStrategy) const
{
    // One corrected number feeds the current quantity, the original quantity and the opening fees,
    // so the three agree: a request for 0 is recorded and charged as 1.
    const qint64 contracts = std::max<qint64>(quantity, 1);
    // The id is drawn on each call, so converting the same request twice gives two distinct
    // positions.
    return {.id = QUuid::createUuid(),
            .createdAt = now,
            .ticker = ticker,
            .contractSymbol = contract.symbol,
            .expiration = contract.expiration,
            .strike = contract.strike,
            .optionType = contract.optionType,
            .quantity = contracts,
            .entryPrice = entryPrice,
            .thesis = thesis,
            .stopPlan = stopPlan,
            .takeProfitPlan = takeProfitPlan,
            .score = score,
            .autoManageEnabled = autoManageEnabled,
            .tp1Hit = false,
            .autoBought = autoBought,
            .manageStrategyRaw = toText(strategy.value_or(defaultStrategy)),
            .originalDTE = contract.daysToExpiration,
            .originalQuantity = contracts,
            .ladderRungsHit = QList<double>(),
            .adds = QList<PositionAdd>(),
            .liveAccount = liveAccount,
            .entryFees = TastyFees::openingFees(contracts),
            .alertPostedAt = alertPostedAt};
}

} // namespace corvantine
