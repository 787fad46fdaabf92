/*
 * Sends text commands to the handler and checks the title and body that come back. The handler
 * reads the same book and account that the rig trades with, so a test buys, sells or moves the
 * price and then asks. The halt commands are also checked in the saved account, and the cloud
 * snapshot is built from the same data.
 */
#include "discord/DiscordCommandHandler.h"

#include "support/TradingRig.h"

namespace corvantine {
namespace {

using testing::AllOf;
using testing::Not;

struct DiscordCommandHandlerTest : testing::Test, TradingRig {
    DiscordCommandHandler handler{clock, book, account};

    // value() throws when the handler gives no reply, so text that should go unanswered has to be
    // passed to the handler directly.
    QString ask(const char* text)
    {
        const DiscordEmbed reply = handler.handle(QString::fromUtf8(text)).value();
        return reply.title + u'\n' + reply.body;
    }

    PaperPosition buyTicker(const QString& ticker)
    {
        PaperBuy order = spyCall(2, 1.00);
        order.ticker = ticker;
        return buy(order);
    }
};

TEST_F(DiscordCommandHandlerTest, StatusGivesThePLAndWhyEachPositionIsHeld)
{
    EXPECT_THAT(ask("status"), HasText("No open positions."));
    signIn();
    const QUuid id = buy(spyCall(2, 1.00)).id;
    EXPECT_THAT(ask("status"), AllOf(HasText("no price"), HasText("not being checked")));

    tick(1.10);
    // The gain is 2 × 100 × $0.10 = $20 less $2.48, so $17.52, which is 8.8% of the $200 paid.
    EXPECT_EQ(ask(" STATUS\n"), u"Status · 1 open · +$17.52\n**SPY 12/19/2025 $580.00 CALL ×2**\n"
                                "Entry $1.00 · mid $1.10 · P/L +$17.52 (+8.8%)\n"
                                "Held: waiting for TP1 at $1.25 or the stop at $0.80 (Short-DTE)"_s);
    // 1.30 is past TP1 at 1.25, so the next target is named.
    tick(1.30);
    EXPECT_THAT(ask("status"), HasText("TP2 at $1.60"));
    ASSERT_TRUE(book.setStrategy(id, ManageStrategy::runner));
    // 20% under 1.50 gives the stop at 1.20.
    tick(1.50);
    EXPECT_THAT(ask("status"), HasText("trailing stop at $1.20"));

    book.stopLivePolling();
    EXPECT_THAT(ask("status"), AllOf(HasText("$1.50 (stale)"), HasText("not being checked")));
    ASSERT_TRUE(book.setAutoManage(id, false));
    EXPECT_THAT(ask("status"), HasText("auto-manage is off"));
}

TEST_F(DiscordCommandHandlerTest, ALongStatusCountsWhatDidNotFit)
{
    setPositions(QList<PaperPosition>(100, spyCall(1, 1.00).toPosition(clock.now())));
    const QString body = handler.handle(u"status"_s).value().body;
    EXPECT_LE(body.size(), DiscordEmbed::longestBody);
    // Each listed position has one "Held: ", so the rest of the 100 is what the last line must
    // count.
    EXPECT_TRUE(body.endsWith(u"…and %1 more"_s.arg(100 - body.count(u"Held: "))));
}

TEST_F(DiscordCommandHandlerTest, TellsTickersFromCommands)
{
    buyTicker(u"PL"_s);
    buyTicker(u"TSLA"_s);
    EXPECT_THAT(ask("tsla"), AllOf(HasText("**TSLA"), HasText("Thesis: Breakout"), Not(HasText("**PL"))));
    // PL is both a ticker and a command: the dollar sign asks for the ticker, the bare word runs
    // the command.
    EXPECT_THAT(ask("$PL"), HasText("**PL 12/19/2025"));
    EXPECT_THAT(ask("PL"), HasText("Paper account"));
    EXPECT_THAT(ask("brk.b"), HasText("No open position in BRK.B."));
    EXPECT_THAT(ask("help"), AllOf(HasText("`recent`"), Not(HasText("Unknown"))));
    // A command word inside a sentence must not run: the halt stays off.
    EXPECT_THAT(ask("do not pause"), HasText("Unknown command"));
    EXPECT_FALSE(account.values().autoBuyHalted);
    EXPECT_FALSE(handler.handle(u" \n"_s));
}

TEST_F(DiscordCommandHandlerTest, RecentGoesByTheTimeOfTheSale)
{
    QList<QUuid> ids;
    for (const QChar letter : u"ABCDEF"_s)
        ids.prepend(buyTicker(QString(3, letter)).id);
    for (const QUuid& id : ids) {
        clock.advance(1min);
        ASSERT_TRUE(book.fakeSell(id, 0.90, {}, PaperPositions::manualSellReason));
    }
    EXPECT_THAT(ask("recent"), AllOf(HasText("Recent trades\n**AAA"), HasText("EEE"), Not(HasText("FFF")),
                                     HasText("$1.00 → $0.90 · P/L -$22.48 (-11.2%)")));
    // Six losses of $22.48 make $134.88, taken from $10,000.
    EXPECT_THAT(ask("pl"), AllOf(HasText("Equity: $9,865.12"), HasText("Closed: 6 (0W / 6L)")));
}

TEST_F(DiscordCommandHandlerTest, PauseAndResumeTouchOnlyTheHalt)
{
    ask("pause");
    EXPECT_TRUE(PaperAccount(storage, clock).values().autoBuyHalted);
    EXPECT_THAT(ask("resume"), HasText("switched off at the desk"));
    // Resuming leaves only the time of the change; auto-buy itself stays off.
    EXPECT_EQ(PaperAccount(storage, clock).values(), PaperAccount::Values{.autoBuyHaltChangedAt = clock.now()});

    account.haltAutoBuy(u"3 losses"_s);
    // A pause on top of a halt keeps the first reason.
    ask("pause");
    EXPECT_EQ(account.values().autoBuyHaltReason, u"3 losses"_s);
}

TEST_F(DiscordCommandHandlerTest, TheCloudSnapshotHoldsTheFiguresButNoAccountNumber)
{
    buyLive(spyCall(2, 1.00));
    tick(1.10);
    const QJsonObject snapshot = handler.cloudSnapshot(u"Live"_s, u"READY"_s, true, u"handover"_s);
    EXPECT_EQ(snapshot[u"mode"].toString(), u"Live"_s);
    EXPECT_EQ(snapshot[u"monitor"].toString(), u"READY"_s);
    EXPECT_EQ(snapshot[u"syncStatus"].toString(), u"handover"_s);
    EXPECT_TRUE(snapshot[u"active"].toBool());
    EXPECT_NEAR(snapshot[u"account"][u"equity"].toDouble(), 10017.52, 1e-6);
    EXPECT_TRUE(snapshot[u"positions"][0][u"live"].toBool());
    EXPECT_FALSE(QString::fromUtf8(Json::serialize(snapshot)).contains(StandInBroker::account));
}

} // namespace
} // namespace corvantine
