/*
 * Drives the Discord monitor page through its visible controls and then checks both what the page
 * shows and what the monitor, the order executor and the broker hold. The fixture's helpers enter
 * the connection, flip the monitor switch and paste alerts; the tests move a manual clock, so
 * delays and the press guard's waiting time pass on command. Much of the code concerns one rule: a
 * press on a card that has just come or moved must buy nothing until the trader aims again. The
 * other tests cover the live confirmation, drafts, logs, keyboard order and lazily built cards.
 */
#include "ui/signals/DiscordMonitorView.h"

#include "SignalPageRig.h"
#include "core/Json.h"
#include "core/Text.h"
#include "discord/DiscordMonitor.h"
#include "scanner/GenerateSignalConfig.h"
#include "trading/LiveOrderExecutor.h"
#include "trading/PaperAccount.h"
#include "trading/TradingGate.h"
#include "ui/kit/Paint.h"
#include "ui/signals/DetectedSignalCard.h"

#include <QApplication>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

namespace corvantine {
namespace {

// Each test gets its own fixture, so modes, budgets and alerts set in one do not reach the next.
// Inside a single test they do persist, which the tests that loop over several cases have to allow
// for.
struct MonitorPage : SignalPageRig<DiscordMonitorView> {
    using Mode = LiveOrderExecutor::Mode;

    DiscordMonitor& monitor() const { return stores().monitor; }
    LiveOrderExecutor& executor() const { return stores().executor; }

    // Typing alone stores nothing; the click on Save hands over token and channels together. The
    // page must be open before this is called, since it works through the page's own fields.
    void saveConnection(const QString& token = StandInDiscord::userToken)
    {
        ui->type("User token", token);
        ui->type("Channel IDs, comma separated", StandInWorld::alertChannel);
        ui->click("Save");
    }

    // The click flips the switch, so call this only while the monitor is off; a second call would
    // turn it off again. The two seconds let the connection come through before a test reads the
    // status.
    void switchOn()
    {
        ui->click("Monitor enabled");
        clock.advance(2s);
    }

