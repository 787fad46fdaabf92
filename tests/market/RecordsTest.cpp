/*
 * Checks when a scanned candidate counts as tradeable and how a scan is written as JSON and read
 * back. Both tests start from the same complete candidate, which tradeableCandidate builds anew on
 * each call.
 */
#include "market/ScanResult.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

TickerCandidate tradeableCandidate()
{
    return {
        .symbol = u"SPY"_s,
        .quote = EquityQuote{.symbol = u"SPY"_s, .last = 450.5, .updatedAt = newYorkTime("2025-11-17 10:00")},
        .chosenContract =
            OptionContract{.expiration = u"2025-12-19"_s, .strike = 450, .bid = 1.20, .ask = 1.30, .mid = 1.25},
        .dataAsOf = newYorkTime("2025-11-17 10:00"),
    };
}

TEST(MarketRecords, ACandidateNeedsATwoSidedMarketToBeTradeable)
{
    EXPECT_TRUE(tradeableCandidate().isFullyTradeable());
    // The mid is required in its own right: it is not worked out from bid and ask when it is
    // absent.
    const std::function<void(OptionContract&)> flaws[] = {
        [](auto& contract) { contract.expiration.clear(); },
        [](auto& contract) { contract.strike = 0; },
        [](auto& contract) { contract.bid = 0; },
        [](auto& contract) { contract.ask.reset(); },
        [](auto& contract) { contract.mid.reset(); },
    };
    for (const auto& spoil : flaws) {
        // A fresh candidate per flaw makes sure that the one flaw alone causes the refusal.
        TickerCandidate candidate = tradeableCandidate();
        spoil(*candidate.chosenContract);
        EXPECT_FALSE(candidate.isFullyTradeable());
    }
}

TEST(MarketRecords, AScanIsStoredWithoutItsAbsentFields)
{
    ScanResult scan{.timestamp = newYorkTime("2025-11-17 10:00")};
    // An empty list is still written, while the absent best signal leaves no key. Times are stored
    // in UTC, so 10:00 in New York becomes 15:00.
    EXPECT_EQ(Json::encode(scan), R"({"candidates":[],"timestamp":"2025-11-17T15:00:00Z"})");

    scan.candidates = {tradeableCandidate()};
    scan.bestSignal = ScannerSignal{.timestamp = scan.timestamp, .candidate = scan.candidates.first()};
    // The round trip compares whole records, so a field that is lost on either way fails here.
    EXPECT_EQ(Json::decode<ScanResult>(Json::encode(scan)), scan);
}

} // namespace
} // namespace corvantine
