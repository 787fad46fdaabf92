/*
 * Runs the overview page on the stores of a DeskRig, whose world supplies the alerts, quotes and
 * broker and whose clock the tests advance. Alerts and generated ideas meet in the feed, the order
 * ticket shows one of them, and a press there goes on to the monitor or the generator and ends as
 * a position or a broker order. Many tests turn on what the trader aimed at: a press is refused
 * when another signal has slipped under the pointer or keyboard, but not when the trader's own
 * press changed the ticket. Hence the order of arrivals, clock steps and pointer moves must be
 * kept.
 */
#include "ui/overview/OverviewPage.h"

#include "desk/DeskMarketData.h"
#include "desk/FeedSignal.h"
#include "discord/DiscordMonitor.h"
#include "rig/DeskRig.h"
#include "scanner/GenerateSignalStore.h"
#include "trading/LiveOrderExecutor.h"
#include "ui/kit/Kit.h"
#include "ui/overview/OrderTicketPanel.h"
#include "widgets/Driver.h"

#include <QScrollBar>
#include <QTest>

namespace corvantine {
namespace {

// The page refers to the rig's stores. As a member it is destroyed before the DeskRig base, so the
// stores outlive it.
struct Overview : testing::Test, DeskRig {
    // The page that the overview last asked to go to; empty until it asks.
    std::optional<DeskPage> wentTo;
    std::unique_ptr<OverviewPage> page;

    // Builds a new page and waits for its price bars. The new page is made before the old one is
    // destroyed, so the two exist together for an instant; a test that minds this calls
    // page.reset() first. The returned driver refers to this page and must not be used after the
    // next open() or reset.
    Driver open()
    {
        page = std::make_unique<OverviewPage>(stores(), [this](DeskPage target) { wentTo = target; });
        Driver ui(*page, {1503, 990});
        awaitBars();
        return ui;
    }

    /// A busy desk whose feed is three pending alerts (PLTR, AMD, NVDA) and then three generated signals.
    Driver openFull()
    {
        fill();
        const QList<GeneratedSignal> ideas{idea(u"GOOGL"_s), idea(u"MSFT"_s), idea(u"META"_s)};
        // The ideas go in the way synced ones do, as encoded JSON, and the call replaces the whole
        // list.
        EXPECT_TRUE(stores().generator.applySyncedSignals(Json::encode(ideas)));
        return open();
    }

    // An idea made from a contract that the world really quotes, so that it can be bought. A
    // ticker without such a quote fails at value().
    GeneratedSignal idea(const QString& ticker) const
    {
        const OptionContract contract = world.nearTheMoney(ticker, SignalDirection::call, 10);
        const double mid = contract.mid.value();
        // The prices are derived from the mid: at 2.00 the bid is 1.98, the ask 2.02, the stop
        // 1.50 and the target 2.80. The two suggested contracts are why the ticket's button reads
        // "Paper buy 2 contracts" throughout these tests.
        return {.createdAt = clock.now().addSecs(-60),
                .ticker = ticker,
                .contractSymbol = contract.symbol,
                .expiration = contract.expiration,
                .strike = contract.strike,
                .dte = 10,
                .bid = mid - 0.02,
                .ask = mid + 0.02,
                .mid = mid,
                .impliedVolatility = 0.31,
                .volume = 4210,
                .openInterest = 18300,
                .confidence = 82,
                .invalidationLabel = u"Close below the 20-day average at 221.40"_s,
                .suggestedStopPremium = mid * 0.75,
                .suggestedTakeProfitPremium = mid * 1.4,
                .suggestedContracts = 2};
    }

    qsizetype openCount() const { return stores().positions.openPositions().size(); }

    /// The ticker of the signal that the order ticket shows.
    QString ticketTicker() const
    {
        for (const DeskPanel* panel : page->findChildren<DeskPanel*>()) {
            // Its title line names the signal, "AMD Dec 5 150 P".
            if (dynamic_cast<const OrderTicketPanel*>(panel))
                return textsUnder(*panel).value(1).section(u' ', 0, 0);
        }
        // Without a ticket the result is empty, so a comparison with a real ticker fails.
        return {};
    }

    /// Whether the keyboard is on the order ticket.
    bool keyboardOnTicket() const
    {
        // There may be no focus widget, for example when the one that had the focus was hidden, so
        // the pointer is tested before use.
        const QWidget* focus = QApplication::focusWidget();
        for (const DeskPanel* panel : page->findChildren<DeskPanel*>()) {
            if (dynamic_cast<const OrderTicketPanel*>(panel))
                return focus && panel->isAncestorOf(focus);
        }
        return false;
    }

    /// Picks the feed's row of that ticker.
    static void pick(const Driver& ui, const QString& ticker)
    {
        // Looks for the ticker because row numbers shift with each new alert. The first match from
        // the top is clicked.
        for (int row = 0; row < ui.find<TableView>("Signals").rowCount(); ++row) {
            if (ui.cellText("Signals", row, "Ticker") == ticker)
                return ui.clickCell("Signals", row, "Ticker");
        }
        // FAIL marks the test as failed but leaves just this helper; the caller goes on.
        FAIL() << ticker.toStdString();
    }

    /// An alert that reaches the feed without the clock moving.
    void alertArrives(const QString& ticker)
    {
        // The monitor keeps its newest alert first, and the tests count on that: after SOFI
        // arrives above PLTR, AMD and NVDA, PLTR is at index 1.
        world.postEntryAlert(world.nearTheMoney(ticker, SignalDirection::call));
        ManualClock::settle();
        ASSERT_EQ(stores().monitor.detected().first().ticker, ticker);
    }

    void awaitBars()
    {
        // Loading takes time on the test's clock, so this also ages the signals and runs down the
        // moment that the press guard waits for.
        ASSERT_TRUE(clock.advanceUntil([this] { return stores().market.barsLoading().isEmpty(); }, 1min));
    }

    /// Lets time pass until the monitor is done with its newest alert.
    void finishBuy()
    {
        // Watches the alert that is first in the list, reading it anew on each check. A test that
        // buys an alert further down has to wait for that one's id itself.
        const DiscordMonitor& monitor = stores().monitor;
        ASSERT_TRUE(clock.advanceUntil([&] { return !monitor.isBuying(monitor.detected().first().id); }, 2min));
    }

