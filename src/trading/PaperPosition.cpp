/*
 * Works out a position's money figures and exit limits from its stored fields. Dollar P&L takes
 * the average entry over all fills, scales by sharesPerContract and the quantity held, and goes
 * through netOfFees(); the percentages divide that result by cost(). No derived figure is stored,
 * so a change made by addContracts() or close() shows in the next call.
 */
#include "trading/PaperPosition.h"

#include "market/TastyFees.h"

namespace corvantine {
namespace {

double netOfFees(const PaperPosition& position, double gross)
{
    // The closing fee is charged on open positions too, so one valued at exactly its average entry
    // shows a loss of the fees.
    return gross - position.entryFees.value_or(0) - TastyFees::closingFees(position.quantity);
}

std::optional<double> fractionOfCost(const PaperPosition& position, std::optional<double> dollars)
{
    const double cost = position.cost();
    // Testing the cost first avoids a division by zero for a free or empty position. A loss of 50
    // on a cost of 500 gives -0.1.
    return dollars && cost > 0 ? std::optional(*dollars / cost) : std::nullopt;
}

} // namespace

ManageStrategy PaperPosition::strategy() const
{
    const auto named = manageStrategyRaw ? fromText<ManageStrategy>(*manageStrategyRaw) : std::nullopt;
    return named.value_or(ManageStrategy::shortDTE);
}

ExitThresholds PaperPosition::thresholds() const
{
    const ExitThresholds preset = presetOf(strategy());
    // Each override is tested for presence, not value, so a stored 0 or false still beats the
    // preset.
    return {.stopLossPct = stopLossPct.value_or(preset.stopLossPct),
            .takeProfit1Pct = takeProfit1Pct.value_or(preset.takeProfit1Pct),
            .takeProfit2Pct = takeProfit2Pct.value_or(preset.takeProfit2Pct),
            .trailing = trailingStopEnabled.value_or(preset.trailing),
            .timeStopFraction = timeStopFraction.value_or(preset.timeStopFraction),
            .hardDTEFloor = timeStopDTE.value_or(preset.hardDTEFloor)};
}

std::optional<double> PaperPosition::trailingStopLevel() const
{
    const ExitThresholds limits = thresholds();
    if (!limits.trailing || !peakMidSinceOpen)
        return std::nullopt;
    // The stop fraction is added, so it has to be negative to lie below the peak: -0.3 on a peak
    // of 2.00 gives 1.40.
    return *peakMidSinceOpen * (1 + limits.stopLossPct);
}

double PaperPosition::weightedAvgEntry() const
{
    // Starts from the first fill, not the contracts held now, so that a partial sale leaves the
    // average alone once originalQuantity is stored. Two contracts at 1.00 and one added at 4.00
    // average 6.00 / 3 = 2.00.
    auto contracts = static_cast<double>(openingQuantity());
    double paid = entryPrice * contracts;
    if (adds) {
        for (const PositionAdd& add : *adds) {
            contracts += static_cast<double>(add.quantity);
            paid += add.entryPrice * static_cast<double>(add.quantity);
        }
    }
    return contracts < 1 ? entryPrice : paid / contracts;
}

double PaperPosition::cost() const
{
    return weightedAvgEntry() * sharesPerContract * static_cast<double>(quantity);
}

std::optional<double> PaperPosition::unrealizedPLDollars(std::optional<double> currentMid) const
{
    if (!currentMid)
        return std::nullopt;
    return netOfFees(*this, *currentMid * sharesPerContract * static_cast<double>(quantity) - cost());
}

std::optional<double> PaperPosition::unrealizedPLPct(std::optional<double> currentMid) const
{
    return fractionOfCost(*this, unrealizedPLDollars(currentMid));
}

std::optional<double> PaperPosition::realizedPLDollars() const
{
    if (!exitPrice)
        return std::nullopt;
    return netOfFees(*this, (*exitPrice - weightedAvgEntry()) * sharesPerContract * static_cast<double>(quantity));
}

std::optional<double> PaperPosition::realizedPLPct() const
{
    return fractionOfCost(*this, realizedPLDollars());
}

void PaperPosition::addContracts(qint64 added, double price, const QString& reason, const QDateTime& now)
{
    // An older record lacks it, and its average would otherwise count the added contracts twice.
    originalQuantity = openingQuantity();
    adds = adds.value_or(QList<PositionAdd>()) << PositionAdd{.id = QUuid::createUuid(),
                                                              .timestamp = now,
                                                              .quantity = added,
                                                              .entryPrice = price,
                                                              .scoreAtAdd = score,
                                                              .reason = reason};
    // Raised last, since openingQuantity() reads it when originalQuantity is absent: 3 held and 2
    // added must give 3 original and 5 held.
    quantity += added;
}

void PaperPosition::close(double price, const QString& reason, const QDateTime& now)
{
    // The quantity stays as it was, because realizedPLDollars() multiplies by it after the close.
    status = Status::closed;
    exitPrice = price;
    // A clock that was set back, here or on the device that bought, must not make the sale precede the buy.
    exitedAt = std::max(now, createdAt);
    closeReason = reason;
    // What the alerter's exits waited for is gone with it.
    heldDiscordExits.reset();
}

} // namespace corvantine
