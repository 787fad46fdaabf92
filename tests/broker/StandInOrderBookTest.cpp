#include "standins/StandInOrderBook.h"

#include "support/Rig.h"

namespace corvantine {
namespace {

/// Every option is quoted at 1.00 to `ask`.
struct StandInOrderBookTest : testing::Test, Rig, MarketSource {
    double ask = 1.2;
    StandInOrderBook book{clock, *this};

    std::optional<EquityQuote> quote(const QString&) const override { return {}; }
    std::optional<MarketMetrics> metrics(const QString&) const override { return {}; }
    std::optional<RawChain> chain(const QString&) const override { return {}; }
    std::optional<OptionContract> option(const QString&) const override { return OptionContract{.bid = 1, .ask = ask}; }
};

TEST_F(StandInOrderBookTest, AnOrderRestsUntilTheMarketReachesItWhileFinishedOnesAreForgotten)
{
    const qint64 resting = book.place({.quantity = 1, .limit = 1.1}).id;
    for (int order = 0; order < 600; ++order)
        book.place({.quantity = 1});
    EXPECT_EQ(book.orders().size(), 500);
    EXPECT_TRUE(book.find(resting).value().isWorking());

    ask = 1.05;
    EXPECT_EQ(book.find(resting).value().fills.value(0).price, 1.05);
}

} // namespace
} // namespace corvantine