    // Checks the layout at a small and a large size, with no sideways scrolling in either, and
    // saves a picture of both, such as "overview-empty-1103". The page is left at the larger size,
    // so a test that needs another must set it afterwards.
    void expectTidy(const Driver& ui, const QString& name) const
    {
        for (const QSize size : {QSize(1103, 740), QSize(1503, 990)}) {
            page->resize(size);
            EXPECT_THAT(ui.layoutFaults(), testing::IsEmpty()) << name << size.width();
            for (const QAbstractScrollArea* area : page->findChildren<QAbstractScrollArea*>())
                EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << area->accessibleName() << size.width();
            ui.screenshot(u"overview-%1-%2"_s.arg(name).arg(size.width()));
        }
    }
};

TEST_F(Overview, EmptyAndSignedOutItSaysWhatIsMissing)
{
    const Driver ui = open();
    for (const char* text :
         {"No signals yet.", "Connect Tastytrade to load price history.", "Pick a signal from the feed.",
          "Nothing yet today.", "No data", "0/0 trades", "0.0% of equity", "Stopped", "○ Offline"})
        EXPECT_TRUE(ui.shows(text)) << text;
    // Done before signing in, while the prompts checked above are still on the page.
    expectTidy(ui, u"empty"_s);

    signIn();
    EXPECT_TRUE(ui.shows("No signal selected."));
    ui.click("View Journal");
    EXPECT_EQ(wentTo, DeskPage::journal);
}

TEST_F(Overview, AGeneratedSignalIsChartedAndBoughtInTheChosenSize)
{
    const Driver ui = openFull();
    expectTidy(ui, u"alert"_s);
    const qsizetype before = openCount();
    const GeneratedSignal signal = stores().generator.signals().first();

    // The three alerts fill rows 0 to 2, so row 3 is the first idea, GOOGL. Trade picks the signal
    // for the ticket and must not buy it, which the position count checks further down.
    ui.clickCell("Signals", 3, "Trade");
    const auto buyButtonPlace = [&] { return ui.find<Button>("Paper buy 2 contracts").mapTo(page.get(), QPoint()); };
    // Taken before the bars are in. If the chart changed the layout when it arrived, the buy
    // button would jump away from a pointer on its way to it.
    const QPoint whileLoading = buyButtonPlace();
    awaitBars();
    EXPECT_EQ(buyButtonPlace(), whileLoading);
    EXPECT_GT(ui.find<Chart>("Daily candles").height(), 140);
    const Plot& plot = ui.find<Chart>("Daily candles").plot();
    // The checks below read the last candle, so an empty or short chart must stop the test here.
    ASSERT_GT(plot.candles.size(), 50);
    const QList<Candle> bars = stores().market.bars().value(u"GOOGL"_s);
    ASSERT_EQ(plot.candles.size(), bars.size());
    EXPECT_EQ(plot.candles.last().high, bars.last().high);
    // The last of the chart's rules marks the latest close.
    EXPECT_EQ(plot.rules.last().value, bars.last().close);
    EXPECT_EQ(openCount(), before);

    // The button sets the size to 5 and the step adds one, so the buy button must read 6 in place
    // of the suggested 2.
    ui.click("5");
    ui.click("Increase Quantity");
    ui.click("Paper buy 6 contracts");
    ASSERT_EQ(openCount(), before + 1);
    // Positions are listed newest first, so this is the one just bought.
    EXPECT_EQ(stores().positions.positions().first().contractSymbol, signal.contractSymbol);
    EXPECT_TRUE(ui.shows("Bought 6 × GOOGL"));
    EXPECT_FALSE(ui.find<Button>("Filled").isEnabled());
    EXPECT_THAT(ui.cellText("Activity", 0, "Details"), HasText("Bought 6 GOOGL"));
    expectTidy(ui, u"generated"_s);
}

TEST_F(Overview, BuyAndSkipPinTheTicketToTheirSignal)
{
    {
        // The inner block ends this driver's life before open() below replaces the page it refers
        // to.
        const Driver ui = openFull();
        // PLTR is no longer pending after this, while AMD and NVDA are. The ticket must stay with
        // PLTR and show "Skipped" rather than move on to the next pending alert.
        ui.click("Skip");
        EXPECT_FALSE(ui.find<Button>("Skipped").isEnabled());
    }
    // With the earlier alerts gone, SOFI is the first in the list, which is the one that finishBuy
    // waits for.
    stores().monitor.clearDetected();
    world.postEntryAlert(world.nearTheMoney(u"SOFI"_s, SignalDirection::call));
    clock.advance(1s);

    const Driver ui = open();
    ui.click("Paper buy");
    finishBuy();
    const DetectedSignal alert = stores().monitor.detected().first();
    ASSERT_EQ(alert.outcome, DetectedSignal::Outcome::bought) << alert.outcomeDetail.value_or(QString());
    EXPECT_FALSE(ui.find<Button>("Filled").isEnabled());
    EXPECT_TRUE(ui.shows(alert.outcomeDetail.value()));
}

TEST_F(Overview, TheTicketTurnedByTheTradersOwnPressIsNoArrival)
{
    // An empty pick leaves the ticket on the signal it opened with. The result is the name that
    // the button has after the press.
    struct Case {
        const char* name;
        const char* pick;
        const char* press;
        const char* result;
    };
    for (const Case& each : {Case{"bought", "", "Paper buy", "Filled"}, Case{"skipped", "AMD", "Skip", "Skipped"},
                             Case{"blocked", "NVDA", "Paper buy", "Blocked"},
                             Case{"idea bought", "GOOGL", "Paper buy 2 contracts", "Filled"}}) {
        SCOPED_TRACE(each.name);
        // The old page goes first, so that it does not follow the changes while the desk is filled
        // again.
        page.reset();
        const Driver ui = openFull();
        if (*each.pick)
            pick(ui, QString::fromLatin1(each.pick));
        // Comparing with a string_view compares the text; two char pointers would be compared by
        // address.
        const bool blocked = each.result == std::string_view("Blocked");
        // Without a session the monitor cannot carry out the buy and ends it as blocked.
        if (blocked)
            stores().tasty.signOut();
        // The ticket has just turned to the picked signal. Unless a moment passes, the first press
        // could be refused and the case would test nothing.
        clock.advance(PressGuard::moment);
        ui.click(each.press);
        finishBuy();
        ASSERT_TRUE(ui.find<Button>(each.result).isVisible());
        // The trader presses again where the pointer is, as on a button that did not seem to work.
        ui.clickHere();
        EXPECT_FALSE(ui.shows(PressGuard::refusalText()));
        // The next case needs the session again.
        if (blocked)
            signIn();
    }
}

// The counterpart of the test before: the button again turns to "Filled" under a resting pointer,
// but this time the trader's press did not cause it, so pressing again is refused.
TEST_F(Overview, ASignalThatSomethingElseBuysAfterTheTradersRefusedPressHasChanged)
{
    for (const bool idea : {false, true}) {
        SCOPED_TRACE(idea);
        page.reset();
        const Driver ui = openFull();
        pick(ui, idea ? u"GOOGL"_s : u"PLTR"_s);
        const QString ticker = ticketTicker();
        // View-only mode turns the press down with a message and leaves the signal as it was. The
        // trader has then pressed this button without having started a buy.
        setViewOnly(true);
        clock.advance(PressGuard::moment);
        ui.click(idea ? "Paper buy 2 contracts" : "Paper buy");
        ASSERT_TRUE(ui.shows(TradingGate::viewOnlyText));
        setViewOnly(false);

        // Then something else buys what the ticket shows: the monitor's automatic buying, or another page.
        if (idea) {
            ASSERT_TRUE(stores().generator.paperBuy(stores().generator.signals().first(), 1));
        } else {
            stores().monitor.set(&MonitorPrefs::autoBuyEnabled, true);
            await(stores().monitor.paperBuy(stores().monitor.detected().first().id, false));
        }
        ASSERT_TRUE(ui.find<Button>("Filled").isVisible());
        // The ticket still shows the same signal, so the refusal below comes from the change in
        // its state and not from another signal's arrival.
        ASSERT_EQ(ticketTicker(), ticker);
        ui.clickHere();
        EXPECT_TRUE(ui.shows(PressGuard::refusalText()));
    }
}

TEST_F(Overview, ALiveBuyThatEndsWhileTheTraderLooksElsewhereAndBackIsNoArrival)
{
    fill();
    LiveOrderExecutor& executor = stores().executor;
    await(executor.refreshAccounts());
    executor.set(&LiveOrderExecutor::Values::maxDollarsPerTrade, 2000.0);
    executor.set(&LiveOrderExecutor::Values::mode, LiveOrderExecutor::Mode::live);
    // The fill comes five seconds later, which leaves the order open while the trader looks at
    // another signal.
    world.broker.planNextOrder({.fills = {{.after = 5s}}});
    const Driver ui = open();
    pick(ui, u"AMD"_s);
    clock.advance(PressGuard::moment);
    ui.click("Buy · Live");
    // The alerts are PLTR, AMD and NVDA, so AMD is at index 1. The wait below uses its id because
    // finishBuy would watch PLTR.
    const QUuid amd = stores().monitor.detected().at(1).id;
    ASSERT_TRUE(stores().monitor.isBuying(amd));
    // Picking NVDA and then AMD turns the ticket twice. It must still know that the buy under way
    // is the trader's own when the result comes in.
    pick(ui, u"NVDA"_s);
    pick(ui, u"AMD"_s);
    ui.pointAt(ui.find("Buy · Live"));
    ASSERT_TRUE(clock.advanceUntil([&] { return !stores().monitor.isBuying(amd); }, 2min));
    ASSERT_TRUE(ui.find<Button>("Filled").isVisible());
    ui.clickHere();
    EXPECT_FALSE(ui.shows(PressGuard::refusalText()));
}

TEST_F(Overview, TheKeyboardStaysOnTheTicketThroughItsOwnResult)
{
    // A button that the mouse pressed has the focus too.
    struct Case {
        const char* name;
        // Empty for the case that presses with the mouse.
        std::optional<Qt::Key> key;
        const char* pick;
        const char* press;
    };
    for (const Case& each :
         {Case{"return", Qt::Key_Return, "PLTR", "Paper buy"}, Case{"enter", Qt::Key_Enter, "AMD", "Paper buy"},
          Case{"space", Qt::Key_Space, "NVDA", "Skip"}, Case{"mouse", std::nullopt, "MSFT", "Paper buy 2 contracts"},
          Case{"idea", Qt::Key_Return, "GOOGL", "Paper buy 2 contracts"}}) {
        SCOPED_TRACE(each.name);
        page.reset();
        const Driver ui = openFull();
        pick(ui, QString::fromLatin1(each.pick));
        const QString ticker = ticketTicker();
        clock.advance(PressGuard::moment);
        if (each.key) {
            // Focus is given as if by Tab, and the pointer stays out of it.
            ui.find(each.press).setFocus(Qt::TabFocusReason);
            ui.press(*each.key);
        } else {
            ui.click(each.press);
        }
        finishBuy();
        // The result must not make the ticket move on to another signal, or the second press below
        // would be aimed at that one.
        ASSERT_EQ(ticketTicker(), ticker);
        EXPECT_TRUE(keyboardOnTicket());
        if (each.key) {
            // Pressed again on the finished ticket, as by someone who did not notice the result.
            // That needs no warning, since the trader's own press changed the button.
            ui.press(*each.key);
            EXPECT_FALSE(ui.shows(PressGuard::refusalText()));
        }
    }

    // Once the idea bought last can be bought again, the keyboard is on its button, which the trader has to aim at
    // anew, since the ticket changed under it.
    const PaperPosition bought = stores().positions.openPositions().first();
    // GOOGL was the last case in the loop, and open positions list the newest first.
    ASSERT_EQ(bought.ticker, u"GOOGL"_s);
    // Selling the position frees the idea to be bought again, so the button under the keyboard
    // turns from "Filled" back into a buy without any key having been pressed.
    ASSERT_TRUE(stores().positions.fakeSell(bought.id, bought.entryPrice, {}, PaperPositions::manualSellReason));
    Driver::settle();
    // The cast gives null both when nothing has the focus and when something other than a button
    // has it, and the next line stops the test for either.
    auto* buy = qobject_cast<Button*>(QApplication::focusWidget());
    ASSERT_TRUE(buy && buy->accessibleName() == u"Paper buy 2 contracts"_s);
    const qsizetype before = openCount();
    QTest::keyClick(buy, Qt::Key_Return);
    Driver::settle();
    EXPECT_EQ(openCount(), before);
    // The driver went out of scope with the loop, so the page's texts are read directly.
    EXPECT_TRUE(textsUnder(*page).contains(PressGuard::refusalText()));
}

TEST_F(Overview, TheKeyboardOnAControlThatTheTicketHidesIsNotHandedToAnotherSignalsBuy)
{
    const Driver ui = openFull();
    pick(ui, u"GOOGL"_s);
    // Ideas have a quantity and alerts do not, so this control vanishes when the ticket turns to
    // an alert.
    ui.find("Increase Quantity").setFocus(Qt::TabFocusReason);
    // A scan replaces the ideas, and the ticket falls back to the first alert, which has no quantity to set.
    ASSERT_TRUE(stores().generator.applySyncedSignals(Json::encode(QList<GeneratedSignal>{})));
    Driver::settle();
    ASSERT_EQ(ticketTicker(), u"PLTR"_s);
    EXPECT_TRUE(keyboardOnTicket());
    // Longer than the guard's moment, so time alone would no longer hold the key back.
    clock.advance(2 * PressGuard::moment);
    ui.press(Qt::Key_Return);
    finishBuy();
    // Still pending means that Return neither bought nor skipped the alert, wherever in the ticket
    // the keyboard ended up.
    EXPECT_EQ(stores().monitor.detected().first().outcome, DetectedSignal::Outcome::pending);
}

TEST_F(Overview, ARowThatMovedUnderThePointerIsNotPickedUntilAMomentHasPassed)
{
    const Driver ui = openFull();
    // An explicit pick holds the ticket on PLTR, so a change of ticker later on can only come from
    // a press.
    ui.clickCell("Signals", 0, "Ticker");
    ASSERT_EQ(ticketTicker(), u"PLTR"_s);

    // Row 2 holds NVDA now. SOFI then comes in on top and moves AMD from row 1 to row 2, under the
    // pointer.
    ui.pointAtCell("Signals", 2, "Trade");
    alertArrives(u"SOFI"_s);
    ASSERT_EQ(ui.cellText("Signals", 2, "Ticker"), u"AMD"_s);
    ui.clickHere();
    EXPECT_EQ(ticketTicker(), u"PLTR"_s);

    // Once the feed has been still for a moment and the pointer has aimed again, the press goes to the row now under
    // it. The new row may still change as its details arrive, which starts the moment again.
    for (int tries = 0; tries < 10 && ticketTicker() != u"AMD"_s; ++tries) {
        clock.advance(PressGuard::moment);
        ui.nudge();
        ui.clickHere();
    }
    EXPECT_EQ(ticketTicker(), u"AMD"_s);
}

TEST_F(Overview, ARowThatCameJustBeforeThePointerIsNotPickedUntilThePointerMovesAgain)
{
    const Driver ui = openFull();
    ui.clickCell("Signals", 0, "Ticker");
    ASSERT_EQ(ticketTicker(), u"PLTR"_s);
    // Puts the click above well into the past, so that the alert is the one recent change.
    clock.advance(PressGuard::moment);

    // The pointer comes to rest on a row 0.15 s after an alert pushed another signal there.
    alertArrives(u"SOFI"_s);
    clock.advance(150ms);
    ui.pointAtCell("Signals", 2, "Trade");
    ASSERT_EQ(ui.cellText("Signals", 2, "Ticker"), u"AMD"_s);
    // The presses come 0.3 s and 1.3 s after the alert. The second is refused although the row has
    // long been still, because the pointer has not moved since the first refusal.
    for (const Duration wait : {150ms, 1000ms}) {
        clock.advance(wait);
        ui.clickHere();
        EXPECT_EQ(ticketTicker(), u"PLTR"_s) << wait.count();
        EXPECT_TRUE(ui.shows(PressGuard::refusalText())) << wait.count();
    }
    // A small move is a new aim: it clears the note, and the next press goes through.
    ui.nudge();
    EXPECT_FALSE(ui.shows(PressGuard::refusalText()));
    ui.clickHere();
    EXPECT_EQ(ticketTicker(), u"AMD"_s);
}

TEST_F(Overview, ARefusalsNoteLeavesTheTickerAndContractOfThePressedRowReadable)
{
    const Driver ui = openFull();
    ui.clickCell("Signals", 0, "Ticker");
    auto& feed = ui.find<TableView>("Signals");
    // Finds the column by its title, so the order of the columns does not matter, and gives the
    // cell's place in page coordinates, the same as those of the note.
    const auto cellIn = [&](int row, const QString& title) {
        const auto column = std::ranges::find(feed.heads(), title, &ColHead::title) - feed.heads().begin();
        const QRect cell = feed.visualRect(feed.model()->index(row, static_cast<int>(column)));
        return QRect(feed.viewport()->mapTo(page.get(), cell.topLeft()), cell.size());
    };
    // One new ticker for each round, two sizes times two aims. takeFirst uses them up, so another
    // size or aim needs more tickers here.
    QStringList arriving{u"SOFI"_s, u"INTC"_s, u"HOOD"_s, u"BAC"_s};
    for (const QSize size : {QSize(1103, 740), QSize(1503, 990)}) {
        SCOPED_TRACE(size.width());
        page->resize(size);
        clock.advance(PressGuard::moment);
        // Pressed on its ticker, and on its contract, just after another signal pushed it there.
        for (const QString& aim : {u"Ticker"_s, u"Contract"_s}) {
            ui.pointAtCell("Signals", 2, aim);
            alertArrives(arriving.takeFirst());
            ui.clickHere();
            const std::optional<QRect> note = ui.refusalNote();
            // The note is read through the optional below, so its absence has to end the test
            // here.
            ASSERT_TRUE(note);
            EXPECT_TRUE(QRect(QPoint(), page->size()).contains(*note));
            for (const QString& column : {u"Ticker"_s, u"Contract"_s})
                EXPECT_FALSE(note->intersects(cellIn(2, column))) << column;
            if (aim == u"Ticker")
                ui.screenshot(u"overview-refused-feed-%1"_s.arg(size.width()));
            // Lifts the refusal and lets the guard's moment pass, so that the next round starts
            // from a quiet feed.
            ui.nudge();
            clock.advance(PressGuard::moment);
        }
    }
}

TEST_F(Overview, WithTheKeyboardInTheFeedTheSelectionStaysWithItsSignal)
{
    const Driver ui = openFull();
    // Puts the keyboard at a known place from which three Tabs lead to the feed. A new control in
    // between changes that count, and the focus check below then stops the test.
    ui.click("All Signals");
    for (int stop = 0; stop < 3; ++stop)
        ui.press(Qt::Key_Tab);
    ASSERT_TRUE(ui.find("Signals").hasFocus());
    ASSERT_EQ(ticketTicker(), u"PLTR"_s);
    // Nothing has been picked by hand here. The keyboard in the feed is enough to keep the ticket
    // from following the newest alert.
    alertArrives(u"SOFI"_s);
    EXPECT_EQ(ticketTicker(), u"PLTR"_s);

    // PLTR is on row 1 by now, so Down leads to AMD on row 2. Had the selection stayed on row 0
    // with SOFI, it would lead to PLTR instead.
    ui.press(Qt::Key_Down);
    ASSERT_EQ(ticketTicker(), u"AMD"_s);
    alertArrives(u"INTC"_s);
    EXPECT_EQ(ticketTicker(), u"AMD"_s);
    ui.press(Qt::Key_Tab);
    ASSERT_TRUE(ui.find("Paper buy").hasFocus());
    ui.press(Qt::Key_Return);

    const DiscordMonitor& monitor = stores().monitor;
    // Two alerts have come in above, so the order is INTC, SOFI, PLTR, AMD, NVDA.
    const QUuid amd = monitor.detected().at(3).id;
    ASSERT_TRUE(clock.advanceUntil([&] { return !monitor.isBuying(amd); }, 2min));
    QStringList outcomes;
    for (const DetectedSignal& alert : monitor.detected())
        outcomes << alert.ticker + u' ' + toText(alert.outcome);
    // One buy and four untouched alerts show that Return went to the signal picked and to no
    // other.
    EXPECT_THAT(outcomes, testing::ElementsAre(u"INTC Pending"_s, u"SOFI Pending"_s, u"PLTR Pending"_s, u"AMD Bought"_s,
                                               u"NVDA Pending"_s));
    EXPECT_EQ(stores().positions.positions().first().ticker, u"AMD"_s);
}

TEST_F(Overview, AnAlertThatTurnsTheTicketJustBeforeThePressBuysNothing)
{
    fillBook(0, 0);
    LiveOrderExecutor& executor = stores().executor;
    await(executor.refreshAccounts());
    executor.set(&LiveOrderExecutor::Values::maxDollarsPerTrade, 2000.0);
    // From here on the button of an alert places a real order with the world's broker and reads
    // "Buy · Live".
    executor.set(&LiveOrderExecutor::Values::mode, LiveOrderExecutor::Mode::live);
    ASSERT_TRUE(stores().generator.applySyncedSignals(Json::encode(QList<GeneratedSignal>{idea(u"GME"_s)})));
    const Driver ui = open();
    clock.advance(PressGuard::moment);
    // GME is an idea with a paper button, and it is the one signal in the feed.
    ASSERT_EQ(ticketTicker(), u"GME"_s);

    // The alert comes as the pointer is on its way to the button, which it turns into a live buy of another contract.
    ui.pointAt(ui.find("All Signals"));
    // The pointer is outside the ticket and nothing was picked, so the ticket turns to the new
    // alert.
    alertArrives(u"NVDA"_s);
    // Moves to the button and presses it with no time passing. The name on the button is right,
    // but the trader could not have read it yet.
    ui.click("Buy · Live");
    EXPECT_THAT(world.broker.orders(), testing::IsEmpty());
    EXPECT_TRUE(ui.shows(PressGuard::refusalText()));
    // The mark stays on the button as the window is resized, where the trader sees it, until the pointer moves.
    expectTidy(ui, u"refusal"_s);
    // The tidy check has left the page at its larger size. Both pictures are taken at this one
    // size so that they show the same spot.
    page->resize(1103, 740);
    const auto aroundTheButton = [&] {
        const QWidget& button = ui.find("Buy · Live");
        // Takes in a margin of 4 around the button and 30 below it, to catch a mark drawn outside
        // the button itself.
        return page->grab(QRect(button.mapTo(page.get(), QPoint()), button.size()).adjusted(-4, -4, 4, 30)).toImage();
    };
    const QImage marked = aroundTheButton();
    ui.pointAt(ui.find("Buy · Live"));
    EXPECT_FALSE(ui.shows(PressGuard::refusalText()));
    // The note's text is checked above; comparing the pictures shows that the mark drawn at the
    // button goes as well.
    EXPECT_NE(aroundTheButton(), marked);

    // Aimed at again once the ticket has been still for a moment, the press buys what the ticket shows.
    clock.advance(PressGuard::moment);
    ui.nudge();
    ui.clickHere();
    finishBuy();
    const DetectedSignal& alert = stores().monitor.detected().first();
    EXPECT_EQ(alert.ticker, u"NVDA"_s);
    EXPECT_EQ(alert.outcome, DetectedSignal::Outcome::bought) << alert.outcomeDetail.value_or(QString()).toStdString();
    EXPECT_THAT(world.broker.orders(), testing::SizeIs(1));
}

TEST_F(Overview, APressThatCameJustAfterTheTicketTurnedBuysNothingUntilTheTraderAimsAgain)
{
    // The pointer or the keyboard reaches the buy 0.15 s after an alert turned the ticket into a live buy.
    struct Way {
        const char* name;
        // Each way has its own ticker, which the checks compare with the ticket and with the alert
        // bought.
        QString alerted;
        std::function<void(const Driver&)> arrive;
        std::function<void(const Driver&)> press;
        // What counts as a new aim: a small pointer move, or for the keyboard leaving the button
        // and coming back.
        std::function<void(const Driver&)> aimAgain;
    };
    const QList<Way> ways{
        {"pointer", u"PLTR"_s, [](const Driver& ui) { ui.pointAt(ui.find("Buy · Live")); },
         [](const Driver& ui) { ui.clickHere(); }, [](const Driver& ui) { ui.nudge(); }},
        {"Return", u"AMD"_s, [](const Driver& ui) { ui.find("Buy · Live").setFocus(Qt::TabFocusReason); },
         [](const Driver& ui) { ui.press(Qt::Key_Return); },
         [](const Driver& ui) {
             ui.press(Qt::Key_Tab);
             ui.press(Qt::Key_Backtab);
         }},
        {"Space", u"HOOD"_s, [](const Driver& ui) { ui.find("Buy · Live").setFocus(Qt::TabFocusReason); },
         [](const Driver& ui) { ui.press(Qt::Key_Space); },
         [](const Driver& ui) {
             ui.press(Qt::Key_Tab);
             ui.press(Qt::Key_Backtab);
         }}};
    fillBook(0, 0);
    LiveOrderExecutor& executor = stores().executor;
    await(executor.refreshAccounts());
    executor.set(&LiveOrderExecutor::Values::maxDollarsPerTrade, 2000.0);
    executor.set(&LiveOrderExecutor::Values::mode, LiveOrderExecutor::Mode::live);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The alerts of the way before are cleared once no page shows them, and a single idea is
        // left, so the new page starts from a paper buy.
        page.reset();
        stores().monitor.clearDetected();
        ASSERT_TRUE(stores().generator.applySyncedSignals(Json::encode(QList<GeneratedSignal>{idea(u"PDD"_s)})));
        const Driver ui = open();
        // On the ticket the pointer would hold it to the idea, and the alert could not turn it.
        ui.pointAt(ui.find("All Signals"));
        clock.advance(PressGuard::moment);
        ASSERT_TRUE(ui.shows("Paper buy 2 contracts"));
        // The broker keeps the orders of the ways before, so the checks compare with this count
        // and not with zero.
        const qsizetype orders = world.broker.orders().size();

        alertArrives(way.alerted);
        ASSERT_EQ(ticketTicker(), way.alerted);
        clock.advance(150ms);
        way.arrive(ui);
        // Arriving at the button must not turn the ticket again, since the press would then be
        // refused for another reason.
        ASSERT_EQ(ticketTicker(), way.alerted);
        // Refused at once, and again a second later with the pointer still and the note still on screen.
        for (const Duration wait : {150ms, 1000ms}) {
            clock.advance(wait);
            way.press(ui);
            EXPECT_EQ(world.broker.orders().size(), orders) << wait.count();
            // No order at the broker is not enough, as a buy could have begun without having
            // reached it yet.
            EXPECT_FALSE(stores().monitor.isBuying(stores().monitor.detected().first().id));
            EXPECT_TRUE(ui.shows(PressGuard::refusalText())) << wait.count();
        }

        // Aimed at again, the press buys what the ticket shows.
        way.aimAgain(ui);
        EXPECT_FALSE(ui.shows(PressGuard::refusalText()));
        // Pressed without a further wait: well over a second has passed since the ticket turned,
        // and the new aim was what was lacking.
        way.press(ui);
        finishBuy();
        const DetectedSignal& alert = stores().monitor.detected().first();
        EXPECT_EQ(alert.ticker, way.alerted);
        EXPECT_EQ(alert.outcome, DetectedSignal::Outcome::bought) << alert.outcomeDetail.value_or(QString());
        EXPECT_EQ(world.broker.orders().size(), orders + 1);
    }
}

TEST_F(Overview, SpaceLetGoAfterTheTicketTurnedBuysNothingAndSaysSo)
{
    const Driver ui = openFull();
    ui.clickCell("Signals", 3, "Ticker");
    ASSERT_EQ(ticketTicker(), u"GOOGL"_s);
    // The ticket uses this same button for the next signal as well, so the reference is still good
    // after the turn, when its name has changed.
    auto& buy = ui.find<Button>("Paper buy 2 contracts");
    clock.advance(PressGuard::moment);
    buy.setFocus(Qt::TabFocusReason);
    const qsizetype before = openCount();

    // The ideas are replaced while Space is down, and the ticket turns to the first alert.
    QTest::keyPress(page->windowHandle(), Qt::Key_Space);
    clock.advance(100ms);
    // GOOGL, which the ticket held, is no longer among the ideas, so even the keyboard on the
    // ticket cannot keep it there.
    ASSERT_TRUE(stores().generator.applySyncedSignals(Json::encode(QList<GeneratedSignal>{idea(u"MSFT"_s)})));
    Driver::settle();
    ASSERT_EQ(ticketTicker(), u"PLTR"_s);
    ASSERT_TRUE(buy.hasFocus());
    clock.advance(150ms);
    // A Qt button acts on Space when the key is let go. The press was meant for GOOGL, and the
    // release would buy PLTR.
    QTest::keyRelease(page->windowHandle(), Qt::Key_Space);
    Driver::settle();
    EXPECT_EQ(openCount(), before);
    EXPECT_FALSE(stores().monitor.isBuying(stores().monitor.detected().first().id));
    EXPECT_TRUE(ui.shows(PressGuard::refusalText()));
    // The swallowed release must still let the button up, or it would stay drawn as pressed.
    EXPECT_FALSE(buy.isDown());

    // The refusal holds for the next press, until the keyboard goes on.
    clock.advance(PressGuard::moment);
    // A full moment after the change, but the keyboard has not left the button since, so this
    // press is refused too.
    ui.press(Qt::Key_Space);
    EXPECT_EQ(openCount(), before);
    EXPECT_TRUE(ui.shows(PressGuard::refusalText()));
    ui.press(Qt::Key_Tab);
    ui.press(Qt::Key_Backtab);
    ASSERT_TRUE(buy.hasFocus());
    ui.press(Qt::Key_Space);
    finishBuy();
    EXPECT_EQ(stores().monitor.detected().first().outcome, DetectedSignal::Outcome::bought);
    // After the new aim, Space buys the alert that the ticket shows and not the idea it was first
    // pressed for.
    EXPECT_EQ(stores().positions.positions().first().ticker, u"PLTR"_s);
}

TEST_F(Overview, ATicketThatTurnsWhileItsButtonIsHeldDownBuysNothingAndSaysSo)
{
    fillBook(0, 0);
    ASSERT_TRUE(stores().generator.applySyncedSignals(Json::encode(QList<GeneratedSignal>{idea(u"GME"_s)})));
    const Driver ui = open();
    // Both ideas suggest two contracts, so the button has the same name before and after the scan.
    // The name cannot show that the signal behind it changed.
    QWidget& button = ui.find("Paper buy 2 contracts");
    ui.pointAt(button);
    clock.advance(PressGuard::moment);
    const qsizetype before = openCount();

    // A completed scan replaces the idea while the button is held down.
    QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
    // With GME gone from the feed, the pointer on the ticket has nothing left to hold on to, and
    // MSFT takes its place.
    ASSERT_TRUE(stores().generator.applySyncedSignals(Json::encode(QList<GeneratedSignal>{idea(u"MSFT"_s)})));
    Driver::settle();
    ASSERT_EQ(ticketTicker(), u"MSFT"_s);
    // The release lies on the same button as the press, which Qt by itself would count as a click.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());
    Driver::settle();
    EXPECT_EQ(openCount(), before);
    EXPECT_TRUE(ui.shows(PressGuard::refusalText()));
}

TEST_F(Overview, ReturnOnTheRowWhoseTradeTheTraderClickedIsNotRefused)
{
    const Driver ui = openFull();
    clock.advance(PressGuard::moment);
    // The click turns the ticket and leaves the keyboard on the row. That change is the trader's
    // own and must not count as something having moved under the keyboard.
    ui.clickCell("Signals", 2, "Trade");
    ASSERT_FALSE(ui.shows(PressGuard::refusalText()));
    const QString picked = ticketTicker();
    ui.press(Qt::Key_Return);
    EXPECT_FALSE(ui.shows(PressGuard::refusalText()));
    EXPECT_EQ(ticketTicker(), picked);
}

TEST_F(Overview, APickedIdeaThatLeavesTheFeedLeavesItsSuccessorUnbought)
{
    const Driver ui = openFull();
    ui.clickCell("Signals", 3, "Ticker");
    ASSERT_EQ(ticketTicker(), u"GOOGL"_s);
    clock.advance(PressGuard::moment);
    ui.pointAt(ui.find("Paper buy 2 contracts"));
    const qsizetype before = openCount();

    // A completed scan replaces the ideas, and the ticket falls back to the first actionable signal.
    ASSERT_TRUE(stores().generator.applySyncedSignals(Json::encode(QList<GeneratedSignal>{idea(u"MSFT"_s)})));
    Driver::settle();
    ASSERT_NE(ticketTicker(), u"GOOGL"_s);
    // Pressed at once and again after two seconds, with the pointer still in both cases.
    for (const Duration wait : {0s, 2s}) {
        clock.advance(wait);
        ui.clickHere();
        EXPECT_EQ(openCount(), before) << wait.count();
        EXPECT_TRUE(ui.shows(PressGuard::refusalText()));
    }
    ui.find("Paper buy").setFocus(Qt::TabFocusReason);
    // Leaving the button and coming back counts as a new aim, even though it was the pointer that
    // was refused before.
    ui.press(Qt::Key_Tab);
    ui.press(Qt::Key_Backtab);
    ui.press(Qt::Key_Return);
    finishBuy();
    // Any outcome but pending shows that the press was let through; how the buy ended does not
    // matter here.
    EXPECT_NE(stores().monitor.detected().first().outcome, DetectedSignal::Outcome::pending);
}

TEST_F(Overview, AKeyPressOnATicketThatChangedUnderTheKeyboardIsRefused)
{
    const Driver ui = openFull();
    ui.find("Paper buy").setFocus(Qt::TabFocusReason);
    // The alert that the ticket held goes, with the others, and the first idea takes its place under the keyboard.
    stores().monitor.clearDetected();
    Driver::settle();
    ASSERT_EQ(ticketTicker(), u"GOOGL"_s);
    // The same button that had the keyboard as "Paper buy", now under the idea's name.
    auto& buy = ui.find<Button>("Paper buy 2 contracts");
    ASSERT_TRUE(buy.hasFocus());
    const qsizetype before = openCount();
    // Five seconds do not make up for it: no key has been pressed since the ticket changed, so the
    // trader has not aimed at this idea.
    clock.advance(5s);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        ui.press(key);
        EXPECT_EQ(openCount(), before);
        EXPECT_TRUE(ui.shows(PressGuard::refusalText()));
    }
    // Leaving by Backtab works as well as by Tab; what counts is that the keyboard went and came
    // back.
    ui.press(Qt::Key_Backtab);
    ui.press(Qt::Key_Tab);
    ASSERT_TRUE(buy.hasFocus());
    ui.press(Qt::Key_Return);
    EXPECT_EQ(openCount(), before + 1);
    EXPECT_EQ(stores().positions.positions().first().ticker, u"GOOGL"_s);
}

