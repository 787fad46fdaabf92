/*
 * Checks how the paper book acts on exit messages read from Discord: which open positions a
 * message takes, how many contracts go, and what is booked, logged and announced. The usual path
 * is a copied buy, then a price, then handleDiscordExit, whose return value counts the positions
 * it acted on. The steps of a test share the rig's book, clock, broker and notifier, so each one
 * starts from what the step before it left open.
 */
#include "support/TradingRig.h"

namespace corvantine {
namespace {

struct DiscordExitTest : testing::Test, TradingRig {
    using enum ParsedExit::Action;

    /// As the monitor buys: the alerts manage it, not the engine.
    static PaperBuy copied(qint64 quantity, ManageStrategy strategy = ManageStrategy::runner)
    {
        PaperBuy order = spyCall(quantity, 1.00, strategy);
        // With management on, a runner's own target of +40% would sell at a tick of 2.00 before
        // the alert arrives.
        order.autoManageEnabled = false;
        return order;
    }

    // The lower-case ticker has to match positions held as SPY. Without a direction the alert
    // speaks of calls and puts alike.
    static ParsedExit alert(ParsedExit::Action action, std::optional<SignalDirection> direction = {})
    {
        return {.ticker = u"spy"_s, .direction = direction, .action = action, .sourceText = u"taking some off"_s};
    }

