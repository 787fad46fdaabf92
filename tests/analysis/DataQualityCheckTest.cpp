/*
 * Checks which warnings a contract's quote earns and which of them block a simulated buy. The
 * fixture starts with a contract that earns none; tests alter it, add live prices or move the
 * time.
 */
#include "analysis/DataQualityCheck.h"

#include "Samples.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

struct DataQualityCheckTest : testing::Test {
    QDateTime now = newYorkTime("2025-11-17 10:00");
    OptionContract contract = Samples::liquidOption(104, 0.38);
    std::optional<LivePriceSnapshot> live;

    QList<DataQualityFinding> findings() const { return DataQualityCheck::check(contract, live, now); }
    bool blocked() const { return DataQualityCheck::blocksFakeBuy(findings()); }
    // Joining all codes pins their order and also catches any unexpected extra one.
    QString codes() const
    {
        QStringList all;
        for (const DataQualityFinding& finding : findings())
            all.append(finding.code);
        return all.join(u' ');
    }
};

TEST_F(DataQualityCheckTest, CautionsDoNotBlockABuy)
{
    EXPECT_EQ(codes(), QString());
    contract.bid = 0;
    contract.impliedVolatility.reset();
    contract.delta = -0.05;
    live = {.refreshedAt = now.addSecs(-61)};
    EXPECT_EQ(codes(), u"WIDE_SPREAD STALE_QUOTE BID_ZERO NO_IV EDGE_DELTA"_s);
    EXPECT_FALSE(blocked());
}

TEST_F(DataQualityCheckTest, TheLimitsThemselvesAreClean)
{
    // Each value sits exactly on its limit: a spread of 0.5 / 2.5 = 20 %, a delta of 0.9 and an
    // age of 60 s.
    contract.bid = 2;
    contract.ask = contract.mid = 2.5;
    contract.delta = 0.9;
    live = {.refreshedAt = now.addSecs(-60)};
    EXPECT_EQ(codes(), QString());
}

TEST_F(DataQualityCheckTest, LivePricesStandInOneByOne)
{
    contract.ask = 1.2;
    contract.mid.reset();
    // The live bid replaces the contract's 1.225, while the ask of 1.20 still comes from the
    // contract, which inverts the spread.
    live = {.contractBid = 1.25, .refreshedAt = now};
    EXPECT_EQ(codes(), u"INVERTED_SPREAD NO_MID"_s);
    EXPECT_EQ(findings().at(0).message, u"Bid (1.25) > Ask (1.20) — feed glitch, do not trade"_s);
    EXPECT_TRUE(blocked());

    live = {.contractAsk = 1.3, .contractMid = 1.26, .refreshedAt = now};
    EXPECT_EQ(codes(), QString());
}

TEST_F(DataQualityCheckTest, AContractIsExpiredFromTheMidnightThatBeginsItsLastDay)
{
    // The sample expires on 2025-11-25. Its stored count of 7 days does not change, so the verdict
    // has to come from the date.
    now = newYorkTime("2025-11-24 23:59");
    EXPECT_FALSE(blocked());
    now = newYorkTime("2025-11-25 00:01");
    EXPECT_EQ(codes(), u"EXPIRED"_s);
    EXPECT_TRUE(blocked());
}

} // namespace
} // namespace corvantine