TEST_F(Overview, APressTheFeedRefusesOrOneBelowItsRowsLeavesTheKeyboardWithAPick)
{
    // Fills the desk; the page it opens is replaced in each round below.
    openFull();
    for (const bool belowTheRows : {false, true}) {
        SCOPED_TRACE(belowTheRows);
        page.reset();
        const Driver ui = open();
        auto& table = ui.find<TableView>("Signals");
        if (belowTheRows) {
            // Rows are taken to be 34 high. Five of them end at 170, and the click 4 further down
            // lands at 174 on the empty part of the table.
            const int below = table.rowCount() * 34;
            // Without free space below the rows the click would hit a row and pick it, so the test
            // stops here instead.
            ASSERT_LT(below + 4, table.viewport()->height());
            QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, {10, below + 4});
        } else {
            ui.pointAtCell("Signals", 1, "Ticker");
            alertArrives(u"SOFI"_s);
            ui.clickHere();
            EXPECT_TRUE(ui.shows(PressGuard::refusalText()));
        }
        // Neither press picked anything, yet both put the keyboard in the feed, and that must keep
        // the ticket on its signal when the next alert comes.
        ASSERT_TRUE(table.hasFocus());
        const QString picked = ticketTicker();
        alertArrives(belowTheRows ? u"INTC"_s : u"HOOD"_s);
        EXPECT_EQ(ticketTicker(), picked);
        // Fewer rows, to leave room below them.
        ASSERT_TRUE(stores().generator.applySyncedSignals(Json::encode(QList<GeneratedSignal>{})));
    }
}

