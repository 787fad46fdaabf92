/*
 * Gathers a quote and a contract into one snapshot and derives the profit at the mid. Whatever is
 * missing leaves its fields empty.
 */
#include "market/LivePriceSnapshot.h"

namespace corvantine {

LivePriceSnapshot LivePriceSnapshot::of(const std::optional<EquityQuote>& quote,
                                        const std::optional<OptionContract>& contract,
                                        std::optional<double> entryPremium, const QDateTime& now, qint64 quantity)
{
    LivePriceSnapshot snapshot{.refreshedAt = now};
    if (quote) {
        snapshot.underlyingLast = quote->last;
        snapshot.underlyingChangePct = quote->dayChange();
    }
    if (contract) {
        snapshot.contractBid = contract->bid;
        snapshot.contractAsk = contract->ask;
        snapshot.contractMid = contract->mid;
        snapshot.contractLast = contract->last;
    }
    if (snapshot.contractMid && entryPremium) {
        const double gain = *snapshot.contractMid - *entryPremium;
        // An entry of zero cannot be divided by, yet the dollars still make sense. Three contracts
        // bought at 2.00 with a mid of 2.50 give 0.25 and $150.
        if (*entryPremium > 0)
            snapshot.pnlPctVsEntry = gain / *entryPremium;
        snapshot.pnlDollarsPerContract = gain * sharesPerContract * static_cast<double>(quantity);
    }
    return snapshot;
}

} // namespace corvantine