    // Goes through the field and Run rather than the monitor itself, so whatever keeps Run
    // disabled on the page also stops this.
    void paste(const QString& text)
    {
        ui->type("Missed alert", text);
        ui->click("Run");
    }
};

// Takes one alert the whole way from paste to a filled live order and back to paper. The mode is
// checked after both Cancel and Go LIVE, to show that picking Live by itself changes nothing in
// the executor.
TEST_F(MonitorPage, GoesLiveOnlyThroughTheConfirmationAndADoubleClickSendsOneOrder)
{
    signIn();
    open();
    saveConnection();
    switchOn();
    EXPECT_TRUE(ui->shows("Ready"));
    const OptionContract contract = world.nearTheMoney(u"AMD"_s, SignalDirection::call);
    paste(qformat("BTO $AMD {:g}c {}", contract.strike, contract.expiration));
    EXPECT_TRUE(ui->shows("Pending"));

    // The first card has just come.
    clock.advance(PressGuard::moment);
    // The sheet must name the budget in whole dollars without going above it: 2500.75 appears as
    // $2500, where rounding to the nearest would give $2501.
    ui->type("Per trade", "2500.75");
    ui->click("Live");
    EXPECT_TRUE(ui->shows("Real orders in account 5WT00001, up to $2500 per signal."));
    ui->screenshot("monitor-confirm");
    ui->click("Cancel");
    EXPECT_EQ(executor().mode(), Mode::off);
    // Cancelling must also put the selection back, or the page would show Live as chosen while the
    // executor is still off.
    EXPECT_EQ(ui->find<Button>("Paper").accessibleDescription(), u"Selected");
    ui->click("Live");
    ui->click("Go LIVE");
    EXPECT_EQ(executor().mode(), Mode::live);
    // Wording that belongs to paper trading has to be gone once orders are real.
    EXPECT_FALSE(ui->shows("paper buy"));

    // Both clicks arrive before the page has had its turn to disable the button.
    auto& buy = ui->find<Button>("Buy");
    for (int click = 0; click < 2; ++click)
        QTest::mouseClick(&buy, Qt::LeftButton);
    clock.advance(10s);

    // Exactly one order is the point of the test, and an ASSERT because the holding and the log
    // counts below make sense only after it.
    ASSERT_EQ(world.broker.orders().size(), 1);
    EXPECT_GT(world.broker.holding(contract.symbol), 0);
    EXPECT_TRUE(ui->shows("Bought"));
    EXPECT_TRUE(ui->shows("1 orders · 0 failed · mode LIVE"));
    ui->click("Risk gate log");
    ui->click("Tastytrade order log");
    // The contract symbol can hold runs of padding spaces; simplified() folds them to single ones,
    // the form the log shows.
    EXPECT_TRUE(ui->shows(contract.symbol.simplified()));
    expectTidyAtBothSizes(u"monitor-live"_s);

    ui->click("Clear Tastytrade order log");
    EXPECT_TRUE(ui->shows("No orders yet."));
    ui->click("Paper");
    // Paper is not a mode of its own in the executor: choosing it means Mode::off.
    EXPECT_EQ(executor().mode(), Mode::off);
}

// Each stage changes something the sheet states while it is open, then confirms. The confirmation
// must be turned down, the sheet must show the new figures, and only a later, freshly aimed click
// may go live.
TEST_F(MonitorPage, GoLiveConfirmsOnlyTheAccountAndBudgetItShows)
{
    // The trader picks Live as soon as the sign-in is through, while the accounts are still on their way.
    open();
    // Holds back just the account list for 3 s, so that the sheet opens signed in but without an
    // account number and shows a dash in its place.
    world.broker.script({.target = u"/customers/me/accounts"_s, .delay = 3s});
    signIn();
    ui->click("Live");
    EXPECT_TRUE(ui->shows("Real orders in account —, up to $100 per signal."));
    clock.advance(3s);
    // A double click: the first click finds the account that came meanwhile, and the second lands on the sheet asked
    // again, which the trader has not read yet.
    ui->doubleClick("Go LIVE");
    EXPECT_EQ(executor().mode(), Mode::off);
    EXPECT_TRUE(ui->shows("Real orders in account 5WT00001, up to $100 per signal."));
    EXPECT_TRUE(ui->shows(PressGuard::refusalText()));
    expectTidyAtBothSizes(u"monitor-confirm-double-click"_s);

    clock.advance(2s);
    // The budget changes behind the open sheet. The wait before and the nudge after satisfy the
    // press guard, so what stops this click is the changed amount and not the guard.
    executor().set(&LiveOrderExecutor::Values::maxDollarsPerTrade, 5000);
    ui->nudge();
    ui->click("Go LIVE");
    EXPECT_EQ(executor().mode(), Mode::off);
    EXPECT_TRUE(ui->shows("Real orders in account 5WT00001, up to $5000 per signal."));
    EXPECT_TRUE(ui->shows("This changed while it was open. Check it, then confirm again."));
    expectTidyAtBothSizes(u"monitor-confirm-changed"_s);
    // Read, and aimed at.
    clock.advance(2s);
    ui->nudge();
    ui->click("Go LIVE");
    EXPECT_EQ(executor().mode(), Mode::live);

    ui->click("Paper");
    ui->click("Live");
    // The same check for the other value on the sheet: confirming for account 5WT00001 must not
    // start live trading in 5WT00002.
    executor().set(&LiveOrderExecutor::Values::accountNumber, u"5WT00002"_s);
    ui->click("Go LIVE");
    EXPECT_EQ(executor().mode(), Mode::off);
    EXPECT_TRUE(ui->shows("Real orders in account 5WT00002, up to $5000 per signal."));
    // Signed out meanwhile, Live could not have been picked at all.
    stores().tasty.signOut();
    clock.advance(2s);
    ui->nudge();
    ui->click("Go LIVE");
    EXPECT_EQ(executor().mode(), Mode::off);
    EXPECT_FALSE(ui->hasSheet());
    EXPECT_TRUE(ui->shows("Connect Tastytrade first"));
}

// The broker's replies are held for 5 s and the clock stands still after the click, so the buy is
// still under way when the buttons are checked. Skip must be locked as well, or an alert could end
// up both skipped and bought.
TEST_F(MonitorPage, LocksAnAlertWhileItsBuyRuns)
{
    signIn();
    open();
    saveConnection();
    ui->type("Missed alert", "$AMD calls");
    ui->press(Qt::Key_Return);
    // Return submits the alert just as Run does, and an accepted alert empties the field.
    EXPECT_EQ(ui->find<TextField>("Missed alert").text(), u"");
    world.broker.script({.delay = 5s});
    clock.advance(PressGuard::moment);

    ui->click("Buy");
    EXPECT_FALSE(ui->find<Button>("Buy").isEnabled());
    EXPECT_FALSE(ui->find<Button>("Skip").isEnabled());
}

// Follows each kind of input from draft to stored value: connection fields wait for Save, the
// budget waits for Return, and a pasted alert waits for Run. No sign-in happens here, which is why
// Live and later Buy stay disabled.
TEST_F(MonitorPage, KeepsDraftsAndBadInputFromTheStores)
{
    open();
    expectTidyAtBothSizes(u"monitor-empty"_s);
    ui->type("User token", "unsaved");
    ui->type("Channel IDs, comma separated", "123");
    ui->type("Missed alert", "$AAPL calls");
    // The token is masked until it is revealed, so its text must not be readable on the page even
    // as a draft.
    EXPECT_FALSE(ui->shows("unsaved"));
    ui->click("Reveal token");
    EXPECT_TRUE(ui->shows("unsaved"));
    // A draft is not enough to work with: the switch and Run stay disabled until the connection
    // has been saved, although all three fields are filled.
    EXPECT_FALSE(ui->find<Switch>("Monitor enabled").isEnabled());
    EXPECT_FALSE(ui->find<Button>("Run").isEnabled());
    EXPECT_FALSE(ui->find<Button>("Live").isEnabled());

    ui->type("Per trade", "250");
    // Until Return commits it, the typed 250 leaves the stored budget at its starting 100.
    EXPECT_EQ(executor().values().maxDollarsPerTrade, 100);
    ui->press(Qt::Key_Return);
    // None of these is a usable amount: two are not finite, 1e999 exceeds the range of a double,
    // one has a comma and one is empty. After each, the field goes back to the last committed 250,
    // so the next one starts from the same state.
    for (const char* text : {"inf", "nan", "1e999", "2,5", ""}) {
        ui->type("Per trade", text);
        ui->press(Qt::Key_Return);
        EXPECT_EQ(ui->find<NumberField>("Per trade").text(), u"250") << text;
    }
    EXPECT_EQ(executor().values().maxDollarsPerTrade, 250);

    ui->click("Save");
    setViewOnly(true);
    // View-only mode refuses the paste but leaves the text in the field, so the second Run below
    // can submit it without typing it again.
    ui->click("Run");
    EXPECT_TRUE(ui->shows(TradingGate::viewOnlyText));
    setViewOnly(false);
    ui->click("Run");
    // Signed out, the alert can be skipped but not bought.
    EXPECT_FALSE(ui->find<Button>("Buy").isEnabled());
    clock.advance(PressGuard::moment);
    ui->click("Skip");
    EXPECT_TRUE(ui->shows("User skipped"));

    // Hiding the page discards the unsaved edit and masks the token again. On return the field
    // holds the saved text, which happens to be the word "unsaved", and the page does not show it
    // in the clear.
    ui->type("User token", "changed");
    page->hide();
    page->show();
    EXPECT_EQ(ui->find<TextField>("User token").text(), u"unsaved");
    EXPECT_FALSE(ui->shows("unsaved"));
}

// Leads through the reasons for an empty list in turn: a refused token, no events yet, messages
// from other channels only, and a message in the right channel that does not parse.
TEST_F(MonitorPage, SaysWhyNothingIsDetected)
{
    open();
    saveConnection(u"wrong"_s);
    switchOn();
    EXPECT_TRUE(ui->shows("Halted"));
    expectTidyAtBothSizes(u"monitor-halted"_s);

    saveConnection();
    // The same click has to turn the monitor on again here, so after the halt the switch must be
    // off.
    switchOn();
    EXPECT_FALSE(ui->shows("Halted"));
    EXPECT_TRUE(ui->shows("No MESSAGE_CREATE events"));
    world.discord.postMessage(u"42"_s, u"$AAPL calls"_s);
    clock.advance(100ms);
    EXPECT_TRUE(ui->shows("1 messages arriving from other channels"));
    world.discord.postMessage(StandInWorld::alertChannel, u"good <b>morning</b>"_s);
    clock.advance(100ms);
    // Message text is foreign input: its tags must appear as typed and not be rendered as bold.
    EXPECT_TRUE(ui->shows("\"good <b>morning</b>\""));
    expectTidyAtBothSizes(u"monitor-unparsed"_s);

    // The examples that the page itself gives.
    for (const QString& example : {u"$AAPL calls"_s, u"NVDA 500c 12/19"_s, u"11/06 $MMM 190c @0.14"_s})
        paste(example);
    // Pasted alerts count like received ones. Two posted messages and three pastes make 5
    // received; the one from channel 42 drops out, leaving 4; the greeting does not parse, leaving
    // 3.
    EXPECT_TRUE(ui->shows("5 received · 4 in your channels · 3 parsed"));
}

// The age on the chip must follow the clock by itself, since nothing but time passes between the
// click and the check.
TEST_F(MonitorPage, AgesTheSupervisorChipBetweenItsChecks)
{
    open();
    ui->click("Autonomous");
    clock.advance(12s);
    EXPECT_TRUE(ui->shows("SUPERVISOR OK 12s"));
}

// Fills both logs before the page opens, so that the layout is judged with full lists from the
// start.
TEST_F(MonitorPage, FitsBothLogsOpenAndFullIntoTheSmallestWindow)
{
    QList<LiveOrderExecutor::LogEntry> orders;
    while (orders.size() < LiveOrderExecutor::maxLogEntries) {
        // Alternates short and long messages: 1 + size % 2 * 8 repeats the sentence once for an
        // even size and 9 times for an odd one, so rows of different height stand side by side.
        // Each entry is marked as failed, hence 300 of 300 below.
        orders.append({QUuid::createUuid(), clock.now(), u"DRY RUN"_s, u"SELL"_s, u"GOOGL 251219C00600000"_s, 12, 11.5,
                       false, u"The broker refused it. "_s.repeated(1 + orders.size() % 2 * 8)});
    }
    // The log file is written during the restart, so the executor comes up with these entries as
    // if from an earlier session.
    restart([&] { writeFile(LiveOrderExecutor::logFileName, Json::encode(orders)); });
    signIn();
    stores().account.set(&PaperAccount::Values::startingBalance, 1'000'000);
    monitor().set(&MonitorPrefs::channelIds, StandInWorld::alertChannel);
    monitor().set(&MonitorPrefs::autoBuyEnabled, true);
    // With a minimum confidence of 0, no pasted alert falls short on confidence, so auto-buy takes
    // them on to the risk gate and its log fills up.
    monitor().set(&MonitorPrefs::autoBuyMinConfidence, 0);
    for (const QString& ticker : GenerateSignalConfig::watchlist().first(12))
        monitor().ingestPasted(qformat("BTO ${} calls", ticker));
    clock.advance(5s);
    open();

    ui->click("Risk gate log");
    ui->click("Tastytrade order log");
    EXPECT_TRUE(ui->shows("300 orders · 300 failed · mode OFF"));
    EXPECT_TRUE(ui->shows("PASS"));
    expectTidyAtBothSizes(u"monitor-logs"_s);
}

// The pointer rests on AAPL's Buy when INTC arrives above it and pushes AAPL down. A click without
// moving would now hit INTC, which the trader never chose.
TEST_F(MonitorPage, ACardThatMovedUnderThePointerIsNotBoughtUntilAMomentHasPassed)
{
    signIn();
    open();
    saveConnection();
    switchOn();
    world.postEntryAlert(world.nearTheMoney(u"AAPL"_s, SignalDirection::call));
    clock.advance(PressGuard::moment);
    ui->pointAt(ui->find<Button>("Buy"));

    world.postEntryAlert(world.nearTheMoney(u"INTC"_s, SignalDirection::call));
    ManualClock::settle();
    ASSERT_EQ(monitor().detected().size(), 2);
    // A copy and not a reference, because the monitor's list changes while the test still needs
    // this id.
    const DetectedSignal intc = monitor().detected().first();
    ASSERT_EQ(intc.ticker, u"INTC"_s);
    // Looks at every alert, since the press must buy neither the card that moved away nor the one
    // that took its place.
    const auto noneTaken = [&] {
        for (const DetectedSignal& alert : monitor().detected()) {
            EXPECT_FALSE(monitor().isBuying(alert.id));
            EXPECT_EQ(alert.outcome, DetectedSignal::Outcome::pending);
        }
    };
    ui->clickHere();
    noneTaken();
    EXPECT_TRUE(ui->shows(PressGuard::refusalText()));
    // Nor after the moment, the pointer still at rest, and nor the second press after the refusal.
    for (const Duration wait : {70ms, 540ms}) {
        clock.advance(PressGuard::moment + wait);
        ui->clickHere();
        noneTaken();
        EXPECT_TRUE(ui->shows(PressGuard::refusalText()));
    }

    // Once the cards have been still for a moment and the pointer has aimed again, the press goes to the one now under
    // the pointer. The new card may still change as its details arrive, which starts the moment again. A quick buy may
    // be over once the press is.
    const auto taken = [&] {
        return monitor().isBuying(intc.id) || monitor().detected().first().outcome != DetectedSignal::Outcome::pending;
    };
    // Details that arrive late may restart the guard, so one try may not be enough; ten bound the
    // loop, and the check after it fails if none was taken.
    for (int tries = 0; tries < 10 && !taken(); ++tries) {
        clock.advance(PressGuard::moment);
        ui->nudge();
        ui->clickHere();
    }
    ASSERT_TRUE(taken());
    ASSERT_TRUE(clock.advanceUntil([&] { return !monitor().isBuying(intc.id); }, 2min));
    EXPECT_EQ(monitor().detected().first().outcome, DetectedSignal::Outcome::bought);
    // Newest alerts come first, so the last one is AAPL, which must be untouched.
    EXPECT_EQ(monitor().detected().last().outcome, DetectedSignal::Outcome::pending);
    EXPECT_EQ(stores().positions.positions().first().ticker, u"INTC"_s);
}

// Here the pointer or keyboard reaches the button after the new card is already in place, so
// nothing moves beneath it. The card is still too new to have been read, and the same refusal must
// apply to a click, Return and Space.
TEST_F(MonitorPage, ACardThatCameJustBeforeThePointerOrTheKeyboardIsNotBoughtUntilTheTraderAimsAgain)
{
    // One way of reaching and pressing Buy. The alert in aimedAt is on top while the trader
    // decides, the one in arrived takes its place, and aimAgain is the gesture that must make the
    // next press count.
    struct Way {
        const char* name;
        QString aimedAt;
        QString arrived;
        std::function<void(const MonitorPage&, QWidget& buy)> arrive;
        std::function<void(const MonitorPage&)> press;
        std::function<void(const MonitorPage&)> aimAgain;
    };
    // Leaves the button and returns to the same one, which for the keyboard is what a nudge is for
    // the pointer.
    const auto tabAwayAndBack = [](const MonitorPage& rig) {
        rig.ui->press(Qt::Key_Backtab);
        rig.ui->press(Qt::Key_Tab);
    };
    const QList<Way> ways{
        {"pointer", u"JD"_s, u"INTC"_s, [](const MonitorPage& rig, QWidget& buy) { rig.ui->pointAt(buy); },
         [](const MonitorPage& rig) { rig.ui->clickHere(); }, [](const MonitorPage& rig) { rig.ui->nudge(); }},
        {"Return", u"PDD"_s, u"SOFI"_s, [](const MonitorPage&, QWidget& buy) { buy.setFocus(Qt::TabFocusReason); },
         [](const MonitorPage& rig) { rig.ui->press(Qt::Key_Return); }, tabAwayAndBack},
        {"Space", u"DIS"_s, u"BAC"_s, [](const MonitorPage&, QWidget& buy) { buy.setFocus(Qt::TabFocusReason); },
         [](const MonitorPage& rig) { rig.ui->press(Qt::Key_Space); }, tabAwayAndBack}};
    signIn();
    // Live mode is set directly further down, without the page's confirmation, so the accounts
    // have to be loaded first.
    await(executor().refreshAccounts());
    executor().set(&LiveOrderExecutor::Values::maxDollarsPerTrade, 2000.0);
    executor().set(&LiveOrderExecutor::Values::mode, Mode::live);
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        monitor().clearDetected();
        open();
        // The monitor stays on from one pass to the next, and clicking the switch again would turn
        // it off.
        if (!monitor().enabled()) {
            saveConnection();
            switchOn();
        }
        world.postEntryAlert(world.nearTheMoney(way.aimedAt, SignalDirection::call));
        clock.advance(PressGuard::moment);
        // Parks the pointer away from the cards, so that in each pass the only approach to Buy is
        // the one made by arrive.
        ui->pointAt(ui->find("Monitor enabled"));
        const qsizetype orders = world.broker.orders().size();

        // On its way to the Buy of the alert on top, the pointer or the keyboard comes there 0.15 s after another alert
        // took its place.
        world.postEntryAlert(world.nearTheMoney(way.arrived, SignalDirection::call));
        ManualClock::settle();
        ASSERT_EQ(monitor().detected().first().ticker, way.arrived);
        clock.advance(150ms);
        QWidget* top = nullptr;
        // Finds the Buy highest on the screen by global position, because child order need not
        // match the order of the cards and their buttons have different parents.
        for (Button* buy : page->findChildren<Button*>()) {
            if (buy->isVisible() && buy->label() == u"Buy"_s
                && (!top || buy->mapToGlobal(QPoint()).y() < top->mapToGlobal(QPoint()).y()))
                top = buy;
        }
        ASSERT_TRUE(top);
        way.arrive(*this, *top);
        // The presses come 300 ms and 1300 ms after the card did: 150 ms before arriving, then 150
        // ms, then another 1000 ms. The second shows that lingering on the button does not count
        // as aiming.
        for (const Duration wait : {150ms, 1000ms}) {
            clock.advance(wait);
            way.press(*this);
            for (const DetectedSignal& alert : monitor().detected()) {
                EXPECT_FALSE(monitor().isBuying(alert.id)) << wait.count();
                EXPECT_EQ(alert.outcome, DetectedSignal::Outcome::pending) << wait.count();
            }
            EXPECT_EQ(world.broker.orders().size(), orders);
            EXPECT_TRUE(ui->shows(PressGuard::refusalText())) << wait.count();
        }

        way.aimAgain(*this);
        // Aiming again must take the note away before the press, so the trader can see that the
        // button is ready.
        EXPECT_FALSE(ui->shows(PressGuard::refusalText()));
        way.press(*this);
        const QUuid arrived = monitor().detected().first().id;
        ASSERT_TRUE(clock.advanceUntil([&] { return !monitor().isBuying(arrived); }, 2min));
        EXPECT_EQ(monitor().detected().first().outcome, DetectedSignal::Outcome::bought)
            << monitor().detected().first().outcomeDetail.value_or(QString());
        EXPECT_EQ(monitor().detected().last().outcome, DetectedSignal::Outcome::pending);
        EXPECT_EQ(stores().positions.positions().first().ticker, way.arrived);
        // One more order than before the pass: the two refused presses were not kept and sent
        // later.
        EXPECT_EQ(world.broker.orders().size(), orders + 1);
    }
}

// Walks a lazily built list by keyboard, down and up. Tab must find the next button even if its
// card does not exist yet, scroll it fully into view, and pass over cards without buttons.
TEST_F(MonitorPage, TabLeadsThroughEveryCardBuiltOrNot)
{
    // A run of settled alerts, whose cards have no buttons, longer than the list is high, and one at the end.
    const auto settled = [](int index) { return (index >= 5 && index < 12) || index == 29; };
    QList<DetectedSignal> alerts;
    for (int index = 0; index < 30; ++index)
        alerts.append(
            {.timestamp = clock.now().addSecs(-index),
             .ticker = qformat("T{}", index),
             .confidence = 90,
             .outcome = settled(index) ? DetectedSignal::Outcome::skipped : DetectedSignal::Outcome::pending});
    ASSERT_TRUE(monitor().applySyncedDetected(Json::encode(alerts)));
    signIn();
    open();
    auto& list = ui->find<LazyListView>("Detected signals");
    // Proves that most of the 30 cards are not built yet; otherwise ordinary focus order would be
    // enough to pass.
    ASSERT_LT(page->findChildren<DetectedSignalCard*>().size(), 7);
    // Climbs from the focused button to its card and reads the first text there, the ticker.
    // Outside a card, or with no focus at all, the result is an empty string.
    const auto focusedTicker = [] {
        QWidget* card = QApplication::focusWidget();
        while (card && !qobject_cast<DetectedSignalCard*>(card))
            card = card->parentWidget();
        return card ? textsUnder(*card).value(0) : QString();
    };
    const auto expectInView = [&](const QString& ticker, const char* button) {
        QWidget& focused = *QApplication::focusWidget();
        ASSERT_TRUE(list.isAncestorOf(&focused)) << ticker.toStdString();
        EXPECT_EQ(focusedTicker(), ticker);
        EXPECT_EQ(focused.accessibleName(), QString::fromUtf8(button)) << ticker.toStdString();
        // Maps the button into viewport coordinates and asks for its whole rectangle, so a button
        // cut off at the edge fails.
        EXPECT_TRUE(list.viewport()->rect().contains(QRect(focused.mapTo(list.viewport(), QPoint()), focused.size())))
            << ticker.toStdString() << ' ' << button;
    };
    ui->find<Button>("Skip").setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focusedTicker(), u"T0"_s);
    for (int index = 0; index < 29; ++index) {
        if (settled(index))
            continue;
        const QString ticker = qformat("T{}", index);
        // T0's Skip already has the focus, so the first Tab goes to its Buy.
        if (index > 0) {
            ui->press(Qt::Key_Tab);
            expectInView(ticker, "Skip");
        }
        ui->press(Qt::Key_Tab);
        expectInView(ticker, "Buy");
    }
    // Past the last card that has a button, the keyboard leaves the list, and comes back to that card.
    ui->press(Qt::Key_Tab);
    EXPECT_FALSE(list.isAncestorOf(QApplication::focusWidget()));
    EXPECT_NE(QApplication::focusWidget(), &list);
    for (int index = 28; index >= 0; --index) {
        if (settled(index))
            continue;
        const QString ticker = qformat("T{}", index);
        ui->press(Qt::Key_Backtab);
        expectInView(ticker, "Buy");
        ui->press(Qt::Key_Backtab);
        expectInView(ticker, "Skip");
    }
    ui->press(Qt::Key_Backtab);
    // The list itself is the stop before its first card on the way back.
    EXPECT_EQ(QApplication::focusWidget(), &list);
}

