/*
 * Drives the position book through buys, sales, size-ups, edits and price ticks, then compares
 * what it holds in memory with what left it: files, Discord posts, notifications and broker
 * orders. Files are written within the call, while posts and orders wait until the manual clock
 * settles or advances, so a test has to let it run before reading them. A second book on the same
 * storage shows whether a change was really saved.
 */
#include "core/Text.h"
#include "standins/TradeHistory.h"
#include "support/TradingRig.h"

namespace corvantine {
namespace {

struct PaperPositionsTest : testing::Test, TradingRig {
    using Embeds = QList<StandInDiscord::Embed>;

    const QString manual = PaperPositions::manualSellReason;

    // A new book on the same storage knows only what was saved, so comparing it with the live one
    // proves the round trip.
    QList<PaperPosition> afterRestart() { return PaperPositions(clock, storage, gate, api, session).positions(); }
    // Posts are queued, so they are settled before they are read. Both Discord channels must have
    // carried the same embeds, whichever test asks.
    Embeds posts()
    {
        ManualClock::settle();
        EXPECT_EQ(discord.directMessages(), discord.webhookPosts());
        return discord.webhookPosts();
    }
};

TEST_F(PaperPositionsTest, ABuyIsStoredInTheFormThatOtherDevicesRead)
{
    account.set(&PaperAccount::Values::defaultManageStrategy, ManageStrategy::swing);
    // A quantity below one is raised to one, and the missing strategy is taken from the account's
    // default.
    PaperBuy order = spyCall(-3, 1.25);
    order.strategy.reset();
    const PaperPosition position = buy(order);

    const QByteArray expected =
        R"([{"id":")" + uuidText(position.id).toUtf8() + R"(","createdAt":"2025-11-17T15:00:00Z",
        "ticker":"SPY","contractSymbol":"SPY   251219C00580000","expiration":"2025-12-19","strike":580,
        "optionType":"CALL","quantity":1,"entryPrice":1.25,"thesis":"Breakout","stopPlan":"","takeProfitPlan":"",
        "score":85,"status":"Open","autoManageEnabled":true,"tp1Hit":false,"autoBought":false,
        "manageStrategyRaw":"Swing","originalDTE":31,"originalQuantity":1,"ladderRungsHit":[],"adds":[],
        "entryFees":1.12}])";
    // Comparing parsed objects ignores spacing and key order but still catches a missing or an
    // extra key, so unset optional fields have to be left out of the file.
    EXPECT_EQ(Json::parse(readFile(PaperPositions::fileName))[0].toObject(), Json::parse(expected)[0].toObject());
    EXPECT_EQ(modeOf(storage.path(PaperPositions::fileName)), 0600U);
    EXPECT_EQ(afterRestart(), QList{position});
}

TEST_F(PaperPositionsTest, AnAutomaticTradeIsLoggedNotifiedAndPosted)
{
    enableDiscord();
    PaperBuy order = spyCall(2, 1.50);
    order.autoBought = true;
    order.thesis = QString(300, u'x');
    const PaperPosition position = buy(order);
    posts();
    ASSERT_TRUE(book.fakeSell(position.id, 1.00, {}, u"Expired"_s));

    // Selling two at 1.00 loses 100 dollars plus 2.48 in fees, shown as -102, and 102.48 / 300
    // makes -34.2%. The thesis of 300 characters is cut to 180.
    EXPECT_EQ(posts(),
              (Embeds{{u"🤖 AUTO BUY · SPY"_s,
                       u"12/19/2025 $580.00 CALL ×2 @ $1.50 mid\nPaper cost: $300.00\nThesis: "_s + QString(180, u'x'),
                       0x2ECC71},
                      {u"🤖 AUTO SELL · SPY · -34.2%"_s,
                       u"2025-12-19 $580.00 CALL ×2\nExpired\nExit $1.00 · P/L -102 (-34.2%)"_s, 0xE74C3C}}));
    EXPECT_EQ(notifier.posted, (QList<Notifier::Notification>{
                                   {u"Auto Paper Buy · SPY"_s, u"12/19/2025 $580.00 CALL ×2 @ $1.50 mid"_s},
                                   {u"Auto-managed sell · SPY"_s, u"Expired — exit $1.00, P/L -102 (-34.2%)"_s}}));
    ASSERT_EQ(book.autoLog().size(), 2);
    EXPECT_EQ(book.autoLog()[0].action, u"AUTO SELL"_s);
    EXPECT_EQ(book.autoLog()[1].action, u"AUTO BUY"_s);
    EXPECT_EQ(PaperPositions(clock, storage, gate, api, session).autoLog(), book.autoLog());
}

