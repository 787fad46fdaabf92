/*
 * Checks the paper account: the breakers that halt automatic buying, the statistics, and how
 * settings are saved, loaded and synced. Closed trades with chosen results are placed in the book,
 * and a sale then makes the breakers judge them. Settings are mostly read back through a second
 * account built on the same storage, so those checks cover what reached the file and not just what
 * is in memory.
 */
#include "support/TradingRig.h"

namespace corvantine {
namespace {

struct PaperAccountTest : testing::Test, TradingRig {
    using Values = PaperAccount::Values;

    /// A closed record whose result is exactly `dollars`.
    static PaperPosition result(double dollars, const char* exitedAt, bool autoBought = false)
    {
        // With no price difference to count, the entry fee alone makes the result: a fee of 500 is
        // a loss of $500, and a negative fee is a gain.
        return {.id = QUuid::createUuid(),
                .createdAt = newYorkTime(exitedAt),
                .status = PaperPosition::Status::closed,
                .exitPrice = 0,
                .exitedAt = newYorkTime(exitedAt),
                .autoBought = autoBought,
                .entryFees = -dollars};
    }

    /// Runs the breakers over `history` by a manual sale that makes exactly nothing.
    std::optional<QString> haltAfter(QList<PaperPosition> history)
    {
        // Clears a halt left by an earlier call, which would otherwise be read back as this one's
        // result.
        account.resumeAutoBuy();
        // This open record is what gets sold. It is not marked as auto-bought, so although it
        // exits last it neither extends nor breaks a losing run.
        history.prepend({.id = QUuid::createUuid(), .createdAt = clock.now()});
        setPositions(history);
        EXPECT_TRUE(book.fakeSell(history[0].id, 0, {}, PaperPositions::manualSellReason));
        // A halt made by a breaker always carries a reason, and without a halt none may remain.
        EXPECT_EQ(afterRestart().autoBuyHalted, afterRestart().autoBuyHaltReason.has_value());
        return afterRestart().autoBuyHaltReason;
    }