// When Tab scrolls a card into view, the card moves, but by the trader's own key. The guard must
// tell this from a card that moved on its own and accept the press; the second half checks that a
// newly arrived card is still refused.
TEST_F(MonitorPage, AKeyboardPressOnACardThatItsOwnTabScrolledIntoViewIsTaken)
{
    signIn();
    await(executor().refreshAccounts());
    executor().set(&LiveOrderExecutor::Values::maxDollarsPerTrade, 2000.0);
    executor().set(&LiveOrderExecutor::Values::mode, Mode::live);
    open();
    saveConnection();
    switchOn();
    const QStringList tickers{u"AAPL"_s, u"AMD"_s, u"NVDA"_s, u"TSLA"_s, u"INTC"_s, u"PDD"_s,
                              u"SOFI"_s, u"DIS"_s, u"BAC"_s,  u"JD"_s,   u"MSFT"_s, u"META"_s};
    for (const QString& ticker : tickers) {
        world.postEntryAlert(world.nearTheMoney(ticker, SignalDirection::call));
        ManualClock::settle();
    }
    // Leaves the cards standing long enough that none counts as new when the walk starts.
    clock.advance(3min);
    ASSERT_EQ(monitor().detected().size(), tickers.size());
    auto& list = ui->find<LazyListView>("Detected signals");
    QScrollBar& bar = *list.verticalScrollBar();
    const auto focusedAlert = [this]() -> std::optional<DetectedSignal> {
        QWidget* card = QApplication::focusWidget();
        while (card && !qobject_cast<DetectedSignalCard*>(card))
            card = card->parentWidget();
        const QString ticker = card ? textsUnder(*card).value(0) : QString();
        for (const DetectedSignal& alert : monitor().detected()) {
            if (alert.ticker == ticker)
                return alert;
        }
        return std::nullopt;
    };
    // Tab goes down the list and Return skips every other card as Tab reaches it, most of them out of view; Shift-Tab
    // comes back up, and Return buys each card left as it reaches it.
    int taken = 0;
    int scrolled = 0;
    ui->find<Button>("Skip").setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        // Twelve cards with two buttons give at most 24 stops, so 40 is only a bound; the loop
        // normally ends when the focus leaves the cards.
        for (int stop = 0; stop < 40; ++stop) {
            const int before = bar.value();
            ui->press(key);
            const std::optional<DetectedSignal> alert = focusedAlert();
            if (!alert)
                break;
            const auto& control = *static_cast<Button*>(QApplication::focusWidget());
            // Going down, Skip is wanted on odd positions in tickers. META, the newest and on top,
            // is odd too, but its Skip has the focus before the first Tab, so it is passed and
            // bought on the way up.
            const bool wanted = key == Qt::Key_Tab ? control.label() == u"Skip"_s && tickers.indexOf(alert->ticker) % 2
                                                   : control.label() == u"Buy"_s;
            if (!wanted)
                continue;
            SCOPED_TRACE(alert->ticker.toStdString());
            // Compares the scroll bar from before the key press, to count how often this really
            // was a card brought into view by its own Tab.
            scrolled += bar.value() != before;
            clock.advance(400ms);
            ui->press(Qt::Key_Return);
            EXPECT_FALSE(ui->shows(PressGuard::refusalText()));
            ASSERT_TRUE(clock.advanceUntil([&] { return !monitor().isBuying(alert->id); }, 2min));
            // Searches by id, as the alert found before the press is a copy and would still say
            // pending.
            const qsizetype index =
                std::ranges::find(monitor().detected(), alert->id, &DetectedSignal::id) - monitor().detected().begin();
            const DetectedSignal::Outcome outcome = monitor().detected().at(index).outcome;
            EXPECT_EQ(outcome, key == Qt::Key_Tab ? DetectedSignal::Outcome::skipped : DetectedSignal::Outcome::bought)
                << monitor().detected().at(index).outcomeDetail.value_or(QString());
            taken += outcome != DetectedSignal::Outcome::pending;
            clock.advance(2s);
        }
    }
    // Five skipped going down (JD, DIS, PDD, TSLA, AMD) and seven bought coming up make all
    // twelve.
    EXPECT_EQ(taken, 12);
    // Without this the test could pass with hardly any card scrolled, and would no longer cover
    // its own case.
    EXPECT_GE(scrolled, 10);

    // At either size, Tab from the list to a card that came 0.15 s before is refused, and says so.
    for (const auto& [size, ticker] : {std::pair(small, u"QQQ"_s), std::pair(large, u"IWM"_s)}) {
        SCOPED_TRACE(size.width());
        page->resize(size);
        // Starts from the list itself at the top, so that a single Tab leads to the newest card.
        // Each size uses a fresh ticker to make that card new again.
        list.setFocus(Qt::BacktabFocusReason);
        bar.setValue(0);
        ui->screenshot(qformat("monitor-keyboard-scrolled-{}", size.width()));
        EXPECT_FALSE(ui->shows(PressGuard::refusalText()));
        world.postEntryAlert(world.nearTheMoney(ticker, SignalDirection::put));
        ManualClock::settle();
        clock.advance(150ms);
        ui->press(Qt::Key_Tab);
        ASSERT_EQ(focusedAlert().value_or(DetectedSignal{}).ticker, ticker);
        ui->press(Qt::Key_Return);
        EXPECT_TRUE(ui->shows(PressGuard::refusalText()));
        EXPECT_EQ(monitor().detected().first().outcome, DetectedSignal::Outcome::pending);
        ui->screenshot(qformat("monitor-keyboard-arrived-{}", size.width()));
        clock.advance(2s);
        ui->press(Qt::Key_Backtab);
    }
}

