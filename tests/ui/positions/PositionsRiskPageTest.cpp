#include "ui/positions/PositionsRiskPage.h"

#include "core/Text.h"
#include "rig/DeskRig.h"
#include "support/TradingRig.h"
#include "ui/kit/Kit.h"
#include "widgets/Driver.h"

#include <QDirIterator>
#include <QScrollBar>
#include <QTest>

namespace corvantine {
namespace {

using testing::IsEmpty;

// Several screenshot names tell the two sizes apart by width alone, so the widths must differ.
constexpr QSize smallPage{1103, 740};
constexpr QSize largePage{1503, 990};

/// A signed-in desk whose contracts are all quoted 1.49 to 1.51.
struct PositionsPage : testing::Test, DeskRig {
    // A member goes before the base classes do, so the page is destroyed while the rig that it
    // draws its stores from still stands.
    std::unique_ptr<PositionsRiskPage> page;

    PaperPositions& book() const { return stores().positions; }
    // Needs a record that is still in the book, since the result of the lookup is dereferenced.
    // The tests that delete a record ask `find` itself instead.
    bool isOpen(const PaperPosition& position) const { return book().find(position.id)->isOpen(); }

    /// Lets `after` pass once it is bought.
    PaperPosition buy(qint64 quantity, int strike, bool live = false, Duration after = 5s)
    {
        if (!stores().tasty.isSignedIn())
            signIn();
        PaperBuy order = TradingRig::spyCall(quantity, 1.20);
        // Off at first, so a test that turns auto-manage on can tell its own edit from the
        // starting state.
        order.autoManageEnabled = false;
        order.contract.strike = strike;
        // The symbol holds the strike in thousandths on eight digits: 580 gives 00580000. The
        // zeros are fixed, so only strikes of three digits fit.
        order.contract.symbol = qformat("SPY   251219C00{}000", strike);
        if (live) {
            order.liveAccount = StandInBroker::account;
            // The broker holds as many contracts as the live record claims, so a sale of the whole
            // position is covered there.
            world.broker.setHolding(order.contract.symbol, quantity);
        }
        // The mid is 1.50 and the entry 1.20, so a contract of 100 shares gains 0.30 × 100 =
        // 30.00. The profits that the tests expect follow from this.
        world.broker.setOption(order.contract.symbol, 1.49, 1.51);
        const PaperPosition position = book().fakeBuy(order).position.value();
        // The default wait puts the purchase well in the past before the test acts. Tests about a
        // position that has only just come pass a shorter one.
        clock.advance(after);
        return position;
    }

    Driver open(const char* mode = "Overview", QSize size = largePage)
    {
        // A second call destroys the page of the first, so only the newest `Driver` has a page to
        // act on.
        page = std::make_unique<PositionsRiskPage>(stores());
        Driver ui(*page, size);
        ui.click(mode);
        return ui;
    }

    /// Every order that the broker has got, once all that were on their way have ended.
    QStringList brokerOrders()
    {
        // This moves the clock for the whole desk, so whatever a test measures in shorter times
        // has to be checked before.
        clock.advance(30s);
        // An order without a limit reads as 0.00, so a line with a price also proves that a limit
        // was set.
        QStringList lines;
        for (const auto& order : world.broker.orders())
            lines.append(qformat("{} {} {} {} {:.2f}", order.account, order.isBuy ? "buy" : "sell", order.quantity,
                                 order.symbol, order.limit.value_or(0)));
        return lines;
    }

    // Changes a copy of the records and hands it back as JSON, the way a sync brings it in, so the
    // page gets no edit of its own to react to. The position must be in the book, as the search
    // result is used unchecked. It returns void because ASSERT_TRUE leaves the function with a
    // bare return.
    void editRecord(const PaperPosition& position, const std::function<void(PaperPosition&)>& change) const
    {
        QList<PaperPosition> records = book().positions();
        change(*std::ranges::find(records, position.id, &PaperPosition::id));
        ASSERT_TRUE(book().applySyncedPositions(Json::encode(records)));
    }