    Values afterRestart() { return PaperAccount(storage, clock).values(); }
};

TEST_F(PaperAccountTest, TheLatestAutomaticTradesByExitTimeMakeALosingRun)
{
    const auto loss = [](const char* time) { return result(-1, time, true); };
    const QList twoLosses{loss("2025-11-12 10:00"), loss("2025-11-14 10:00")};
    const QString run = u"3 consecutive auto-bought losses"_s;

    // The loss on the 13th was not bought automatically, so the run stays at two.
    EXPECT_EQ(haltAfter(twoLosses + QList{result(-1, "2025-11-13 10:00")}), std::nullopt);
    const QList threeLosses = twoLosses + QList{loss("2025-11-11 10:00")};
    // A result of zero is no loss. By exit time it falls between the losses of the 14th and the
    // 12th and breaks the run, though it stands last in the list.
    EXPECT_EQ(haltAfter(threeLosses + QList{result(0, "2025-11-13 10:00", true)}), std::nullopt);
    // The gain is listed first but is older than all three losses, so it does not break the run.
    EXPECT_EQ(haltAfter(QList{result(50, "2025-11-10 10:00", true)} + threeLosses), run);
    EXPECT_EQ(haltAfter(QList{result(50, "2025-11-13 10:00")} + threeLosses), run);

    // Made exactly $0.00: (0.57 − 0.55) × 100 − 1.88 − 0.12, which float arithmetic puts a hair below.
    PaperPosition evenTrade = loss("2025-11-15 10:00");
    evenTrade.quantity = 1;
    evenTrade.entryPrice = 0.55;
    evenTrade.exitPrice = 0.57;
    evenTrade.entryFees = 1.88;
    EXPECT_EQ(haltAfter(QList{evenTrade} + threeLosses), std::nullopt);

    // A limit of 0 acts as 1: an empty history does not halt, and the first loss is enough. The
    // text says 1 although two losses stand in a row.
    account.set(&Values::maxConsecutiveAutoBuyLosses, 0);
    EXPECT_EQ(haltAfter({}), std::nullopt);
    EXPECT_EQ(haltAfter(twoLosses), u"1 consecutive auto-bought losses"_s);
}

TEST_F(PaperAccountTest, TheDailyCapCountsTheLocalDay)
{
    // The cap is 5% of 10,000. A loss of exactly 500 is still allowed; one cent more halts.
    // Midnight already belongs to the new day.
    EXPECT_EQ(haltAfter({result(-500, "2025-11-17 09:45")}), std::nullopt);
    EXPECT_EQ(haltAfter({result(-400, "2025-11-17 09:45"), result(-100.01, "2025-11-17 00:00")}),
              u"Today's realized P/L -500.01 exceeded daily cap -500.00 (5.0% of start)"_s);
    EXPECT_EQ(haltAfter({result(-900, "2025-11-16 23:59")}), std::nullopt);
    // 23:59 in New York is 05:59 on the 17th in Berlin, so the same loss now counts as today's.
    clock.setLocalZone(QTimeZone("Europe/Berlin"));
    EXPECT_NE(haltAfter({result(-900, "2025-11-16 23:59")}), std::nullopt);
}

TEST_F(PaperAccountTest, ABreakerSoundsOnceHoweverManyStopsFollow)
{
    enableDiscord();
    // With both trade messages off, whatever is posted comes from the breaker, which these
    // switches must not silence.
    webhook.set(&DiscordWebhook::Values::notifyTrades, false);
    notifications.set(&Notifications::Values::notifyAutoSell, false);
    for (int count = 0; count < 3; ++count)
        buy(spyCall(10, 2.00));
    // Each position loses 10 × $1.00 × 100 = $1,000, so the first stop alone passes the $500 cap
    // and the other two find buying halted already.
    tick(1.00);
    ManualClock::settle();

    EXPECT_TRUE(book.openPositions().isEmpty());
    EXPECT_EQ(std::ranges::count(book.autoLog(), u"HALT"_s, &AutoTradeLogEntry::action), 1);
    EXPECT_EQ(notifier.posted,
              (QList<Notifier::Notification>{
                  {u"⛔️ Circuit breaker tripped"_s,
                   u"Daily drawdown cap hit (5% of starting balance). Auto Paper Buy halted."_s, true}}));
    ASSERT_EQ(discord.webhookPosts().size(), 1);
    EXPECT_EQ(discord.webhookPosts()[0].title, u"⛔️ Daily drawdown cap hit"_s);
    EXPECT_EQ(discord.webhookPosts()[0].color, 0xC0392B);
}

TEST_F(PaperAccountTest, StatisticsFollowTheOrderOfExits)
{
    EXPECT_EQ(account.computeStats(book), (PaperAccount::Stats{.startingBalance = 10000, .currentEquity = 10000}));

    PaperPosition undated = result(-100, "2025-11-10 10:00");
    undated.exitedAt.reset();
    setPositions({result(-500, "2025-11-13 10:00"), result(-200, "2025-11-17 09:40"), result(300, "2025-11-12 10:00"),
                  result(100, "2025-11-14 10:00"), result(0, "2025-11-14 11:00"), undated});
    buy(spyCall(2, 1.50));
    // The new position adds nothing to the day until a price has arrived, not even its fees.
    EXPECT_EQ(book.dayPL(), -200);
    tick(1.75);

    const auto stats = account.computeStats(book);
    // The open position gains 2 × 0.25 × 100 = 50 less 2.48 in fees, so equity is 10,000 − 400 +
    // 47.52. The trade that made zero is neither won nor lost but still counts among the six
    // closed.
    EXPECT_EQ(stats.realizedPL, -400);
    EXPECT_NEAR(stats.currentEquity, 9647.52, 1e-9);
    EXPECT_NEAR(stats.totalPLPct, -0.035248, 1e-9);
    EXPECT_EQ(std::tuple(stats.openCount, stats.closedCount, stats.winningClosed, stats.losingClosed),
              std::tuple(1, 6, 2, 3));
    EXPECT_DOUBLE_EQ(stats.winRate, 2.0 / 6);
    EXPECT_EQ(std::tuple(stats.avgWin, stats.biggestWin, stats.avgLoss, stats.biggestLoss),
              std::tuple(200, 300, -800.0 / 3, -500));
    // By exit time the total falls 600 from its peak, through −500, +100, 0 and −200. List order
    // would give −700, and so would placing the undated loss last.
    EXPECT_EQ(stats.maxDrawdown, -600);
    EXPECT_NEAR(book.dayPL(), -152.48, 1e-9);
    EXPECT_EQ(book.openCostTotal(), 300);
    // Cash bears the cost of 300 and the entry fees of 2.24; the remaining 0.24 of the 2.48 is
    // counted only in the open result.
    EXPECT_NEAR(book.availableCash(10000), 9297.76, 1e-9);

    // A zero balance is accepted, so the percentage must not divide by it.
    account.set(&Values::startingBalance, 0);
    EXPECT_EQ(account.computeStats(book).totalPLPct, 0);
}

TEST_F(PaperAccountTest, OnlyTheBalanceIsRequiredOfTheFile)
{
    // A strategy name that cannot be used falls back to the default without spoiling the balance
    // beside it.
    writeFile(PaperAccount::fileName, R"({"startingBalance":25000,"defaultManageStrategyRaw":"swing"})");
    EXPECT_EQ(afterRestart(), Values{.startingBalance = 25000});
    // Without a balance the whole file is refused, including the risk value it does hold.
    writeFile(PaperAccount::fileName, R"({"riskPerTradePct":0.5})");
    EXPECT_EQ(afterRestart(), Values());

    EXPECT_FALSE(account.set(&Values::startingBalance, qInf()));
    account.set(&Values::defaultManageStrategy, ManageStrategy::shortDTE);
    // Halt reason and change times are left out while unset. Comparing parsed objects ignores key
    // order and spacing.
    EXPECT_EQ(Json::parse(readFile(PaperAccount::fileName)).toObject(),
              Json::parse(R"({"startingBalance":10000,"autoPaperBuyEnabled":false,"autoManageAutoBuys":true,
                  "riskPerTradePct":0.01,"maxPortfolioRiskPct":0.08,"autoBuyHalted":false,
                  "maxConsecutiveAutoBuyLosses":3,"maxDailyDrawdownPct":0.05,"allowSingleContractMinimum":false,
                  "defaultManageStrategyRaw":"Short-DTE"})")
                  .toObject());
}

TEST_F(PaperAccountTest, ASyncedFileKeepsWhatItLacksButTheHaltReason)
{
    account.set(&Values::defaultManageStrategy, ManageStrategy::runner);
    account.haltAutoBuy(u"Bad day"_s);
    EXPECT_FALSE(account.applySynced("{}"));
    // The halt and the runner strategy survive because the file gives no usable value for them.
    // The reason is dropped, so after a sync a halt can stand without one.
    EXPECT_TRUE(account.applySynced(R"({"startingBalance":500,"defaultManageStrategyRaw":"Lotto"})"));
    EXPECT_EQ(afterRestart(),
              (Values{.startingBalance = 500, .autoBuyHalted = true, .defaultManageStrategy = ManageStrategy::runner}));
}

/// What tells the latest choice of automatic buying, here or on another device, from a synced copy that was changed
/// before it.
TEST_F(PaperAccountTest, EachSwitchThatStopsBuyingKeepsWhenItWasLastSet)
{
    const auto times = [this] {
        return std::pair(afterRestart().autoPaperBuyChangedAt, afterRestart().autoBuyHaltChangedAt);
    };
    EXPECT_EQ(times(), std::pair(std::optional<QDateTime>(), std::optional<QDateTime>()));
    const QDateTime on = clock.now();
    account.set(&Values::autoPaperBuyEnabled, true);
    // Time has to move on here, or a repeated setting that wrongly renewed its time would go
    // unnoticed.
    clock.advance(1min);
    account.set(&Values::autoPaperBuyEnabled, true);
    account.set(&Values::riskPerTradePct, 0.02);
    // Resuming buying that was not halted is no choice.
    account.resumeAutoBuy();
    EXPECT_EQ(times(), std::pair(std::optional(on), std::optional<QDateTime>()));
    const QDateTime halted = clock.now();
    account.haltAutoBuy(u"Bad day"_s);
    EXPECT_EQ(times(), std::pair(std::optional(on), std::optional(halted)));
    clock.advance(1min);
    account.resumeAutoBuy();
    account.set(&Values::autoPaperBuyEnabled, false);
    EXPECT_EQ(times(), std::pair(std::optional(clock.now()), std::optional(clock.now())));

    EXPECT_TRUE(account.applySynced(
        R"({"startingBalance":500,"autoBuyHalted":true,"autoBuyHaltChangedAt":"2025-11-17T15:30:00Z"})"));
    EXPECT_EQ(afterRestart().autoBuyHaltChangedAt, Dates::parseIso(u"2025-11-17T15:30:00Z"));
    // A change time the synced file lacks is cleared, not kept from this device.
    EXPECT_EQ(afterRestart().autoPaperBuyChangedAt, std::nullopt);
}

} // namespace
} // namespace corvantine