// Settling a card removes the button that has the focus. If the focus then fell to some other
// control, the next Return could act there, so it has to stay on the card.
TEST_F(MonitorPage, AfterSkipOrBuyTheKeyboardStaysOnItsCardWhereItShows)
{
    signIn();
    await(executor().refreshAccounts());
    executor().set(&LiveOrderExecutor::Values::maxDollarsPerTrade, 2000.0);
    executor().set(&LiveOrderExecutor::Values::mode, Mode::live);
    const auto tickerOf = [](QWidget* widget) {
        while (widget && !qobject_cast<DetectedSignalCard*>(widget))
            widget = widget->parentWidget();
        return widget ? textsUnder(*widget).value(0) : QString();
    };
    for (const QString& press : {u"Skip"_s, u"Buy"_s}) {
        SCOPED_TRACE(press.toStdString());
        QList<DetectedSignal> alerts;
        for (const char* ticker : {"AMD", "INTC", "PDD"})
            alerts.append(
                {.timestamp = clock.now().addSecs(-60), .ticker = QString::fromUtf8(ticker), .confidence = 90});
        ASSERT_TRUE(monitor().applySyncedDetected(Json::encode(alerts)));
        open();
        auto& list = ui->find<LazyListView>("Detected signals");
        clock.advance(PressGuard::moment);

        // Tab leads to the second card's Skip or Buy, and Return takes that card's buttons away.
        ui->find<Button>("Skip").setFocus(Qt::TabFocusReason);
        // From AMD's Skip, the stops are AMD's Buy, INTC's Skip, INTC's Buy: two Tabs reach Skip
        // on the second card and three reach Buy.
        for (int stop = 0; stop < (press == u"Skip" ? 2 : 3); ++stop)
            ui->press(Qt::Key_Tab);
        ASSERT_EQ(static_cast<Button*>(QApplication::focusWidget())->label(), press);
        ui->press(Qt::Key_Return);
        ASSERT_TRUE(clock.advanceUntil(
            [&] { return monitor().detected().at(1).outcome != DetectedSignal::Outcome::pending; }, 2min));
        ASSERT_FALSE(ui->shows(press) && tickerOf(&ui->find(press)) == u"INTC");

        // The keyboard stays on that card, which shows it.
        QWidget& focused = *QApplication::focusWidget();
        EXPECT_EQ(tickerOf(&focused), u"INTC"_s);
        ASSERT_TRUE(focused.isVisible());
        // Draws the same widget with and without focus. If the two pictures are equal, a keyboard
        // user could not see where they are.
        const QImage shown = focused.grab().toImage();
        page->setFocus();
        EXPECT_TRUE(focused.grab().toImage() != shown) << "the card shows no focus";
        // Gives the focus back, since the keys below must start from INTC's card.
        focused.setFocus();
        ui->screenshot(u"monitor-keyboard-after-"_s + press.toLower());

        // Keys that go on from there reach the cards beside it, and never the switch of the monitor's orders.
        ui->press(Qt::Key_Backtab);
        EXPECT_EQ(tickerOf(QApplication::focusWidget()), u"AMD"_s);
        // From AMD this lands on PDD, as INTC no longer has a button to stop at.
        ui->press(Qt::Key_Tab);
        EXPECT_EQ(tickerOf(QApplication::focusWidget()), u"PDD"_s);
        EXPECT_TRUE(list.isAncestorOf(QApplication::focusWidget()));
        ui->press(Qt::Key_Return);
        EXPECT_EQ(executor().mode(), Mode::live);
        // Closes the page so that the second pass opens a new one on the fresh alerts; the
        // references to its widgets end here.
        page.reset();
    }
}