TEST_F(PaperPositionsTest, AManualTradeIsPostedWithoutANotification)
{
    enableDiscord();
    const PaperPosition position = buy(spyCall(2, 1.50));
    posts();
    EXPECT_EQ(book.fakeSell(position.id, 2.00, u"Enough"_s, manual).position->notes, u"Enough"_s);

    EXPECT_EQ(
        posts(),
        (Embeds{{u"🟢 MANUAL BUY · SPY"_s, u"12/19/2025 $580.00 CALL ×2 @ $1.50 mid\nPaper cost: $300.00"_s, 0x2ECC71},
                {u"🔴 MANUAL SELL · SPY · +32.5%"_s,
                 u"2025-12-19 $580.00 CALL ×2\nManual fake sell\nExit $2.00 · P/L +98 (+32.5%)"_s, 0xE67E22}}));
    EXPECT_TRUE(notifier.posted.isEmpty());
    ASSERT_EQ(book.autoLog().size(), 1);
    EXPECT_EQ(book.autoLog()[0].action, u"MANUAL SELL"_s);
    EXPECT_TRUE(broker.requests().isEmpty());
}

TEST_F(PaperPositionsTest, ARefusalSaysWhyAndChangesNothing)
{
    const PaperPosition sold = buy(spyCall(1, 1.00));
    ASSERT_TRUE(book.fakeSell(sold.id, 2.00, {}, manual));
    const PaperPosition open = buy(spyCall(1, 1.00));
    const auto before = book.positions();

    EXPECT_THAT(book.fakeSell(sold.id, 3.00, {}, manual).error, HasText("already closed"));
    EXPECT_THAT(book.fakeSell(QUuid::createUuid(), 3.00, {}, manual).error, HasText("no longer"));
    EXPECT_THAT(book.remove(QUuid::createUuid()).error(), HasText("no longer"));
    EXPECT_FALSE(book.topUp(open.contractSymbol, 0, 1.00, {}));
    // NaN fails every comparison and infinity passes a plain check for negative prices, so both
    // are tried beside the negative one.
    for (const double price : {qQNaN(), qInf(), -0.01}) {
        EXPECT_FALSE(book.fakeBuy(spyCall(1, price)));
        EXPECT_FALSE(book.fakeSell(open.id, price, {}, manual));
        EXPECT_FALSE(book.topUp(open.contractSymbol, 1, price, {}));
        tick(price);
    }

    gate.setForcedPause(true);
    for (const QString& error :
         {book.fakeSell(open.id, 2.00, {}, manual).error, book.topUp(open.contractSymbol, 1, 1.00, {}).error,
          book.remove(open.id).error(), book.setAutoManage(open.id, false).error(),
          book.setStrategy(open.id, ManageStrategy::swing).error()})
        EXPECT_EQ(error, TradingGate::viewOnlyText);
    EXPECT_EQ(book.handleDiscordExit({.ticker = u"SPY"_s}, true), 0);
    // Down 90% from the entry of 1.00, the position still stays open, because automatic exits are
    // trades too and wait for the gate.
    tick(0.10);

    EXPECT_EQ(book.positions(), before);
    EXPECT_EQ(book.autoLog().size(), 1);
}

