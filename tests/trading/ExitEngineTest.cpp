/*
 * Checks when the book closes a position by itself: at price levels, after a share of the
 * contract's life, before the close of expiry day, and at expiry. A test buys, moves the clock or
 * the price, and reads the outcome from the position's close reason, which stays empty while the
 * position is open. Rules are evaluated when prices are applied, so moving the clock alone changes
 * nothing until the next tick. Reasons are compared as whole texts, because they are what the
 * trader sees.
 */
#include "support/TradingRig.h"

namespace corvantine {
namespace {

using enum ManageStrategy;

struct ExitEngineTest : testing::Test, TradingRig {
    /// Bought on the rig's Monday, with ten days counted to the Friday after next.
    static PaperBuy expiringSoon(ManageStrategy strategy, int originalDTE = 10)
    {
        PaperBuy order = spyCall(1, 1.00, strategy);
        order.contract.expiration = u"2025-11-28"_s;
        // Days left are whole days up to the start of expiry day. From Monday the 17th at 10:00 to
        // Friday the 28th that is 10 days and 14 hours, so 10.
        order.contract.daysToExpiration = originalDTE;
        return order;
    }

    /// Empty while the position is open.
    QString reasonOf(const PaperPosition& position) const
    {
        // find must give a position here, closed ones included, since the result is used without a
        // check.
        return book.find(position.id)->closeReason.value_or(QString());
    }
};

TEST_F(ExitEngineTest, EachPriceRuleFiresOnItsLevelAndNotBefore)
{
    struct Row {
        ManageStrategy strategy;
        qint64 quantity;
        /// Only the last one closes the position.
        QList<double> mids;
        const char* reason;
        const char* summary;
    };
    // Entries are at 1.00, so a mid reads directly as a percentage: 0.80 is −20%. A trail follows
    // the peak instead, 1.25 × 0.80 = 1.00. With two or more contracts the first target sells a
    // part and the position stays open until the second. In the row with 5.00 twice, the first
    // tick is beyond both targets but fires one rule, and the close comes with the next tick.
    const QList<Row> rows{
        {shortDTE, 3, {0.81, 0.80}, "Stop loss hit (-20%)", "SPY stop hit at $0.80"},
        {scalper, 3, {0.86, 0.85}, "Stop loss hit (-15%)", "SPY stop hit at $0.85"},
        {swing, 3, {1.19, 0.81, 0.80}, "Stop loss hit (-20%)", "SPY stop hit at $0.80"},
        {runner, 3, {0.81, 0.80}, "Stop loss hit (-20%)", "SPY stop hit at $0.80"},
        {runner, 3, {1.25, 1.10, 1.01, 1.00}, "Trailing stop hit (peak $1.25)", "SPY trailing stop hit at $1.00"},
        {scalper, 1, {1.09, 1.10}, "TP1 hit (+10%) · single-contract full exit", "SPY TP1 full exit (qty 1) at $1.10"},
        {swing, 1, {1.19, 1.20}, "TP1 hit (+20%) · single-contract full exit", "SPY TP1 full exit (qty 1) at $1.20"},
        {runner, 1, {1.39, 1.40}, "TP1 hit (+40%) · single-contract full exit", "SPY TP1 full exit (qty 1) at $1.40"},
        {scalper, 2, {1.10, 1.24, 1.25}, "TP2 hit (+25%)", "SPY TP2 hit at $1.25"},
        {shortDTE, 3, {1.25, 1.59, 1.60}, "TP2 hit (+60%)", "SPY TP2 hit at $1.60"},
        {swing, 2, {1.20, 1.49, 1.50}, "TP2 hit (+50%)", "SPY TP2 hit at $1.50"},
        {runner, 2, {1.40, 1.99, 2.00}, "TP2 hit (+100%)", "SPY TP2 hit at $2.00"},
        {shortDTE, 2, {5.00, 5.00}, "TP2 hit (+60%)", "SPY TP2 hit at $5.00"},
        {moonshot, 10, {0.81, 0.80}, "Moonshot trailing stop (-20% from peak $1.00)", "SPY MOON trail hit — $0.80"},
        {moonshot,
         10,
         {2.50, 2.01, 2.00},
         "Moonshot trailing stop (-20% from peak $2.50)",
         "SPY MOON trail hit — $2.00"},
        {moonshot,
         3,
         {1.50, 2.00, 2.99, 3.00},
         "Moonshot +200% rung — final close (+200%)",
         "SPY MOON +200% rung FINAL — $3.00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        const PaperPosition position = buy(spyCall(row.quantity, 1.00, row.strategy));
        for (const double mid : row.mids) {
            // Looked at before each tick, so a rule that fires one mid too early fails here and
            // names the mid that came after it.
            ASSERT_EQ(reasonOf(position), QString()) << "before " << mid;
            tick(mid);
        }
        EXPECT_EQ(reasonOf(position), QString::fromUtf8(row.reason));
        EXPECT_EQ(book.find(position.id)->exitPrice, row.mids.last());
        EXPECT_EQ(book.lastAutoAction(), QString::fromUtf8(row.summary));
    }
}

TEST_F(ExitEngineTest, AMidExactlyOnALevelReachesIt)
{
    // At these entries the product that gives the level comes out a hair beyond the cent it stands for.
    struct Row {
        ManageStrategy strategy;
        qint64 quantity;
        double entry;
        QList<double> mids;
        const char* reason;
    };
    // 1.15 × 0.80 is meant to be 0.92 but comes out slightly below, and 0.20 × 1.10 slightly above
    // 0.22. A plain comparison would miss the level by that hair and fire a cent late. The two
    // spaces after +50% belong to the text.
    const QList<Row> rows{
        {shortDTE, 3, 1.15, {0.93, 0.92}, "Stop loss hit (-20%)"},
        {scalper, 1, 0.20, {0.21, 0.22}, "TP1 hit (+10%) · single-contract full exit"},
        {shortDTE, 3, 0.20, {0.25, 0.31, 0.32}, "TP2 hit (+60%)"},
        {runner, 3, 1.00, {1.15, 0.93, 0.92}, "Trailing stop hit (peak $1.15)"},
        {moonshot, 10, 1.15, {0.93, 0.92}, "Moonshot trailing stop (-20% from peak $1.15)"},
        {moonshot, 1, 0.20, {0.29, 0.30}, "Moonshot +50%  rung — final close (+50%)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        const PaperPosition position = buy(spyCall(row.quantity, row.entry, row.strategy));
        for (const double mid : row.mids) {
            ASSERT_EQ(reasonOf(position), QString()) << "before " << mid;
            tick(mid);
        }
        EXPECT_EQ(reasonOf(position), QString::fromUtf8(row.reason));
    }
}

TEST(ExitTexts, APercentageIsCutTowardZeroButNotByFloatNoise)
{
    // As a double, 0.29 × 100 is just under 29, and cutting it off would show 28. A real fraction
    // is still cut: 99.9 becomes 99 and −15.5 becomes −15.
    EXPECT_EQ(wholePercent(0.29), 29);
    EXPECT_EQ(wholePercent(-0.29), -29);
    EXPECT_EQ(wholePercent(0.999), 99);
    EXPECT_EQ(wholePercent(-0.155), -15);
}

TEST_F(ExitEngineTest, EachTimeRuleFiresOnItsDayAndNotBefore)
{
    struct Row {
        ManageStrategy strategy;
        int originalDTE;
        const char* firstDue;
        const char* reason;
    };
    // Elapsed days are the original count less the whole days left: on the 23rd at 10:00 there are
    // 4 left, so 6 of 10. The floor rows have an original count of 0 or 2, where the share of time
    // does not trigger: 1 of 2 days is 50%, under the 60% for Short-DTE. The price stays at the
    // entry, so no price rule interferes.
    for (const Row& row :
         {Row{shortDTE, 10, "2025-11-23 10:00", "Time stop at 60% time elapsed (6/10 days · Short-DTE)"},
          {scalper, 10, "2025-11-24 10:00", "Time stop at 70% time elapsed (7/10 days · Scalper)"},
          {swing, 9, "2025-11-22 10:00", "Time stop at 44% time elapsed (4/9 days · Swing)"},
          {runner, 10, "2025-11-25 10:00", "Time stop at 80% time elapsed (8/10 days · Runner)"},
          {swing, 0, "2025-11-25 10:00", "Hard time-stop floor (2 DTE · Swing)"},
          {shortDTE, 2, "2025-11-26 10:00", "Hard time-stop floor (1 DTE · Short-DTE)"},
          {scalper, 0, "2025-11-27 10:00", "Hard time-stop floor (0 DTE · Scalper)"},
          {moonshot, 10, "2025-11-29 10:00", "Moonshot hard time-stop (-1 DTE)"}}) {
        // Bought on whatever date the row before left on the clock, sometimes later than this
        // row's due date. That does no harm, because the elapsed time comes from the contract's
        // counts and not from the purchase.
        const PaperPosition position = buy(expiringSoon(row.strategy, row.originalDTE));
        clock.setNow(newYorkTime(row.firstDue).addDays(-1));
        tick(1.00);
        EXPECT_EQ(reasonOf(position), QString()) << row.reason;
        clock.setNow(newYorkTime(row.firstDue));
        tick(1.00);
        EXPECT_EQ(reasonOf(position), QString::fromUtf8(row.reason));
    }
}

TEST_F(ExitEngineTest, ATimeStopFirstSeenLateRoundsItsHalfPercentUp)
{
    // On the 10th at 10:00, 17 whole days are left of 40, hence 23 elapsed.
    const PaperPosition position = buy(expiringSoon(swing, 40));
    clock.setNow(newYorkTime("2025-11-10 10:00"));
    tick(1.00);
    // 23 of 40 days is 57.5 %, which float arithmetic would put a hair below.
    EXPECT_EQ(reasonOf(position), u"Time stop at 58% time elapsed (23/40 days · Swing)"_s);
}

TEST_F(ExitEngineTest, TheFirstTargetSellsHalfAtTheAverageEntry)
{
    const PaperPosition position = buy(spyCall(2, 1.00, swing));
    // The average entry becomes (2 × 1.00 + 3 × 2.00) / 5 = 1.60, which puts the first target at
    // 1.92. So 1.91 does nothing and 2.00 sells, though it is already 25% up; the reason names the
    // target of 20%.
    ASSERT_TRUE(book.topUp(position.contractSymbol, 3, 2.00, {}));
    tick(1.91);
    ASSERT_EQ(book.positions().size(), 1);
    tick(2.00);

    ASSERT_EQ(savedPositions().size(), 2);
    const PaperPosition sold = savedPositions()[0];
    const PaperPosition rest = savedPositions()[1];
    EXPECT_EQ(sold.quantity, 2);
    // Two gain 0.40 each, 80 in all, less an exit fee of 0.12 each. Unlike a Discord trim, this
    // partial exit charges no entry fees to the part sold: the rest carries the whole 5 × 1.12 =
    // 5.60.
    EXPECT_NEAR(*sold.realizedPLDollars(), 79.76, 1e-9);
    EXPECT_EQ(sold.strategy(), swing);
    EXPECT_EQ(sold.closeReason, u"TP1 partial exit (+20%)"_s);
    // The id's text begins with a brace, which mid(1, 8) skips.
    EXPECT_EQ(sold.notes, u"TP1 partial of position "_s + position.id.toString().mid(1, 8).toUpper());
    EXPECT_EQ(rest.quantity, 3);
    EXPECT_DOUBLE_EQ(*rest.entryFees, 5.60);
    EXPECT_EQ(book.autoLog().first().reason, u"TP1 partial exit · 2 of 5 contracts at +20%"_s);
    EXPECT_EQ(book.autoLog().first().positionId, position.id);
    EXPECT_TRUE(notifier.posted.isEmpty());
}

TEST_F(ExitEngineTest, NoUsablePriceAndNoManagementMeanNoExit)
{
    const PaperPosition position = buy(spyCall(1, 1.00, runner));
    // A price of 0 and a price that comes with an error are both ignored while the position is
    // managed, although 0.10 lies far below the stop.
    tick(0);
    book.applyPrices({{position.contractSymbol, {.contractMid = 0.10, .error = u"down"_s}}});
    ASSERT_TRUE(book.setAutoManage(position.id, false));
    tick(5.00);
    tick(0.10);
    EXPECT_EQ(reasonOf(position), QString());
    // The tick of 5.00 left no peak behind. Had it done so, a trail could fire from it once
    // management is switched on again.
    EXPECT_EQ(book.find(position.id)->peakMidSinceOpen, std::nullopt);
}

TEST_F(ExitEngineTest, RealContractsAreSoldBeforeTheCloseOfExpiryDayEvenIfUnmanaged)
{
    signIn();
    book.stopLivePolling();
    PaperBuy order = expiringSoon(runner);
    order.autoManageEnabled = false;
    const PaperPosition paper = buy(order);
    const PaperPosition unmanaged = buyLive(order);
    const PaperPosition moon = buyLive(expiringSoon(moonshot));

    // At 15:44 nothing is due, and at 15:45 the real contracts go, managed or not. The minute that
    // follows gives the sales time to run at the broker. The paper position has the same contract
    // and expiry and must stay.
    clock.setNow(newYorkTime("2025-11-28 15:44"));
    tick(1.00);
    EXPECT_EQ(book.openPositions().size(), 3);
    clock.setNow(newYorkTime("2025-11-28 15:45"));
    tick(1.00);
    clock.advance(1min);

    EXPECT_EQ(reasonOf(unmanaged), u"Live expiry-day close (15:45 ET)"_s);
    EXPECT_EQ(reasonOf(moon), u"Live expiry-day close (15:45 ET)"_s);
    EXPECT_EQ(reasonOf(paper), QString());
    EXPECT_EQ(broker.holding(paper.contractSymbol), 0);
}

TEST_F(ExitEngineTest, OnlyPaperPositionsExpire)
{
    PaperBuy order = expiringSoon(runner);
    order.autoManageEnabled = false;
    const PaperPosition worthless = buy(order);
    const PaperPosition live = buyLive(order);
    // A symbol of its own lets the price below reach this position alone. The other paper position
    // has no price at expiry and is closed at 0, while this one is closed at its 3.00.
    order.contract.symbol = u"SPY   251128C00500000"_s;
    const PaperPosition priced = buy(order);
    const LivePrices prices{{priced.contractSymbol, {.contractMid = 3.00}}};

    clock.setNow(newYorkTime("2025-11-28 23:59"));
    book.applyPrices(prices);
    EXPECT_EQ(book.openPositions().size(), 3);
    clock.setNow(newYorkTime("2025-11-29 00:00"));
    // While trading is paused the book leaves expired positions open, and the next prices after
    // the pause close them.
    gate.setForcedPause(true);
    book.applyPrices(prices);
    EXPECT_EQ(book.openPositions().size(), 3);
    gate.setForcedPause(false);
    book.applyPrices(prices);

    EXPECT_EQ(book.openPositions(), QList{live});
    EXPECT_EQ(reasonOf(worthless), u"Expired"_s);
    EXPECT_EQ(book.find(worthless.id)->exitPrice, 0);
    EXPECT_EQ(book.find(priced.id)->exitPrice, 3.00);
}

} // namespace
} // namespace corvantine