// Provokes a refusal on each button at both window sizes, then compares rectangles: the note must
// lie inside the page and the refused card without covering the ticker, contract, author or
// buttons.
TEST_F(MonitorPage, ARefusalsNoteLeavesWhatTheCardSaysAndItsButtonsReadable)
{
    signIn();
    QList<DetectedSignal> alerts;
    // Puts the new alert first and applies the whole list again, so the earlier cards move down
    // under the resting pointer.
    const auto arrives = [&](const QString& ticker) {
        alerts.prepend(DetectedSignal{.timestamp = clock.now(),
                                      .authorName = u"alerter"_s,
                                      .ticker = ticker,
                                      .strike = 190,
                                      .expiration = u"2025-11-28"_s,
                                      .confidence = 90,
                                      .sourceText = u"BTO $"_s + ticker + u" 190c 11/28 @ 2.10"_s,
                                      .alertPremium = 2.10});
        ASSERT_TRUE(monitor().applySyncedDetected(Json::encode(alerts)));
        Driver::settle();
    };
    arrives(u"AAPL"_s);
    open();
    // One ticker for each combination of two sizes and two buttons; takeFirst uses up one per
    // pass.
    QStringList next{u"INTC"_s, u"AMD"_s, u"PDD"_s, u"BAC"_s};
    for (const QSize size : {small, large}) {
        page->resize(size);
        for (const char* press : {"Skip", "Buy"}) {
            SCOPED_TRACE(qformat("{} {}", size.width(), press));
            clock.advance(PressGuard::moment);
            // Picks the highest visible match in page coordinates, for a button and later for a
            // whole card.
            const auto topmost = [&](const auto& matches) {
                QWidget* top = nullptr;
                for (QWidget* each : page->findChildren<QWidget*>()) {
                    if (each->isVisible() && matches(*each)
                        && (!top || each->mapTo(page.get(), QPoint()).y() < top->mapTo(page.get(), QPoint()).y()))
                        top = each;
                }
                return top;
            };
            ui->pointAt(*topmost([press](const QWidget& each) {
                const auto* button = qobject_cast<const Button*>(&each);
                return button && button->label() == QString::fromUtf8(press);
            }));
            arrives(next.takeFirst());
            ui->clickHere();
            const std::optional<QRect> note = ui->refusalNote();
            ASSERT_TRUE(note);
            EXPECT_TRUE(QRect(QPoint(), page->size()).contains(*note));
            // On the card that came to the top, under the pointer.
            const QWidget* card =
                topmost([](const QWidget& each) { return qobject_cast<const DetectedSignalCard*>(&each) != nullptr; });
            const QRect place(card->mapTo(page.get(), QPoint()), card->size());
            ASSERT_TRUE(place.contains(ui->pointer()));
            EXPECT_TRUE(place.contains(*note));
            // Recognizes the parts to keep clear by their text, since the card offers no names for
            // them here. The strike of 190 appears in a text that starts with "Call 190".
            for (const QWidget* part : card->findChildren<QWidget*>()) {
                const QString text = textsUnder(*part).join(u' ');
                if (part->isVisible()
                    && (text == alerts.first().ticker || text.startsWith(u"Call 190") || text.contains(u"@alerter")
                        || text == u"Skip" || text == u"Buy"))
                    EXPECT_FALSE(note->intersects(QRect(part->mapTo(page.get(), QPoint()), part->size()))) << text;
            }
            if (std::string_view(press) == "Buy")
                ui->screenshot(qformat("monitor-refused-card-{}", size.width()));
            // Moves the pointer so that the next pass does not begin with the old refusal.
            ui->nudge();
        }
    }
    // The first alert and the four that arrived are all there, and none was bought or skipped by
    // the refused clicks.
    EXPECT_EQ(monitor().detected().size(), 5);
    for (const DetectedSignal& alert : monitor().detected())
        EXPECT_EQ(alert.outcome, DetectedSignal::Outcome::pending);
}

