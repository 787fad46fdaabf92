#pragma once

#include "market/EquityQuote.h"
#include "market/OptionContract.h"

namespace corvantine {

/// The latest polled prices of one underlying and one contract. Never stored.
struct LivePriceSnapshot {
    std::optional<double> underlyingLast;
    /// Against the previous close, as a fraction.
    std::optional<double> underlyingChangePct;
    std::optional<double> contractBid;
    std::optional<double> contractAsk;
    std::optional<double> contractMid;
    std::optional<double> contractLast;
    /// At the mid, as a fraction of the entry premium.
    std::optional<double> pnlPctVsEntry;
    /// At the mid, for one contract, or for all of them where a held position is valued.
    std::optional<double> pnlDollarsPerContract;
    QDateTime refreshedAt;
    /// Why the latest poll failed.
    std::optional<QString> error;

    /// What a poll found. The P&L needs a mid and an entry premium, and as a fraction one above zero.
    static LivePriceSnapshot of(const std::optional<EquityQuote>& quote, const std::optional<OptionContract>& contract,
                                std::optional<double> entryPremium, const QDateTime& now, qint64 quantity = 1);

    bool operator==(const LivePriceSnapshot&) const = default;
};

} // namespace corvantine
