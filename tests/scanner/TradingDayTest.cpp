/*
 * Plays one simulated trading day from before the open to the close, with the scanner, the exits,
 * the halt and the Discord posts all at work. Each call of trade() waits for a buy and then pushes
 * its underlying until the position is sold. One win comes first, then three losses that halt
 * further buys. At the end, new stores on the same storage must show the same state.
 */
#include "scanner/ScannerRig.h"

namespace corvantine {
namespace {

struct TradingDayTest : testing::Test, ScannerRig {
    /// Waits for the scanner's next buy, then moves its underlying with or against it until it is sold.
    PaperPosition trade(double favour)
    {
        // A function that returns a value cannot use ASSERT, so after a failed wait it goes on
        // with an empty position.
        EXPECT_TRUE(clock.advanceUntil([this] { return !book.openPositions().isEmpty(); }, 2h)) << engine.status();
        const PaperPosition bought = book.openPositions().value(0);
        // A put gains when its underlying falls, so the sign is turned round for it.
        market.push(bought.ticker, bought.optionType == SignalDirection::call ? favour : -favour);
        EXPECT_TRUE(clock.advanceUntil([this] { return book.openPositions().isEmpty(); }, 1min));
        return book.find(bought.id).value();
    }

    qsizetype postsTitled(const char16_t* part) const
    {
        return std::ranges::count_if(discord.webhookPosts(),
                                     [part](const auto& post) { return post.title.contains(QStringView(part)); });
    }
};

TEST_F(TradingDayTest, FromTheOpenThroughAHaltToARestart)
{
    enableDiscord();
    // A whole day of polls would otherwise pile up in the broker's list of requests.
    broker.setKeepsRequests(false);
    // A dozen tickers take the day through every step that the whole list does, at a fraction of the cost of each
    // poll and scan.
    settings.set(&ScannerSettings::Values::watchlist, ScannerSettings::defaultWatchlist().mid(0, 12));
    account.set(&PaperAccount::Values::startingBalance, 500'000);
    account.set(&PaperAccount::Values::autoPaperBuyEnabled, true);
    clock.setNow(newYorkTime("2025-11-18 09:00"));
    // Turns come every 600 s from 09:00, so one falls exactly on the open at 09:30. The last to
    // scan is at 15:50, and the one at 16:00 finds the market closed.
    engine.startAutoScan(600);
    clock.advanceTo(newYorkTime("2025-11-18 09:29:59"));
    EXPECT_FALSE(engine.lastResult());

    const PaperPosition winner = trade(0.10);
    EXPECT_EQ(winner.createdAt, newYorkTime("2025-11-18 09:30"));
    EXPECT_GT(winner.realizedPLDollars(), 0);
    for (int loss = 1; loss <= 3; ++loss) {
        // Asked before each loss, which shows that two losses do not halt yet.
        EXPECT_FALSE(account.values().autoBuyHalted);
        EXPECT_LT(trade(-0.03).realizedPLDollars(), 0);
    }
    EXPECT_TRUE(account.values().autoBuyHalted);

    clock.advanceTo(newYorkTime("2025-11-18 16:00"));
    EXPECT_TRUE(book.openPositions().isEmpty());
    EXPECT_EQ(engine.lastResult()->timestamp, newYorkTime("2025-11-18 15:50"));
    EXPECT_THAT(engine.status(), HasText("Auto-scan paused · AFTER-HOURS"));
    EXPECT_EQ(postsTitled(u"AUTO BUY"), 4);
    EXPECT_EQ(discord.webhookPosts().size(), 9) << "four buys, four sales and the halt";

    const PaperPositions restartedBook(clock, storage, gate, api, session);
    EXPECT_EQ(restartedBook.positions(), book.positions());
    EXPECT_EQ(restartedBook.autoLog(), book.autoLog());
    EXPECT_EQ(PaperAccount(storage, clock).values(), account.values());
    EXPECT_EQ(SignalScannerEngine(clock, storage, gate, session, settings).lastResult(), engine.lastResult());
}

} // namespace
} // namespace corvantine