// Uses a nearly full list to check two things: few cards exist at once, and an alert added above
// leaves the reader's place alone.
TEST_F(MonitorPage, BuildsOnlyTheAlertsInViewAndKeepsItsPlace)
{
    QList<DetectedSignal> alerts;
    // Loads one alert fewer than the limit, 199, named T0 to T198. The paste below makes 200 and
    // so pushes none out.
    for (int index = 0; index < DiscordMonitor::maxDetected - 1; ++index) {
        alerts.append({.timestamp = clock.now().addSecs(-4000 - index),
                       .authorName = u"alerter"_s,
                       .ticker = qformat("T{}", index),
                       .strike = 12.25,
                       .confidence = 90,
                       .sourceText = u"a long story about the trade "_s.repeated(1 + index % 2 * 40),
                       .outcome = static_cast<DetectedSignal::Outcome>(index % 4),
                       .outcomeDetail = u"What became of it"_s});
    }
    ASSERT_TRUE(monitor().applySyncedDetected(Json::encode(alerts)));
    signIn();
    open();
    saveConnection();
    ui->click("Autonomous");
    expectTidyAtBothSizes(u"monitor-full"_s);
    EXPECT_LT(page->findChildren<DetectedSignalCard*>().size(), 10);

    QScrollBar& bar = *ui->find<LazyListView>("Detected signals").verticalScrollBar();
    bar.setValue(bar.maximum() / 2);
    Driver::settle();
    // A QPointer turns null if the card is destroyed, so the check after the paste also shows that
    // the card was kept and not rebuilt.
    const QPointer card = page->findChildren<DetectedSignalCard*>().first();
    const QPoint place = card->pos();
    paste(u"$AAPL calls"_s);
    ASSERT_TRUE(ui->shows("(200)") && card);
    EXPECT_EQ(card->pos(), place);

    bar.triggerAction(QScrollBar::SliderToMaximum);
    // The oldest alert is still reachable at the very end, so the scroll range covers cards that
    // had not been built.
    EXPECT_TRUE(ui->shows("T198"));
    ui->click("Clear detected signals");
    EXPECT_TRUE(ui->shows("Turn on Monitor enabled and paste a token to start"));
}

} // namespace
} // namespace corvantine