TEST_F(Overview, TheTicketKeepsItsSignalWhileThePointerIsOnIt)
{
    const Driver ui = openFull();
    const QString shown = ticketTicker();
    ASSERT_EQ(shown, stores().monitor.detected().first().ticker);
    ui.pointAt(ui.find("Paper buy"));
    // Nothing is picked, so just the pointer's place keeps the new alert from turning the ticket.
    alertArrives(u"SOFI"_s);
    EXPECT_EQ(ticketTicker(), shown);

    // Once the pointer has gone, the ticket follows the feed again, since nothing was picked.
    ui.pointAt(ui.find("All Signals"));
    alertArrives(u"INTC"_s);
    EXPECT_EQ(ticketTicker(), u"INTC"_s);
}

TEST_F(Overview, TheTicketKeepsItsSignalWhileTheKeyboardIsOnIt)
{
    const Driver ui = openFull();
    const QString shown = ticketTicker();
    ASSERT_EQ(shown, stores().monitor.detected().first().ticker);
    // Sets the focus without moving the pointer, so that the keyboard alone has to hold the
    // signal.
    ui.find("Paper buy").setFocus(Qt::TabFocusReason);
    alertArrives(u"SOFI"_s);
    EXPECT_EQ(ticketTicker(), shown);
}

TEST_F(Overview, ALiveBuyOutlivesThePageAndCannotBeStartedTwice)
{
    fillBook(0, 0);
    LiveOrderExecutor& executor = stores().executor;
    await(executor.refreshAccounts());
    executor.set(&LiveOrderExecutor::Values::maxDollarsPerTrade, 300.0);
    executor.set(&LiveOrderExecutor::Values::mode, LiveOrderExecutor::Mode::live);
    world.postEntryAlert(world.nearTheMoney(u"SOFI"_s, SignalDirection::call));
    clock.advance(1s);

    // Keeps the order open for five seconds, long enough for the page to be replaced and then
    // closed.
    world.broker.planNextOrder({.fills = {{.after = 5s}}});
    // The driver is a temporary, but the page stays in the fixture until the next open().
    open().click("Buy · Live");
    // A second page finds the button disabled because the monitor, and not the page, knows which
    // buys are under way.
    EXPECT_FALSE(open().find<Button>("Buy · Live").isEnabled());
    page.reset();

    // There is no page any more, and the buy must still run to its end in the stores.
    finishBuy();
    EXPECT_EQ(world.broker.orders().size(), 1);
    ASSERT_EQ(openCount(), 1) << stores().monitor.detected().first().outcomeDetail.value_or(QString());
    // The account on the position shows that it came from the live order and is not a paper one.
    EXPECT_EQ(stores().positions.positions().first().liveAccount, StandInBroker::account);
}