    // With nothing open, value(0) gives a default position whose quantity reads as 0. The last of
    // the real trims relies on it.
    qint64 held() const { return book.openPositions().value(0).quantity; }
};

TEST_F(DiscordExitTest, APaperTrimTakesTheCostOffTheTable)
{
    buy(copied(4));
    tick(2.00);
    EXPECT_EQ(book.handleDiscordExit(alert(trim, SignalDirection::call), false, u"1"_s), 1);

    const PaperPosition sold = savedPositions()[0];
    const PaperPosition rest = savedPositions()[1];
    // Four cost 400 plus 4 × 1.12 in fees, 404.48. A sale at 2.00 brings 199.88 after its fee of
    // 0.12, so two fall short and three go. Their profit is 300 − 3 × 1.24 = 296.28, and the
    // contract left keeps just its own 1.12 of entry fees.
    EXPECT_EQ(sold.quantity, 3);
    EXPECT_EQ(sold.closeReason, u"Discord TRIM — recover entry cost · keep runners"_s);
    EXPECT_NEAR(*sold.realizedPLDollars(), 296.28, 1e-9);
    EXPECT_EQ(rest.discordPartialRealizedPL, sold.realizedPLDollars());
    EXPECT_NEAR(*rest.entryFees, 1.12, 1e-9);
    EXPECT_EQ(book.autoLog()[0].action, u"DISCORD TRIM"_s);
    EXPECT_EQ(book.autoLog()[0].reason, u"Discord recover entry cost · keep runners · 3/4 · src: taking some off"_s);
    EXPECT_EQ(book.lastAutoAction(), u"SPY Discord TRIM — 1 position(s)"_s);
    EXPECT_EQ(notifier.posted,
              (QList<Notifier::Notification>{
                  {u"✂️ DISCORD TRIM · SPY CALL"_s,
                   u"Acted on 1 open position · Paper trim recovered entry cost\nSource: taking some off"_s}}));
}

TEST_F(DiscordExitTest, TheCostIsRecoveredOnlyOnceEvenByAnOlderRecord)
{
    buy(copied(10));
    tick(4.00);
    EXPECT_EQ(book.handleDiscordExit(alert(leaveRunners), false), 1);
    EXPECT_EQ(held(), 7);
    EXPECT_EQ(book.handleDiscordExit(alert(trim), false), 0);

    QList<PaperPosition> older = book.positions();
    // Index 1 is the part still held. Without its booked profit, the rest of the saved data must
    // still show that the cost was recovered.
    older[1].discordPartialRealizedPL.reset();
    setPositions(older);
    EXPECT_EQ(book.handleDiscordExit(alert(trim), false), 0);
}

TEST_F(DiscordExitTest, APaperTrimNeedsAFreshWinningPrice)
{
    const PaperPosition position = buy(copied(4));
    const QDateTime now = clock.now();
    // At 1.34 three sales bring 401.64, less than the 404.48 paid, and selling the fourth would
    // leave no runner. At 1.35 three bring 404.64. A price 21 s old is refused, one of 20 s still
    // counts.
    for (const LivePriceSnapshot& snapshot : {LivePriceSnapshot{.refreshedAt = now},
                                              {.contractMid = 0.90, .refreshedAt = now},
                                              {.contractMid = 1.34, .refreshedAt = now},
                                              {.contractMid = 0.001, .refreshedAt = now},
                                              {.contractMid = 2.00, .refreshedAt = now.addSecs(-21)},
                                              {.contractMid = 2.00, .refreshedAt = now, .error = u"down"_s}}) {
        book.applyPrices({{position.contractSymbol, snapshot}});
        EXPECT_EQ(book.handleDiscordExit(alert(trim), false), 0) << snapshot.contractMid.value_or(0);
    }
    EXPECT_TRUE(notifier.posted.isEmpty());

    book.applyPrices({{position.contractSymbol, {.contractMid = 1.35, .refreshedAt = now.addSecs(-20)}}});
    EXPECT_EQ(book.handleDiscordExit(alert(trim), false), 1);
}

TEST_F(DiscordExitTest, RealContractsAreTrimmedByAFixedShareOnceForEachMessage)
{
    signIn();
    book.stopLivePolling();
    const PaperPosition position = buyLive(copied(9, ManageStrategy::moonshot));
    tick(0.90);
    struct Step {
        ParsedExit::Action action;
        const char16_t* messageId;
        qint64 left;
    };
    // Half is rounded down, but at least one goes: 9 leaves 5, 2 leaves 1, 1 leaves 0. The repeat
    // of message 1 changes nothing. No profit is needed here, as the price is 0.90 against an
    // entry of 1.00.
    for (const Step& step :
         {Step{trim, u"1", 5}, {trim, u"1", 5}, {leaveRunners, u"2", 2}, {trim, u"3", 1}, {trim, u"4", 0}}) {
        book.handleDiscordExit(alert(step.action), false, QString::fromUtf16(step.messageId));
        clock.advance(1min);
        EXPECT_EQ(held(), step.left);
        EXPECT_EQ(broker.holding(position.contractSymbol), step.left);
    }
    EXPECT_EQ(book.find(position.id)->closeReason, u"Discord exit · ✂️ trim ½ · taking some off"_s);
}

TEST_F(DiscordExitTest, ACloseTakesOnlyWhatItSpeaksOfAndNeedsNoPrice)
{
    const PaperPosition first = buy(copied(2));
    buy(copied(1));
    buy(copied(1, ManageStrategy::moonshot));
    PaperBuy other = copied(1);
    other.contract.optionType = SignalDirection::put;
    buy(other);
    other = copied(1);
    other.ticker = u"SPYG"_s;
    buy(other);
    const QDateTime posted = clock.now();
    clock.advance(1s);
    buy(copied(1));

    // The two runner calls go. The moonshot, the put, SPYG and the call bought after the message
    // stay. The second message names no direction and passes true, so it takes the three SPY
    // positions left, the moonshot included.
    EXPECT_EQ(book.handleDiscordExit(alert(stop, SignalDirection::call), false, u"1"_s, posted), 2);
    EXPECT_EQ(book.openPositions().size(), 4);
    EXPECT_EQ(book.find(first.id)->exitPrice, 1.00);
    EXPECT_EQ(book.find(first.id)->closeReason, u"Missed Discord exit · 🛑 stopped out · taking some off"_s);
    EXPECT_THAT(notifier.posted.last().body, HasText("Acted on 2 open positions · stopped out"));
    EXPECT_EQ(book.handleDiscordExit(alert(close), true), 3);
}

TEST_F(DiscordExitTest, AMissedExitTakesWhatTheAlerterHeldWhenHePostedIt)
{
    const QDateTime posted = clock.now();
    clock.advance(5s);
    const auto copiedAt = [this](QDateTime alertPostedAt) {
        PaperBuy order = copied(1);
        order.alertPostedAt = std::move(alertPostedAt);
        return buy(order);
    };
    // Read or filled after the exit was posted: the alert that it copies came before, or after.
    const PaperPosition before = copiedAt(posted.addSecs(-1));
    const PaperPosition after = copiedAt(posted.addSecs(1));
    // Without an alert time the purchase time decides, and that lies 5 s after the exit.
    const PaperPosition unmarked = buy(copied(1));

    EXPECT_EQ(book.handleDiscordExit(alert(close), false, u"1"_s, posted), 1);
    EXPECT_FALSE(book.find(before.id)->isOpen());
    EXPECT_TRUE(book.find(after.id)->isOpen());
    EXPECT_TRUE(book.find(unmarked.id)->isOpen());
    EXPECT_THAT(savedPositions(), testing::Contains(testing::Field(&PaperPosition::alertPostedAt, posted.addSecs(1))));
}

} // namespace
} // namespace corvantine