    // The exit price of 1 differs from any price that the tests sell at, so it shows which of two
    // closes took effect.
    void closeBehindTheScenes(const PaperPosition& position) const
    {
        editRecord(position, [this](PaperPosition& record) { record.close(1, u"Stop"_s, clock.now()); });
    }
};

TEST_F(PositionsPage, TheSheetSellsAPaperPositionAtTheTypedPriceAndSendsNoOrder)
{
    const PaperPosition position = buy(2, 580);
    const Driver ui = open("Manage rules");
    ui.clickCell("Open positions", 0, "Fake Sell");
    // (1.50 - 1.20) × 2 contracts × 100 = 60.00, and 0.30 / 1.20 = 25%.
    EXPECT_TRUE(ui.shows("+60.00 (+25.0%)"));
    EXPECT_TRUE(ui.shows("This will NOT send a real order"));
    ui.screenshot("positions-sell-paper");

    // Taken while the button is enabled, to prove below that the disabled one also looks
    // different.
    const QImage ready = ui.find("Confirm Fake Sell").grab().toImage();
    // Number parsers commonly accept this text, so the field has to refuse it as a price although
    // it converts.
    ui.type("Exit price per contract", "inf");
    EXPECT_FALSE(ui.find("Confirm Fake Sell").isEnabled());
    EXPECT_NE(ui.find("Confirm Fake Sell").grab().toImage(), ready) << "It looks ready.";
    // The shortcut reaches the sheet even while its button is disabled, and has to give the reason
    // rather than do nothing.
    ui.press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(ui.shows("Enter a valid exit price."));
    ui.click("Use Mid");
    EXPECT_EQ(ui.find<TextField>("Exit price per contract").text(), u"1.50"_s);

    ui.type("Notes (optional)", "theta");
    ui.type("Exit price per contract", "1.75");
    // With the wait over, a sheet that stays open after a plain Return does so because of the key
    // and not because it came too early.
    clock.advance(5s);
    ui.press(Qt::Key_Return);
    EXPECT_TRUE(isOpen(position));
    ui.press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(ui.hasSheet());
    EXPECT_EQ(ui.cellText("Closed trades", 0, "Exit"), u"1.75"_s);
    // The typed note is joined to the reason for the sale and does not replace it.
    EXPECT_EQ(ui.cellText("Closed trades", 0, "Notes"), u"Manual fake sell · theta"_s);
    EXPECT_THAT(brokerOrders(), IsEmpty());
}

TEST_F(PositionsPage, TheSheetSendsALiveSaleOnlyOnceItIsConfirmed)
{
    // One live position, so the row offers a real sale and the sheet has to warn of it. The first
    // button only opens a confirmation.
    buy(3, 580, true);
    const Driver ui = open("Manage rules");
    EXPECT_THAT(ui.cellText("Open positions", 0, "Ticker"), HasText("LIVE"));
    ui.clickCell("Open positions", 0, "Live Sell");
    EXPECT_TRUE(ui.shows("This WILL send a real order"));
    EXPECT_FALSE(ui.shows("Paper trading only"));
    ui.screenshot("positions-sell-live");

    ui.click("Submit live sell");
    EXPECT_TRUE(ui.shows("Sell 3 × SPY Dec 19 580 C in account 5WT00001"));
    ui.screenshot("positions-confirm");
    // Return falls on the harmless choice. The order list below lets 30 s pass, so an order sent
    // by mistake would have arrived by then.
    ui.press(Qt::Key_Return);
    EXPECT_THAT(brokerOrders(), IsEmpty()) << "Return cancels";

    ui.click("Submit live sell");
    ui.click("Sell at market");
    EXPECT_FALSE(ui.hasSheet());
    EXPECT_TRUE(ui.shows("requested. Its result is under Orders."));
    // The limit is the bid of 1.49, not the mid of 1.50 that a paper sale is offered.
    EXPECT_EQ(brokerOrders(), QStringList{u"5WT00001 sell 3 SPY   251219C00580000 1.49"_s});
}

TEST_F(PositionsPage, ARefusedSaleKeepsTheSheetOpenAndSaysWhy)
{
    const PaperPosition position = buy(2, 580);
    const Driver ui = open("Manage rules");
    ui.clickCell("Open positions", 0, "Fake Sell");
    // Set while the sheet is open, so the refusal has to come from the sale itself and not from
    // opening the sheet.
    setViewOnly(true);
    ui.click("Confirm Fake Sell");
    EXPECT_TRUE(ui.shows(TradingGate::viewOnlyText));

    setViewOnly(false);
    closeBehindTheScenes(position);
    ui.click("Confirm Fake Sell");
    EXPECT_TRUE(ui.shows("This position is already closed."));
    EXPECT_TRUE(ui.hasSheet());
    // Still the price of the close behind the sheet, so neither press sold the position again at
    // 1.50.
    EXPECT_EQ(book().find(position.id)->exitPrice, 1);
}

TEST_F(PositionsPage, TheConfirmationSellsThePositionThatItWasOpenedFor)
{
    buy(3, 580, true);
    const Driver ui = open();
    ui.click("Submit live sell");
    // None was picked, so the panel behind the confirmation turns to this newer position. The
    // confirmation has to keep to the 3 contracts at 580 that it named.
    const PaperPosition newer = buy(5, 590, true);
    ui.click("Sell at market");

    EXPECT_TRUE(ui.shows("Sale of 3 × SPY Dec 19 580 C requested. Its result is under Orders."));
    EXPECT_EQ(brokerOrders(), QStringList{u"5WT00001 sell 3 SPY   251219C00580000 1.49"_s});
    EXPECT_TRUE(isOpen(newer));
}

TEST_F(PositionsPage, TheConfirmationSellsNothingOnceItsPositionHasChangedOrClosed)
{
    const PaperPosition older = buy(3, 580, true);
    const PaperPosition position = buy(5, 590, true);
    const Driver ui = open();
    ui.click("Submit live sell");
    // The sheet promised 5 contracts and the record now has 2. Selling either number would differ
    // from what was confirmed or from what is held.
    editRecord(position, [](PaperPosition& record) { record.quantity = 2; });
    ui.click("Sell at market");
    EXPECT_TRUE(ui.shows("nothing was sold"));

    ui.click("Submit live sell");
    closeBehindTheScenes(position);
    ui.click("Sell at market");
    EXPECT_TRUE(ui.shows("This position is already closed."));
    EXPECT_THAT(brokerOrders(), IsEmpty());
    // Once the newer position is closed, the older is the only one left open, and the sale must
    // not fall through to it.
    EXPECT_TRUE(isOpen(older));
}

TEST_F(PositionsPage, ThePanelActsOnTheChosenPosition)
{
    const PaperPosition older = buy(3, 580);
    const PaperPosition newer = buy(1, 590);
    const Driver ui = open();
    ui.pick("Position", "SPY – Dec 19 580 C (Long 3)");
    // The mid of 1.50 × 3 contracts × 100 is 450.00, and the gain is 0.30 × 300 = 90.00.
    EXPECT_TRUE(ui.shows("≈ $450.00"));
    EXPECT_TRUE(ui.shows("P&L +$90.00"));
    ui.click("Close paper position");
    EXPECT_FALSE(isOpen(older));
    // The realized result is 3.72 below the 90.00 shown while the position was open.
    EXPECT_TRUE(ui.shows("Closed SPY at 1.50 · +$86.28"));
    EXPECT_EQ(ui.texts().count(u"+$86.28"_s), 1) << "the realized tile";

    const PaperPosition newest = buy(1, 600);
    // The newest position is in row 0, so row 1 is `newer`. Choosing it by its row has to move the
    // panel away from the one it would otherwise follow.
    ui.clickCell("Positions", 1, "Ticker");
    ui.click("Auto-manage");
    ui.pick("Strategy", "Moonshot");
    ui.click("Auto-manage this position");
    EXPECT_TRUE(ui.shows("+1000%"));
    EXPECT_EQ(book().find(newer.id)->strategy(), ManageStrategy::moonshot);
    EXPECT_TRUE(book().find(newer.id)->isAutoManaged());
    EXPECT_FALSE(book().find(newest.id)->isAutoManaged());
    EXPECT_TRUE(ui.shows("Closed SPY at 1.50 · +$86.28")) << "an edit leaves the result of the close";
    ui.screenshot("positions-auto-manage");

    // The filter empties the table, but the count in the heading still covers both open positions.
    ui.click("Puts (0)");
    EXPECT_TRUE(ui.shows("No open positions."));
    EXPECT_TRUE(ui.shows("Positions (2)"));
}

TEST_F(PositionsPage, ANewPositionThatTheActionsFollowIsNotClosedByAPressAimedAtTheOneShown)
{
    const PaperPosition shown = buy(1, 580);
    const Driver ui = open();
    ui.pointAt(ui.find("Close paper position"));
    // With none picked, the panel follows the newest position, bought while the pointer rests on the button.
    const PaperPosition newest = buy(1, 590);
    ASSERT_TRUE(ui.shows("SPY – Dec 19 590 C (Long 1)"));
    // The purchase was 5 s ago, so time alone does not make the press good: the pointer has been
    // still since before the panel turned.
    ui.clickHere();
    EXPECT_TRUE(isOpen(shown));
    EXPECT_TRUE(isOpen(newest));
    EXPECT_TRUE(ui.shows(PressGuard::refusalText()));

    ui.nudge();
    ui.clickHere();
    EXPECT_TRUE(isOpen(shown));
    EXPECT_FALSE(isOpen(newest));
}

// Goes through the ways to start a sale, paper and live, in both modes. With the purchase at 0 ms,
// the pointer arrives at 150 ms and presses at 300 ms and 1300 ms. Both presses are refused, and
// only a move of the pointer lets the third through.
TEST_F(PositionsPage, APositionBoughtJustBeforeThePointerCameIsNotSoldUntilThePointerMovesAgain)
{
    struct Case {
        const char* mode;
        bool live;
        std::function<void(const Driver&)> aim;
        /// What the sheet that the sale opens says, given the strike.
        const char* sheet;
    };
    const QList<Case> cases{
        {"Overview", false, [](const Driver& ui) { ui.pointAt(ui.find("Close paper position")); }, ""},
        {"Overview", true, [](const Driver& ui) { ui.pointAt(ui.find("Submit live sell")); },
         "Sell 3 × SPY Dec 19 {} C"},
        {"Manage rules", false, [](const Driver& ui) { ui.pointAtCell("Open positions", 0, "Fake Sell"); },
         "SPY   251219C00{}000"},
        {"Manage rules", true, [](const Driver& ui) { ui.pointAtCell("Open positions", 0, "Live Sell"); },
         "SPY   251219C00{}000"}};
    int strike = 600;
    for (const Case& each : cases) {
        SCOPED_TRACE(qformat("{} {}", each.mode, each.live ? "live" : "paper"));
        buy(1, strike += 10);
        const Driver ui = open(each.mode);
        // Rests the pointer away from the sale control, so that it has yet to travel there when
        // the purchase comes.
        ui.pointAt(ui.find(each.mode));
        clock.advance(PressGuard::moment);

        // An automatic buy takes the place of the position shown as the pointer heads for its sale, where the pointer
        // comes to rest 0.15 s later.
        const PaperPosition bought = buy(3, strike += 10, each.live, 0s);
        // A paper sale in the overview closes at once, while the other three cases open a sheet
        // first. Either one counts as a press that got through.
        const auto sold = [&] { return !isOpen(bought) || ui.hasSheet(); };
        clock.advance(150ms);
        each.aim(ui);
        for (const Duration wait : {150ms, 1000ms}) {
            clock.advance(wait);
            ui.clickHere();
            EXPECT_FALSE(sold()) << wait.count();
            EXPECT_TRUE(ui.shows(PressGuard::refusalText())) << wait.count();
        }
        ui.nudge();
        ui.clickHere();
        EXPECT_TRUE(sold());
        // `strike` still holds the strike of `bought`, so the sheet must name the new position and
        // not the one it displaced.
        if (ui.hasSheet())
            EXPECT_TRUE(ui.shows(QString::fromUtf8(each.sheet).replace(u"{}"_s, QString::number(strike))));
        page.reset();
    }
    // The sheets were opened but never confirmed, so the live cases send nothing either.
    EXPECT_THAT(brokerOrders(), IsEmpty());
}

// Runs in both window sizes, with the hand trembling either by moves alone or by clicks. Shifts of
// up to 3 points keep the refusal, and 6 points lift it.
TEST_F(PositionsPage, TheManageRulesTableTakesAPressOnceThePointerMovedBeyondItsTremor)
{
    int strike = 600;
    buy(1, strike);
    for (const QSize size : {smallPage, largePage}) {
        for (const bool pressing : {false, true}) {
            SCOPED_TRACE(qformat("{} {}", size.width(), pressing));
            const Driver ui = open("Manage rules", size);
            ui.pointAtCell("Open positions", 0, "Fake Sell");
            // The hand comes to rest as a hand does, slowing down, its last steps within the tremor, from the side that
            // it goes back to.
            QWindow& window = *page->windowHandle();
            // Tremor and final move are both given relative to this point, where the pointer was
            // when the new row came in under it.
            const QPoint rest = ui.pointer();
            for (const int across : {-12, -4, -2, 0})
                QTest::mouseMove(&window, rest + QPoint(across, 0));
            clock.advance(PressGuard::moment);
            buy(1, strike += 10, false, 0s);
            ui.clickHere();
            ASSERT_TRUE(ui.shows(PressGuard::refusalText()));
            if (!pressing)
                ui.screenshot(qformat("positions-refused-manage-{}", size.width()));

            // The hand trembles by 1 to 3 points, pressing or not, and then moves 6 points in one go or in two.
            clock.advance(2s);
            for (const QPoint& tremble : {QPoint(1, 0), QPoint(3, 0), QPoint(0, -2), QPoint(-2, 1), QPoint(0, 0)}) {
                if (pressing)
                    QTest::mouseClick(&window, Qt::LeftButton, {}, rest + tremble);
                else
                    QTest::mouseMove(&window, rest + tremble);
                Driver::settle();
            }
            // Back at the resting point after the trembling, a press still opens nothing: the
            // small shifts do not add up to a move.
            ui.clickHere();
            EXPECT_FALSE(ui.hasSheet());
            // In two goes, each step is 3 points, no more than the tremor. Only their distance
            // from the resting point, 6, lifts the refusal, so measuring from the previous event
            // would fail here.
            for (const QPoint& step : pressing ? QList<QPoint>{{-3, 0}, {-6, 0}} : QList<QPoint>{{-6, 0}})
                QTest::mouseMove(&window, rest + step);
            Driver::settle();
            EXPECT_FALSE(ui.shows(PressGuard::refusalText()));
            QTest::mouseClick(&window, Qt::LeftButton, {}, rest + QPoint(-6, 0));
            EXPECT_TRUE(ui.shows(qformat("SPY   251219C00{}000", strike))) << "the sale's sheet";
            page.reset();
        }
    }
}

TEST_F(PositionsPage, ThePositionThatTheTraderPicksJustAfterAnotherCameIsClosedAtOnce)
{
    // The trader picks the position shown before the newest came, or the newest itself, which is shown already.
    for (const bool newestPicked : {false, true}) {
        SCOPED_TRACE(newestPicked);
        // The first pass leaves its 590 open, so the second uses 600 and 610 to keep the texts in
        // the list unique.
        const int strike = newestPicked ? 600 : 580;
        const PaperPosition older = buy(1, strike);
        const Driver ui = open();
        ui.pointAt(ui.find("Position Actions"));
        const PaperPosition newest = buy(1, strike + 10, false, 150ms);
        const QString newestText = qformat("SPY – Dec 19 {} C (Long 1)", strike + 10);
        ASSERT_TRUE(ui.shows(newestText));
        // Picking is a choice of its own, so the press that follows shortly after the purchase is
        // meant for the position named, even if the pick changed nothing on screen.
        ui.pick("Position", newestPicked ? newestText : qformat("SPY – Dec 19 {} C (Long 1)", strike));
        clock.advance(150ms);
        ui.click("Close paper position");
        EXPECT_FALSE(ui.shows(PressGuard::refusalText()));
        EXPECT_EQ(isOpen(older), newestPicked);
        EXPECT_EQ(isOpen(newest), !newestPicked);
        page.reset();
    }
}

TEST_F(PositionsPage, SpaceLetGoAfterTheActionsTurnedToANewPositionChangesNothing)
{
    const PaperPosition shown = buy(1, 580);
    const Driver ui = open();
    ui.click("Auto-manage");
    auto& flip = ui.find<Switch>("Auto-manage this position");
    clock.advance(PressGuard::moment);
    // Focus arrives as if by the keyboard, since the test then works the switch with keys alone.
    flip.setFocus(Qt::TabFocusReason);

    // A switch acts when Space is let go, so the new position can slip in between the two halves
    // of one press.
    QTest::keyPress(page->windowHandle(), Qt::Key_Space);
    clock.advance(100ms);
    const PaperPosition newest = buy(1, 590, false, 150ms);
    ASSERT_TRUE(ui.shows("SPY – Dec 19 590 C (Long 1)"));
    QTest::keyRelease(page->windowHandle(), Qt::Key_Space);
    Driver::settle();
    EXPECT_FALSE(book().find(shown.id)->isAutoManaged());
    EXPECT_FALSE(book().find(newest.id)->isAutoManaged());
    EXPECT_TRUE(ui.shows(PressGuard::refusalText()));

    // Waiting does not lift the refusal for keys either. Moving the focus away and back does, as
    // moving the pointer does for the mouse.
    clock.advance(PressGuard::moment);
    ui.press(Qt::Key_Space);
    EXPECT_FALSE(book().find(newest.id)->isAutoManaged()) << "the refusal holds";
    ui.press(Qt::Key_Backtab);
    ui.press(Qt::Key_Tab);
    ASSERT_TRUE(flip.hasFocus());
    ui.press(Qt::Key_Space);
    EXPECT_TRUE(book().find(newest.id)->isAutoManaged());
    EXPECT_FALSE(book().find(shown.id)->isAutoManaged());
}

TEST_F(PositionsPage, ADoubleClickClosesOnePosition)
{
    buy(1, 580);
    buy(1, 590);
    const Driver ui = open();
    QWidget& button = ui.find("Close paper position");
    ui.click(button);
    // Qt reports the second press of a double click as this event and not as another press, so it
    // is built by hand and sent to the same button. By then the panel has turned to the remaining
    // position, which must stay open.
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                       Qt::LeftButton, {});
    QCoreApplication::sendEvent(&button, &second);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(book().openPositions().size(), 1);
}

TEST_F(PositionsPage, TheTableChangesAStrategyThroughATick)
{
    buy(1, 580);
    const Driver ui = open("Manage rules");
    ui.clickCell("Open positions", 0, "SHORT");
    // The clock runs on while the list of strategies is open, and the list has to survive that for
    // the pick below to find it.
    clock.advance(5s);
    ui.pick("Runner");
    // Twice the entry price of 1.20.
    EXPECT_EQ(ui.cellText("Open positions", 0, "TP2"), u"2.40"_s);
    ui.clickCell("Open positions", 0, "Auto-manage");
    EXPECT_TRUE(ui.shows("OPEN POSITIONS (1 auto-managed)"));
}

TEST_F(PositionsPage, AViewOnlyDeviceRefusesEveryEditAndSaysSo)
{
    buy(1, 580);
    setViewOnly(true);
    // Compared at the end with the whole book, so an edit that slipped through anywhere would
    // show.
    const QList<PaperPosition> before = book().positions();
    const Driver ui = open();
    ui.click("Auto-manage");
    ui.click("Auto-manage this position");
    EXPECT_TRUE(ui.shows(TradingGate::viewOnlyText));
    EXPECT_FALSE(ui.find<Switch>("Auto-manage this position").isChecked());
    ui.pick("Strategy", "Swing");
    // The picker has to fall back to the strategy on record and not keep showing the refused
    // choice.
    EXPECT_EQ(ui.find<Picker<ManageStrategy>>("Strategy").value(), ManageStrategy::shortDTE);
    setViewOnly(false);
    // Two flips, on and off, leave the record as it was, which the comparison at the end relies
    // on.
    for (int flip = 0; flip < 2; ++flip)
        ui.click("Auto-manage this position");
    EXPECT_FALSE(ui.shows(TradingGate::viewOnlyText)) << "an edit that succeeds clears the refusal";
    setViewOnly(true);

    ui.click("Manage rules");
    for (const char* control : {"Auto-manage", "Delete"}) {
        EXPECT_FALSE(ui.shows(TradingGate::viewOnlyText));
        ui.clickCell("Open positions", 0, control);
        EXPECT_TRUE(ui.shows(TradingGate::viewOnlyText)) << control;
        ui.click("Dismiss");
        // The banner's going moved the rows.
        clock.advance(PressGuard::moment);
    }
    EXPECT_EQ(book().positions(), before);
}

TEST_F(PositionsPage, DeletingAsksFirstOnlyForAnOpenLivePosition)
{
    // Row 0 holds the newest, so the paper position at 590 is deleted first, then the live ones at
    // 580 and 570.
    const PaperPosition soldMeanwhile = buy(1, 570, true);
    buy(1, 580, true);
    buy(1, 590);
    const Driver ui = open("Manage rules");
    ui.clickCell("Open positions", 0, "Delete");
    // The next row moved under the pointer, and a second click at once would delete it unseen.
    ui.clickCell("Open positions", 0, "Delete");
    EXPECT_EQ(book().positions().size(), 2);
    clock.advance(PressGuard::moment);
    ui.clickCell("Open positions", 0, "Delete");
    EXPECT_EQ(book().positions().size(), 2) << "nor later, until the pointer has moved";
    ui.nudge();
    ui.clickCell("Open positions", 0, "Delete");
    EXPECT_TRUE(ui.shows("stays open in Tastytrade account 5WT00001"));
    EXPECT_EQ(book().positions().size(), 2);
    ui.click("Delete record");

    clock.advance(PressGuard::moment);
    ui.nudge();
    ui.clickCell("Open positions", 0, "Delete");
    // The sheet was for an open position, so its button must not delete the record once that is
    // closed. The record moves to the closed trades, where deleting asks nothing.
    closeBehindTheScenes(soldMeanwhile);
    ui.click("Delete record");
    EXPECT_TRUE(ui.shows("This position is already closed."));
    clock.advance(PressGuard::moment);
    ui.clickCell("Closed trades", 0, "Delete");
    EXPECT_THAT(book().positions(), IsEmpty());
    EXPECT_THAT(brokerOrders(), IsEmpty());
}

TEST_F(PositionsPage, DeletingALiveRecordThatChangedUnderTheSheetAsksAgainWithWhatItIsNow)
{
    const PaperPosition position = buy(5, 580, true);
    const Driver ui = open("Manage rules");
    ui.clickCell("Open positions", 0, "Delete");
    EXPECT_TRUE(ui.shows("The broker position (5 × SPY Dec 19 580 C)"));
    // Another device trims it while the trader reads.
    editRecord(position, [](PaperPosition& record) { record.quantity = 3; });
    // The sheet described 5 contracts. Since the record now has 3, the press deletes nothing and
    // the sheet returns with the new number.
    ui.click("Delete record");
    ASSERT_TRUE(book().find(position.id));
    EXPECT_TRUE(ui.shows("The broker position (3 × SPY Dec 19 580 C)"));
    EXPECT_TRUE(ui.shows("This changed while it was open. Check it, then confirm again."));
    for (const QSize size : {smallPage, largePage}) {
        page->resize(size);
        EXPECT_THAT(ui.layoutFaults(), IsEmpty());
        ui.screenshot(size == smallPage ? "positions-delete-changed-small" : "positions-delete-changed");
    }
    ui.press(Qt::Key_Return);
    EXPECT_TRUE(book().find(position.id)) << "Return cancels the sheet asked again too";

    ui.nudge();
    ui.clickCell("Open positions", 0, "Delete");
    // The account alone changes this time, and that too has to be asked about again.
    editRecord(position, [](PaperPosition& record) { record.liveAccount = u"5WT00002"_s; });
    // A double click asks again, and its second click, on the sheet asked again, deletes nothing.
    ui.doubleClick("Delete record");
    EXPECT_TRUE(ui.shows("stays open in Tastytrade account 5WT00002"));
    EXPECT_TRUE(ui.shows(PressGuard::refusalText()));
    ASSERT_TRUE(book().find(position.id));
    clock.advance(PressGuard::moment);
    ui.nudge();
    // The guard has been satisfied just before, so the refusal that follows can only come from the
    // view-only state.
    setViewOnly(true);
    ui.click("Delete record");
    EXPECT_TRUE(ui.shows(TradingGate::viewOnlyText));
    ASSERT_TRUE(book().find(position.id));
    setViewOnly(false);
    ui.click("Dismiss");
    clock.advance(PressGuard::moment);

    ui.nudge();
    ui.clickCell("Open positions", 0, "Delete");
    // Nothing changed since this sheet opened, so one press is enough.
    ui.click("Delete record");
    EXPECT_FALSE(book().find(position.id));
    EXPECT_FALSE(ui.hasSheet());
    EXPECT_THAT(brokerOrders(), IsEmpty());
}

TEST_F(PositionsPage, ARecordThatIsNoLongerLiveUnderTheSheetIsNotDeletedUnasked)
{
    const PaperPosition position = buy(5, 580, true);
    const Driver ui = open("Manage rules");
    ui.clickCell("Open positions", 0, "Delete");
    // Without an account the record is a paper one, which the table would delete without asking.
    // The sheet still talks of a live position, so its button must not go ahead on that basis.
    editRecord(position, [](PaperPosition& record) { record.liveAccount.reset(); });
    ui.click("Delete record");
    EXPECT_TRUE(book().find(position.id));
    EXPECT_TRUE(ui.shows(nothingToConfirmText));
    EXPECT_TRUE(ui.shows("Delete a LIVE position?"));
    for (const QSize size : {smallPage, largePage}) {
        page->resize(size);
        EXPECT_THAT(ui.layoutFaults(), IsEmpty());
        ui.screenshot(size == smallPage ? "positions-delete-refused-small" : "positions-delete-refused");
    }
    clock.advance(PressGuard::moment);
    ui.nudge();
    ui.click("OK");
    EXPECT_FALSE(ui.hasSheet());
    EXPECT_TRUE(book().find(position.id));
}

TEST_F(PositionsPage, PricesThatStopComingNoLongerShowAsLive)
{
    buy(1, 580);
    const Driver ui = open("Manage rules");
    EXPECT_TRUE(ui.shows("LIVE"));

    // Price requests fail from here until the script is cleared, while the sign-in stays valid.
    // That gives STALE, and the sign-out further down gives PAUSED.
    world.broker.script(
        {.target = u"market-data"_s, .times = StandInServer::always, .reply = StandInServer::Reply{.status = 500}});
    ui.click("Refresh");
    clock.advance(1s);
    EXPECT_TRUE(ui.shows("STALE"));
    ui.screenshot("positions-stale");
    world.broker.clearScript();
    clock.advance(5s);
    EXPECT_FALSE(ui.shows("Prices are"));

    // The book says nothing of this.
    stores().tasty.signOut();
    // Signing out changes no record, so the page has to notice it by itself as time passes.
    clock.advance(1s);
    EXPECT_TRUE(ui.shows("PAUSED"));
    ui.click("Overview");
    EXPECT_TRUE(ui.shows("Tastytrade is not connected"));
    EXPECT_TRUE(ui.shows("Marks paused"));
}

TEST_F(PositionsPage, TodaysResultEndsAtMidnight)
{
    ASSERT_TRUE(book().fakeSell(buy(3, 580).id, 1.5, {}, PaperPositions::manualSellReason));
    const Driver ui = open();
    // With one closed trade and nothing open, the amount stands in two places. After midnight in
    // New York, one of them no longer counts it.
    EXPECT_EQ(ui.texts().count(u"+$86.28"_s), 2);
    clock.setNow(newYorkTime("2025-11-18 00:00"));
    // Setting the clock only changes the hour, and the page gets the time to notice the new day
    // from this step.
    clock.advance(5s);
    EXPECT_EQ(ui.texts().count(u"+$86.28"_s), 1);
}

TEST_F(PositionsPage, FitsBothWindowSizesAndWritesNothing)
{
    // A rewritten file shows by its time, and a new or removed one by its path.
    const auto files = [this] {
        QMap<QString, QDateTime> stamps;
        for (QDirIterator walk(home.path(), QDir::Files, QDirIterator::Subdirectories); walk.hasNext();) {
            const QFileInfo file = walk.nextFileInfo();
            stamps.insert(file.filePath(), file.lastModified());
        }
        return stamps;
    };
    for (const char* state : {"empty", "full"}) {
        // Taken anew for each state, after the book was filled, so only writes by the page itself
        // can make a difference.
        const auto before = files();
        for (const QSize size : {smallPage, largePage}) {
            const QString name = qformat("positions-{}-{}", state, size.width());
            const Driver ui = open("Overview", size);
            EXPECT_THAT(ui.layoutFaults(), IsEmpty()) << name.toStdString();
            ui.screenshot(name);
            auto* scroll = page->findChild<ScrollPane*>();
            // A maximum of 0 means that there is nothing to scroll sideways, so the content fits
            // the width.
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            ui.screenshot(name + u"-end"_s);
            const int scrolled = scroll->verticalScrollBar()->value();
            // Applies the prices already held. Such an update must not throw the reader back to
            // the top.
            book().applyPrices(book().livePrices());
            Driver::settle();
            EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);

            page->resize(size == smallPage ? largePage : smallPage);
            EXPECT_THAT(ui.layoutFaults(), IsEmpty()) << name.toStdString() << " resized";
            page->resize(size);

            ui.click("Manage rules");
            EXPECT_THAT(ui.layoutFaults(), IsEmpty()) << name.toStdString();
            EXPECT_EQ(ui.find<TableView>("Open positions").horizontalScrollBar()->maximum(), 0);
            ui.screenshot(name + u"-manage"_s);
        }
        EXPECT_EQ(files(), before);
        page.reset();
        if (book().positions().isEmpty()) {
            fill();
            // The sentence is repeated to make the notice far longer than usual, so the layout has
            // to cope with it in both sizes.
            stores().account.haltAutoBuy(u"Three automatic buys in a row have lost money. "_s.repeated(5));
            buy(3, 580, true);
        }
    }
}

} // namespace

} // namespace corvantine