TEST_F(Overview, ARefusalSaysWhy)
{
    const Driver ui = openFull();
    const qsizetype before = openCount();
    setViewOnly(true);
    // Covers the three kinds of press: buying an alert, skipping one, and buying an idea.
    for (const auto& [row, button] : {std::pair{0, "Paper buy"}, {1, "Skip"}, {3, "Paper buy 2 contracts"}}) {
        ui.clickCell("Signals", row, "Ticker");
        // The pick must clear the message of the round before, or the check after the click would
        // pass on old text.
        EXPECT_FALSE(ui.shows(TradingGate::viewOnlyText));
        ui.click(button);
        EXPECT_TRUE(ui.shows(TradingGate::viewOnlyText)) << button;
    }

    setViewOnly(false);
    stores().tasty.signOut();
    ui.clickCell("Signals", 0, "Ticker");
    // The same alert was refused in view-only mode above and can still be pressed. That refusal
    // left it pending, whereas this one is recorded on the signal as blocked.
    ui.click("Paper buy");
    finishBuy();
    EXPECT_EQ(ui.cellText("Signals", 0, "Status"), u"Blocked"_s);
    EXPECT_TRUE(ui.shows(stores().monitor.detected().first().outcomeDetail.value()));
    EXPECT_EQ(openCount(), before);
    expectTidy(ui, u"refused"_s);
}