TEST_F(PaperPositionsTest, EditsAndDeletesReachTheFile)
{
    // Closed records take indices 0 to 2 and open ones 3 to 5. Record 4 gets thresholds of its
    // own, which setStrategy must clear: overrides win over a preset, so a leftover would keep
    // part of the runner preset from taking effect.
    auto records = TradeHistory::closed(3, clock.now()) + TradeHistory::open(3, clock.now());
    records[4].stopLossPct = -0.30;
    records[4].trailingStopEnabled = false;
    records[4].timeStopDTE = 5;
    setPositions(records);

    EXPECT_TRUE(book.setAutoManage(records[5].id, false));
    EXPECT_TRUE(book.remove(records[1].id));
    EXPECT_TRUE(book.setStrategy(records[4].id, ManageStrategy::runner));
    EXPECT_TRUE(book.remove(records[3].id));

    EXPECT_EQ(afterRestart(), book.positions());
    EXPECT_EQ(book.closedPositions(), (QList{records[0], records[2]}));
    ASSERT_EQ(book.autoManagedOpen().size(), 1);
    EXPECT_EQ(book.autoManagedOpen()[0].thresholds(), presetOf(ManageStrategy::runner));
    EXPECT_TRUE(book.autoLog().isEmpty());
}

TEST_F(PaperPositionsTest, ASizeUpPaysItsOwnFeeAndNeverJoinsRealContracts)
{
    const PaperPosition live = buyLive(spyCall(1, 1.00));
    EXPECT_FALSE(book.topUp(live.contractSymbol, 3, 1.10, u"Louder"_s));

    buy(spyCall(2, 1.00));
    buyLive(spyCall(1, 1.00));
    // The paper position sits between two real ones of the same contract and is the one that must
    // grow. Five contracts at 1.12 pay 5.60, and (2 × 1.00 + 3 × 1.10) / 5 = 1.06.
    const PaperPosition grown = book.topUp(live.contractSymbol, 3, 1.10, u"Louder"_s).position.value();
    EXPECT_EQ(grown.quantity, 5);
    EXPECT_DOUBLE_EQ(*grown.entryFees, 5.60);
    EXPECT_DOUBLE_EQ(grown.weightedAvgEntry(), 1.06);
    EXPECT_EQ(savedPositions()[1], grown);
    EXPECT_EQ(book.autoLog().first().action, u"SIZE UP"_s);
}

TEST_F(PaperPositionsTest, SellingRealContractsSendsOneOrderForEachSaleAtTheBid)
{
    signIn();
    book.stopLivePolling();
    const PaperPosition position = buyLive(spyCall(5, 1.00));
    // A gain of 30% sells a partial of two at once, and the manual sale then takes the other
    // three.
    tick(1.30);
    ASSERT_TRUE(book.fakeSell(position.id, 1.30, {}, manual));
    EXPECT_FALSE(book.fakeSell(position.id, 1.30, {}, manual));
    // The sale is final in the book and the file before its order goes out. The repeated call
    // above is refused and so adds no third order.
    EXPECT_TRUE(broker.orders().isEmpty());
    EXPECT_FALSE(savedPositions().last().isOpen());
    clock.advance(1min);

    const auto orders = broker.orders();
    ASSERT_EQ(orders.size(), 2);
    EXPECT_EQ(orders[0].quantity, 2);
    EXPECT_EQ(orders[1].quantity, 3);
    EXPECT_EQ(orders[1].limit, 1.29);
    EXPECT_EQ(broker.holding(position.contractSymbol), 0);
}

TEST_F(PaperPositionsTest, WithoutAnExecutorTheTraderIsToldToSellByHand)
{
    book.link({.notifications = &notifications});
    ASSERT_TRUE(book.fakeSell(buyLive(spyCall(2, 1.00)).id, 1.10, {}, manual));
    EXPECT_EQ(notifier.posted, (QList<Notifier::Notification>{
                                   {u"LIVE SELL NOT SENT · SPY"_s,
                                    u"Executor not wired — close 2 × SPY   251219C00580000 in Tastytrade."_s, true}}));
}

