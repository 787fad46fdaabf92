#pragma once

#include "market/OptionContract.h"
#include "trading/ManageStrategy.h"
#include "trading/ParsedExit.h"

namespace corvantine {

/// Contracts added to an open position by a scale-in or a size-up.
struct PositionAdd {
    QUuid id;
    QDateTime timestamp;
    qint64 quantity = 0;
    double entryPrice = 0;
    int scoreAtAdd = 0;
    QString reason;

    bool operator==(const PositionAdd&) const = default;
};
BOOST_DESCRIBE_STRUCT(PositionAdd, (), (id, timestamp, quantity, entryPrice, scoreAtAdd, reason))

/// An exit of the alerter that came in while the order that opened a position was out, and that waits for trading to
/// go on and for a price of the contract. It travels with the position's record, so that whichever device trades the
/// position applies it.
struct HeldDiscordExit {
    ParsedExit exit;
    QString messageId;
    /// When the order filled.
    QDateTime filledAt;
    /// Trading went on at the fill: it waits only for the book's first look at the contract since.
    std::optional<bool> forPrice;

    bool operator==(const HeldDiscordExit&) const = default;
};
BOOST_DESCRIBE_STRUCT(HeldDiscordExit, (), (exit, messageId, filledAt, forPrice))

/// One position of the book. A partial sale splits a closed record off it, and the rest keeps the id.
/// Prices are premiums per share, and every P&L is net of fees. Older files may lack any optional field.
struct PaperPosition {
    enum class Status { open, closed };
    friend constexpr auto enumTexts(Status) { return std::array{u"Open", u"Closed"}; }

    QUuid id;
    QDateTime createdAt;
    QString ticker;
    /// The OCC symbol.
    QString contractSymbol;
    /// "yyyy-MM-dd", a New York date.
    QString expiration;
    double strike = 0;
    SignalDirection optionType = SignalDirection::call;
    /// The contracts held now.
    qint64 quantity = 0;
    /// Of the first fill alone: see weightedAvgEntry().
    double entryPrice = 0;
    QString thesis;
    QString stopPlan;
    QString takeProfitPlan;
    int score = 0;
    Status status = Status::open;
    std::optional<double> exitPrice;
    std::optional<QDateTime> exitedAt;
    std::optional<QString> notes;
    std::optional<bool> autoManageEnabled;
    /// These four, timeStopDTE and timeStopFraction override the strategy's preset: see thresholds().
    std::optional<double> stopLossPct;
    std::optional<double> takeProfit1Pct;
    std::optional<double> takeProfit2Pct;
    std::optional<bool> trailingStopEnabled;
    std::optional<double> peakMidSinceOpen;
    std::optional<bool> tp1Hit;
    std::optional<QString> closeReason;
    std::optional<bool> autoBought;
    /// The latest Discord messages that trimmed it, so that none does so twice.
    std::optional<QStringList> discordExitIds;
    /// What the trims that recover the cost have realized so far.
    std::optional<double> discordPartialRealizedPL;
    std::optional<int> timeStopDTE;
    /// Kept as text, so that a strategy which this version does not know survives a save.
    std::optional<QString> manageStrategyRaw;
    std::optional<int> originalDTE;
    std::optional<double> timeStopFraction;
    /// The contracts of the first fill.
    std::optional<qint64> originalQuantity;
    /// The triggers of the moonshot rungs already sold.
    std::optional<QList<double>> ladderRungsHit;
    /// Oldest first.
    std::optional<QList<PositionAdd>> adds;
    /// The broker account that really holds the contracts. Selling such a position sends a real order.
    std::optional<QString> liveAccount;
    /// The opening fees in dollars. The closing fee is never stored.
    std::optional<double> entryFees;
    /// When the alerter posted the alert that it copies, which decides what his exits are meant for.
    std::optional<QDateTime> alertPostedAt;
    /// Exits of the alerter that wait for this position to be traded. They end when it closes.
    std::optional<QList<HeldDiscordExit>> heldDiscordExits;

    bool isOpen() const { return status == Status::open; }
    bool isAutoManaged() const { return autoManageEnabled.value_or(false); }
    qint64 openingQuantity() const { return originalQuantity.value_or(quantity); }

    /// Short-DTE when the record names no known strategy.
    ManageStrategy strategy() const;
    /// The strategy's preset with this position's overrides applied.
    ExitThresholds thresholds() const;
    bool trailingOn() const { return thresholds().trailing; }
    /// Absent while trailing is off or no peak is stored.
    std::optional<double> trailingStopLevel() const;

    /// The average premium of all fills, those since sold included.
    double weightedAvgEntry() const;
    /// What the contracts held cost in dollars, without fees.
    double cost() const;
    /// Whether there is anything to measure a gain against.
    bool hasCostBasis() const { return quantity >= 1 && weightedAvgEntry() > 0; }
    /// The gain at `mid` on the average entry, as a fraction and before fees. Needs hasCostBasis().
    double gainAt(double mid) const { return (mid - weightedAvgEntry()) / weightedAvgEntry(); }

    /// Dollars if it were closed at `currentMid`.
    std::optional<double> unrealizedPLDollars(std::optional<double> currentMid) const;
    /// As a fraction of cost(); absent when that is not above zero.
    std::optional<double> unrealizedPLPct(std::optional<double> currentMid) const;
    /// Absent without an exit price.
    std::optional<double> realizedPLDollars() const;
    std::optional<double> realizedPLPct() const;

    /// Charges no fee.
    void addContracts(qint64 added, double price, const QString& reason, const QDateTime& now);
    void close(double price, const QString& reason, const QDateTime& now);

    bool operator==(const PaperPosition&) const = default;
};
BOOST_DESCRIBE_STRUCT(PaperPosition, (),
                      (id, createdAt, ticker, contractSymbol, expiration, strike, optionType, quantity, entryPrice,
                       thesis, stopPlan, takeProfitPlan, score, status, exitPrice, exitedAt, notes, autoManageEnabled,
                       stopLossPct, takeProfit1Pct, takeProfit2Pct, trailingStopEnabled, peakMidSinceOpen, tp1Hit,
                       closeReason, autoBought, discordExitIds, discordPartialRealizedPL, timeStopDTE,
                       manageStrategyRaw, originalDTE, timeStopFraction, originalQuantity, ladderRungsHit, adds,
                       liveAccount, entryFees, alertPostedAt, heldDiscordExits))

} // namespace corvantine