TEST_F(Overview, ATickKeepsTheSelectionTheQuantityAndTheScrollPositions)
{
    const Driver ui = openFull();
    // The smaller size makes the contents overflow, which the scroll bars need in order to move.
    page->resize(1103, 740);
    // Row 4 is the second idea, MSFT. Its suggested size is 2, so the 10 set next can be told from
    // a quantity that was reset.
    ui.clickCell("Signals", 4, "Ticker");
    ui.click("10");
    ui.click("My Trades");
    const QList<QScrollBar*> bars{page->findChild<ScrollPane*>()->verticalScrollBar(),
                                  ui.find<TableView>("Trades").verticalScrollBar(),
                                  ui.find<TableView>("Watchlist").verticalScrollBar()};
    // A bar with nothing to scroll would clamp this to 0 and fail the check at the end, so that
    // check also shows that each pane could scroll.
    for (QScrollBar* bar : bars)
        bar->setValue(2);
    const QStringList before = ui.texts();

    world.postEntryAlert(world.nearTheMoney(u"SOFI"_s, SignalDirection::call));
    clock.advance(25s);

    // Makes sure that the alert and the passing time did change the page; otherwise the checks
    // that follow would prove nothing.
    EXPECT_NE(ui.texts(), before);
    EXPECT_TRUE(ui.shows("Paper buy 10 contracts"));
    for (const QScrollBar* bar : bars)
        EXPECT_EQ(bar->value(), 2);
    expectTidy(ui, u"trades"_s);
}