TEST_F(PaperPositionsTest, AFailingSaveAlertsOnceAndIsMadeUpFor)
{
    const PaperPosition position = buy(spyCall(1, 1.00, ManageStrategy::runner));
    blockWrites(PaperPositions::fileName);
    // Each higher mid raises the peak and calls for a save that fails, as does the sale, yet one
    // alert covers them all.
    for (const double mid : {1.05, 1.10, 1.15})
        tick(mid);
    ASSERT_TRUE(book.fakeSell(position.id, 1.15, {}, manual));
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_TRUE(notifier.posted[0].critical);
    EXPECT_TRUE(savedPositions()[0].isOpen());

    allowWrites(PaperPositions::fileName);
    // The position is closed and the price unchanged, but the tick still writes what could not be
    // saved. That success also rearms the alert, so the next failure is reported again.
    tick(1.15);
    EXPECT_EQ(savedPositions(), book.positions());

    blockWrites(PaperPositions::fileName);
    buy(spyCall(1, 1.00));
    EXPECT_EQ(notifier.posted.size(), 2);
}

TEST_F(PaperPositionsTest, AnUnreadableBookIsNeitherAppliedNorOverwritten)
{
    buy(spyCall(1, 1.00));
    const QByteArray spoiled = readFile(PaperPositions::fileName).replace("Open", "open");
    EXPECT_FALSE(book.applySyncedPositions(spoiled));
    EXPECT_EQ(book.positions().size(), 1);

    writeFile(PaperPositions::fileName, spoiled);
    EXPECT_TRUE(afterRestart().isEmpty());
    // The bytes are set aside under a new name before the empty book can save over them.
    EXPECT_EQ(readFile(PaperPositions::fileName + u".unreadable-1"_s), spoiled);
}

TEST_F(PaperPositionsTest, ReadingRecordByRecordTakesJustWhatTheStrictCodecTakes)
{
    auto records = TradeHistory::open(2, clock.now());
    // Quotes, brackets and a closing backslash inside a text look like the end of a record to a
    // splitter that doesn't track strings and escapes.
    records[0].thesis = uR"(a "},{" ] \)"_s;
    records[0].addContracts(1, 1.00, u"[,"_s, clock.now());
    records[0].addContracts(1, 1.00, {}, clock.now());
    const QByteArray file = Json::encode(records);
    EXPECT_EQ(PositionLedger::decode(" " + file + "\n"), records);
    EXPECT_EQ(PositionLedger::decode("[ ]"), QList<PaperPosition>());

    // Drops each byte in turn, then replaces it by each of five characters of JSON syntax, on a
    // fresh copy every time. Both decoders must agree on the outcome, whether it is the same
    // records or a refusal.
    for (qsizetype at = 0; at < file.size(); ++at) {
        for (const char* put : {"", ",", "\"", "\\", "]", "{"}) {
            const QByteArray damaged = QByteArray(file).replace(at, 1, put);
            ASSERT_EQ(PositionLedger::decode(damaged), Json::tryDecode<QList<PaperPosition>>(damaged))
                << damaged.constData();
        }
    }
}

TEST_F(PaperPositionsTest, SyncedFilesAreNotSavedBackAndTheLogIsCutByItsNextEntry)
{
    const auto open = TradeHistory::open(1, clock.now());
    setPositions(open);
    ASSERT_TRUE(book.applySyncedLog(Json::encode(QList<AutoTradeLogEntry>(800, {.timestamp = clock.now()}))));
    tick(open[0].entryPrice);
    EXPECT_EQ(book.autoLog().size(), 800);
    // Neither file has been written: taking over synced data, or a tick that changes nothing in
    // it, is no reason to save.
    EXPECT_EQ(storage.read(PaperPositions::fileName), std::nullopt);
    EXPECT_EQ(storage.read(PaperPositions::logFileName), std::nullopt);

    ASSERT_TRUE(book.fakeSell(open[0].id, open[0].entryPrice, {}, manual));
    // The new entry goes in front and the log is cut from the far end, so 801 entries become 500
    // with the sale first.
    EXPECT_EQ(book.autoLog().size(), 500);
    EXPECT_EQ(book.autoLog().first().positionId, open[0].id);
    book.clearLog();
    EXPECT_EQ(readFile(PaperPositions::logFileName), "[]");
}

} // namespace
} // namespace corvantine
