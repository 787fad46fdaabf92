#pragma once

#include "trading/PaperPosition.h"

/// The limits that every buy of the Discord monitor must pass.
namespace corvantine::MonitorRiskGate {

/// Each "Pct" is in percent. The defaults are the mirror preset: wide open, so that every alert is copied.
struct Limits {
    /// How far the ask may have run past the price that the alert posted.
    double maxSlippagePct = 1000;
    /// Bounds of the ask.
    double minPremium = 0.01;
    double maxPremium = 100;
    /// Of the mid.
    double maxSpreadPct = 1000;
    bool requireBid = false;
    /// Calendar days in New York: today's expiration is 0.
    int minDTE = 0;
    int maxDTE = 400;
    /// Minutes after the open and before the close. With either above 0, a closed market refuses too.
    int noEntryFirstMinutes = 0;
    int noEntryLastMinutes = 0;
    int maxOpenPositions = 100;
    int maxPositionsPerTicker = 20;
    int maxTradesPerDay = 500;
    /// A positive amount.
    double maxDailyLossDollars = 1'000'000'000;
    double maxOpenNotionalDollars = 1'000'000'000;
    int minConfidence = 50;

    bool operator==(const Limits&) const = default;
};
BOOST_DESCRIBE_STRUCT(Limits, (),
                      (maxSlippagePct, minPremium, maxPremium, maxSpreadPct, requireBid, minDTE, maxDTE,
                       noEntryFirstMinutes, noEntryLastMinutes, maxOpenPositions, maxPositionsPerTicker,
                       maxTradesPerDay, maxDailyLossDollars, maxOpenNotionalDollars, minConfidence))

/// A buy that asks to pass.
struct Entry {
    QString ticker;
    OptionContract contract;
    /// The premium that it would spend, in dollars.
    double cost = 0;
    std::optional<double> alertPremium;
    int confidence = 0;
    /// The trader's own click, which the confidence limit does not bind.
    bool manual = false;
    /// It adds to an open position, so it is not counted as a new one.
    bool topUp = false;
};

/// Why the entry is refused; nothing when it passes. The limits count the whole book, whoever bought it.
std::optional<QString> refusal(const Limits& limits, const Entry& entry, const QList<PaperPosition>& book,
                               const QDateTime& now);

/// Dollars before fees, of what was closed on New York's today.
double realizedPnLToday(const QList<PaperPosition>& book, const QDateTime& now);
bool dailyLossReached(const Limits& limits, double realizedToday);

} // namespace corvantine::MonitorRiskGate