TEST_F(Overview, WithoutCandlesItShowsTheDayAndAnAlertsMarkupStaysText)
{
    fillBook(0, 0);
    // Has to be set before the page opens, since open() waits for the bars to load or fail.
    world.dxlink.refuseCandles(u"AMD"_s);
    const QString markup = u"<b>ada</b><img src=x>"_s;
    // The markup goes into the author, the text and the outcome, each a string from outside that
    // could be taken for rich text. The ticker is in small letters while the quote is asked for as
    // AMD.
    const QList<DetectedSignal> alerts{{.timestamp = clock.now(),
                                        .authorName = markup,
                                        .ticker = u"amd"_s,
                                        .strike = world.market.quote(u"AMD"_s).value().last,
                                        .sourceText = markup,
                                        .outcomeDetail = markup}};
    ASSERT_TRUE(stores().monitor.applySyncedDetected(Json::encode(alerts)));
    const Driver ui = open();

    EXPECT_TRUE(ui.shows("Today's range"));
    // The open bracket is part of the check: a reason has to follow the message.
    EXPECT_TRUE(ui.shows("Daily bars unavailable ("));
    // The tags must come out letter for letter, not as bold type or an image.
    EXPECT_EQ(ui.cellText("Signals", 0, "Source"), u"Alert · "_s + markup);
    EXPECT_EQ(ui.cellText("Activity", 0, "Notes"), markup);
    expectTidy(ui, u"range"_s);
}

TEST_F(Overview, BarsInTheFeedsCompactFormatAreChartedAndAFormatItCannotReadIsNamed)
{
    // The first format must give a chart, the second a message that names it.
    for (const QString& format : {u"COMPACT"_s, u"ARROW"_s}) {
        SCOPED_TRACE(format.toStdString());
        world.dxlink.setDataFormat(format);
        fillBook(0, 0);
        const QList<DetectedSignal> alerts{
            {.timestamp = clock.now(), .ticker = u"AMD"_s, .strike = world.market.quote(u"AMD"_s).value().last}};
        ASSERT_TRUE(stores().monitor.applySyncedDetected(Json::encode(alerts)));
        const Driver ui = open();
        if (format == u"COMPACT") {
            // More than 50 candles shows that the rows were unpacked into a real history and not
            // into a few stray bars.
            EXPECT_GT(ui.find<Chart>("Daily candles").plot().candles.size(), 50);
        } else {
            EXPECT_TRUE(ui.shows("Daily bars unavailable (The feed's data format \"ARROW\" cannot be read)."));
            expectTidy(ui, u"unreadable"_s);
        }
    }
}

TEST_F(Overview, TheBotControlWritesToTheMonitorAndSignalsAgeByThemselves)
{
    const Driver ui = openFull();
    EXPECT_TRUE(ui.shows("Running"));
    // The button is named for the present state, so pressing "Bot on" switches the monitor off.
    ui.click("Bot on");
    EXPECT_FALSE(stores().monitor.enabled());
    ui.pick("Bot mode", "Auto-buy");
    // Read from the store and not from the page, which could show the new mode without having
    // written it.
    EXPECT_TRUE(stores().monitor.autoBuyEnabled());

    stores().tasty.signOut();
    EXPECT_EQ(ui.cellText("Signals", 3, "Status"), u"Active"_s);
    // The idea was a minute old at the start. Half an hour on, its status must change although
    // nobody touched the page and no signal came in.
    clock.advance(30min);
    EXPECT_EQ(ui.cellText("Signals", 3, "Status"), u"Expired"_s);
}

} // namespace
} // namespace corvantine
