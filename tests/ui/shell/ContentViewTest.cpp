#include "ui/shell/ContentView.h"

#include "core/PrivateFiles.h"
#include "core/Text.h"
#include "demo/Seeding.h"
#include "desk/Fmt.h"
#include "desk/ShellText.h"
#include "rig/DeskRig.h"
#include "sync/SyncAPI.h"
#include "sync/SyncCrypto.h"
#include "sync/SyncSession.h"
#include "trading/TradingGate.h"
#include "ui/kit/Kit.h"
#include "ui/overview/OrderTicketPanel.h"
#include "ui/shell/BrokerOrdersView.h"
#include "widgets/Driver.h"

#include <QApplication>
#include <QPointer>

namespace corvantine {
namespace {

using testing::IsEmpty;

// The window is declared before its driver, so the driver is destroyed first.
struct Window : testing::Test, DeskRig {
    using Mode = LiveOrderExecutor::Mode;
    using Routing = LiveOrderExecutor::Values;

    std::optional<ContentView> window;
    std::optional<Driver> driver;

    // A second call replaces both the window and the driver, so a reference from an earlier call
    // must not be used after it.
    Driver& open(QSize size = {1280, 800})
    {
        window.emplace(stores());
        return driver.emplace(*window, size);
    }

    /// Leaves the files of a sync sign-in in a home, and gives the token.
    QString storeSyncSession(const QString& folder, const QString& name)
    {
        Storage files(folder);
        const QString id = SyncSession::deviceIdentity(files);
        // The 64 digits are a key of 32 bytes written in hex, each byte 0x11. A test that seals a
        // file for this session must use the same bytes.
        const SyncSession session{u"a@b.c"_s, world.syncServer.issueToken(u"a@b.c"_s, id, name), QString(64, u'1'), id,
                                  name};
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(session.save(files));
        return session.token;
    }
};

TEST_F(Window, EveryPageIsReachedFromTheSidebarAndBuiltAnew)
{
    fill();
    Driver& ui = open();
    EXPECT_EQ(window->windowTitle(), u"CORVANTINE · OPTIONS"_s);
    EXPECT_FALSE(window->windowIcon().pixmap(64).isNull());
    EXPECT_EQ(window->page(), DeskPage::overview);
    // The Signals page loads the broker's accounts, and the top bar must then fit the account on every page.
    ui.click("Signals");
    ASSERT_TRUE(clock.advanceUntil([this] { return stores().executor.values().accountNumber.has_value(); }, 10s));
    const QString account = *stores().executor.values().accountNumber;
    for (const DeskPage page : allCases<DeskPage>()) {
        ui.click(toText(page));
        EXPECT_EQ(window->page(), page);
        // The size is checked on each page because a page with too wide a minimum would push the
        // window larger.
        EXPECT_EQ(window->size(), QSize(1280, 800));
        EXPECT_TRUE(ui.shows(u" ("_s + account + u')'));
        EXPECT_THAT(ui.layoutFaults(), IsEmpty()) << toText(page);
        ui.screenshot(u"window-"_s + toText(page).toLower());
    }
    // These four pages carry tabs. Looking up a widget that is not there throws, so finding the
    // strip is the whole check.
    for (const DeskPage page : {DeskPage::signals, DeskPage::positions, DeskPage::journal, DeskPage::orders}) {
        window->setPage(page);
        EXPECT_NO_THROW(ui.find<PillStrip>("Page tabs")) << toText(page);
    }

    ui.click("Auto log");
    EXPECT_FALSE(ui.shows("Order log"));
    // The pointer turns null when the widget is destroyed, which tells a page that was let go from
    // one that is merely hidden.
    const QPointer<QWidget> left = &window->pageWidget();
    EXPECT_EQ(ui.find("New signals").toolTip(), u"3 new signal(s)"_s);
    ui.click("New signals");
    EXPECT_EQ(window->page(), DeskPage::signals);
    EXPECT_TRUE(left.isNull());
    // The Auto log tab picked above is not remembered: the page is new and shows its order count
    // again.
    ui.click("Orders");
    EXPECT_TRUE(ui.shows("0 orders · mode Paper"));

    // Settings goes back to the page that it was opened from, by the shortcut as by Done: first
    // Orders, then Risk.
    ui.click("Settings");
    ui.press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(window->page(), DeskPage::orders);
    ui.click("Risk");
    ui.click("Settings");
    ui.click("Done");
    EXPECT_EQ(window->page(), DeskPage::risk);
}

TEST_F(Window, ARejectedLoginKeepsTheSheetAndAGoodOneClosesIt)
{
    Driver& ui = open();
    EXPECT_TRUE(ui.shows("Broker not connected"));
    ui.click("Not connected");
    EXPECT_FALSE(ui.shows("Keychain") || ui.shows("cannot place orders"));
    // The blanks around the secret must be gone by the time it is stored. Connect stays off until
    // the token is filled in too; the label can stay empty.
    ui.type("OAuth Client Secret", u" "_s + StandInBroker::clientSecret + u' ');
    EXPECT_FALSE(ui.find<Button>("Connect").isEnabled());
    ui.type("Personal Refresh Token", "wrong");
    ui.type("Label (optional)", "IRA");

    // The reply is held back for 2 seconds, so there is a time in which the request is under way.
    // Neither Escape nor Cancel may close the sheet then. The 3 seconds below carry the clock past
    // the reply.
    world.broker.script({.target = u"/oauth/token"_s, .delay = 2s});
    ui.press(Qt::Key_Return);
    ui.press(Qt::Key_Escape);
    ASSERT_TRUE(ui.hasSheet());
    EXPECT_FALSE(ui.find<Button>("Cancel").isEnabled());
    clock.advance(3s);
    ASSERT_TRUE(ui.shows("Tastytrade · error"));
    const auto& refusal = ui.find<Label>(stores().tasty.auth().message);
    EXPECT_EQ(refusal.color().name(), Theme::negative.name());
    EXPECT_EQ(refusal.font().toString(), Font::meta.font().toString());
    // A token that the broker refused must not be stored, or the next launch would start with it.
    EXPECT_FALSE(keychain.get(Keychain::refreshTokenKey));
    EXPECT_THAT(ui.layoutFaults(), IsEmpty());
    ui.screenshot("login-rejected");

    // Only the token is typed again, so this also shows that the secret stayed in its field after
    // the refusal.
    ui.type("Personal Refresh Token", StandInBroker::refreshToken);
    ui.click("Connect");
    clock.advance(1s);
    EXPECT_FALSE(ui.hasSheet());
    EXPECT_EQ(keychain.get(Keychain::clientSecretKey), StandInBroker::clientSecret);
    EXPECT_TRUE(ui.shows("All systems operational"));

    stores().executor.set(&Routing::accountNumber, u"ABC12345"_s);
    // The button takes its name from the label typed in the sheet and the account number. Pressing
    // it must not sign out by itself; only Disconnect does.
    ui.click("IRA (ABC12345)");
    EXPECT_TRUE(stores().tasty.isSignedIn());
    ui.click("Disconnect");
    EXPECT_TRUE(ui.shows("Not connected"));
    EXPECT_FALSE(keychain.get(Keychain::refreshTokenKey));
}

/// Whether the widget with the focus looks different when the keyboard brought it there. A field shows its focus in any
/// case.
bool showsFocusRing(QWidget& window, QWidget& focused)
{
    // The picture takes in 3 pixels on each side, since a ring may be drawn outside the widget's
    // own edge.
    const QRect around = QRect(focused.mapTo(&window, QPoint()), focused.size()).adjusted(-3, -3, 3, 3);
    // Qt sets this attribute on a window when the keyboard moves the focus. Setting it by hand
    // gives both looks of the same widget, and a ring shows as a difference between the two
    // pictures.
    const auto look = [&](bool byKeyboard) {
        window.setAttribute(Qt::WA_KeyboardFocusChange, byKeyboard);
        return window.grab(around).toImage();
    };
    return focused.inherits("QLineEdit") || focused.inherits("QPlainTextEdit") || look(false) != look(true);
}

TEST_F(Window, EveryTabStopAfterTheSidebarShowsItsFocusRing)
{
    fill();
    // An empty second name means that the page has no tab to pick. The loop body tests its first
    // character for that.
    for (const auto& [page, tab] : {std::pair{"Overview", ""}, {"Signals", ""}, {"Signals", "Scanner signals"}}) {
        Driver& ui = open();
        ui.click(page);
        if (*tab)
            ui.click(tab);
        // The walk starts from the sidebar's Settings entry, so the first Tab leads on from there.
        ui.find("Settings").setFocus(Qt::TabFocusReason);
        // Cards are built as Tab reaches them and let go once out of view, so a new stop may take a gone one's address.
        QList<QPointer<QWidget>> stops;
        const auto seen = [&stops] {
            return std::ranges::any_of(
                stops, [](const QPointer<QWidget>& stop) { return stop && stop == QApplication::focusWidget(); });
        };
        // Tab goes round the window, so the walk ends at the first stop that was met before and
        // still exists. A stop that was destroyed reads as null and cannot end it early.
        for (ui.press(Qt::Key_Tab); !seen(); ui.press(Qt::Key_Tab)) {
            QWidget& focused = *QApplication::focusWidget();
            stops.append(&focused);
            EXPECT_TRUE(showsFocusRing(*window, focused))
                << page << ' ' << tab << ": " << focused.metaObject()->className() << ' '
                << focused.accessibleName().toStdString();
        }
        // Guards against a walk that closed its circle after a few stops and so checked next to
        // nothing.
        EXPECT_GT(stops.size(), 20) << page << ' ' << tab;
    }
}

/// Where a widget lies in its window.
QRect placeInWindow(const QWidget& widget)
{
    return {widget.mapTo(widget.window(), QPoint()), widget.size()};
}

TEST_F(Window, ARefusalShowsBesideWhatWasPressedInTheWindow)
{
    fill();
    // Settling lets the alert through to the monitor, which puts the newest signal first. The
    // check makes sure that the screen has changed before the test presses anything.
    const auto alertArrives = [this](const QString& ticker) {
        world.postEntryAlert(world.nearTheMoney(ticker, SignalDirection::call));
        ManualClock::settle();
        ASSERT_EQ(stores().monitor.detected().first().ticker, ticker);
    };
    for (const QSize size : {QSize(1280, 800), QSize(1680, 1050)}) {
        Driver& ui = open(size);
        // The note is inside the window, close to the pointer, and over none of `others`, the items beside the one
        // pressed and the control itself.
        const auto expectShown = [&](const QString& name, const QList<QRect>& others) {
            SCOPED_TRACE(name.toStdString());
            // The note is found by its words: the visible widgets that report the refusal text are
            // kept, and there must be just one.
            QList<QWidget*> notes = window->findChildren<QWidget*>();
            notes.removeIf([](const QWidget* each) {
                const auto* source = dynamic_cast<const TextSource*>(each);
                return !each->isVisible() || !source || !source->texts().contains(PressGuard::refusalText());
            });
            ASSERT_THAT(notes, testing::SizeIs(1));
            const QRect note = placeInWindow(*notes.first());
            EXPECT_TRUE(window->rect().contains(note));
            const QPoint pointer = ui.pointer();
            // Clamping the pointer to the note's edges gives the note's point closest to it, or
            // the pointer itself if it is inside. With the pointer at (500, 300) and a note that
            // starts at (520, 310), the distance is 20 + 10 = 30, within the 60 allowed.
            const QPoint nearest(std::clamp(pointer.x(), note.left(), note.right()),
                                 std::clamp(pointer.y(), note.top(), note.bottom()));
            EXPECT_LE((nearest - pointer).manhattanLength(), 60) << pointer.x() << ' ' << note.left();
            for (const QRect& other : others)
                EXPECT_FALSE(note.intersects(other)) << other.top();
            EXPECT_THAT(ui.layoutFaults(), IsEmpty());
            ui.screenshot(qformat("refusal-{}-{}", name, size.width()));
            // Moving the pointer a little must take the note away, which also clears the window
            // for the next case.
            ui.nudge();
            EXPECT_FALSE(ui.shows(PressGuard::refusalText()));
        };
        // The second size takes three other tickers, because the signals of the first are still in
        // the monitor.
        const QStringList tickers = size.width() > 1280 ? QStringList{u"TSLA"_s, u"AAPL"_s, u"AMZN"_s}
                                                        : QStringList{u"SOFI"_s, u"INTC"_s, u"HOOD"_s};
        const auto ticker = [&](int index) { return tickers.at(index); };

        QList<DeskPanel*> tickets = window->findChildren<DeskPanel*>();
        tickets.removeIf([](const DeskPanel* each) { return !dynamic_cast<const OrderTicketPanel*>(each); });
        ASSERT_THAT(tickets, testing::SizeIs(1));
        // What is left are the visible buttons other than Skip, and the first of them is the one
        // to press.
        QList<Button*> buys = tickets.first()->findChildren<Button*>();
        buys.removeIf([](const Button* each) { return !each->isVisible() || each->accessibleName() == u"Skip"; });
        ASSERT_FALSE(buys.isEmpty());
        // The ticket holds its signal while the pointer is on it, so the alert comes as the pointer is on its way.
        clock.advance(PressGuard::moment);
        ui.pointAt(ui.find("All Signals"));
        alertArrives(ticker(0));
        ui.click(*buys.first());
        // The refused press must not have started to buy the signal that has just arrived.
        EXPECT_FALSE(stores().monitor.isBuying(stores().monitor.detected().first().id));
        expectShown(u"ticket"_s, {placeInWindow(*buys.first())});

        // The pointer rests on the row's button, at the far end from its ticker.
        ui.pointAtCell("Signals", 1, "Trade");
        alertArrives(ticker(1));
        ui.clickHere();
        auto& feed = ui.find<TableView>("Signals");
        QList<QRect> rows;
        for (const int row : {0, 2}) {
            const QRect band = feed.visualRect(feed.model()->index(row, 0));
            // mapTo wants a plain pointer, which the optional gives through its arrow operator.
            rows.append({feed.viewport()->mapTo(window.operator->(), QPoint(0, band.top())),
                         QSize(feed.viewport()->width(), band.height())});
        }
        expectShown(u"feed"_s, rows);

        ui.click("Signals");
        ui.pointAt(ui.find("Skip"));
        alertArrives(ticker(2));
        ui.clickHere();
        QWidget* card = &ui.find("Skip");
        // Climbs from the button until the parent is the viewport of a scroll area, which leaves
        // the whole card. Its siblings in the viewport are then the other cards.
        while (card->parentWidget() && !qobject_cast<QAbstractScrollArea*>(card->parentWidget()->parentWidget()))
            card = card->parentWidget();
        QList<QRect> cards;
        for (const QWidget* each : card->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // The card under the pointer is the one pressed, and the note may lie over that one.
            if (each->isVisible() && !placeInWindow(*each).contains(ui.pointer()))
                cards.append(placeInWindow(*each));
        }
        ASSERT_FALSE(cards.isEmpty());
        expectShown(u"monitor-card"_s, cards);
        // The signal that was first until the alert came now stands at index 1, and the refused
        // Skip must have left it undecided.
        EXPECT_EQ(stores().monitor.detected().at(1).outcome, DetectedSignal::Outcome::pending);
    }
}

TEST_F(Window, OnlyGoingLiveAsksFirst)
{
    // The cap is set before the window opens, so the sheet has a known amount to name.
    stores().executor.set(&Routing::maxDollarsPerTrade, 250);
    Driver& ui = open();
    ui.click("Live");
    EXPECT_TRUE(ui.shows("capped at $250 per trade."));
    ui.screenshot("go-live");
    // Return takes the cautious answer, and the mode pills must fall back to the mode that is
    // really set.
    ui.press(Qt::Key_Return);
    EXPECT_FALSE(ui.hasSheet());
    EXPECT_EQ(stores().executor.mode(), Mode::off) << "Return cancels";
    EXPECT_EQ(ui.find<PillTabs<Mode>>("Order mode").value(), Mode::off);

    ui.click("Live");
    ui.click("Go live");
    EXPECT_EQ(stores().executor.mode(), Mode::live);
    EXPECT_EQ(ui.find<PillTabs<Mode>>("Order mode").value(), Mode::live);
    // Leaving live mode is immediate, with no sheet to confirm.
    ui.click("Dry run");
    EXPECT_FALSE(ui.hasSheet());
    EXPECT_EQ(stores().executor.mode(), Mode::dryRun);

    // The budget changes while the trader reads the sheet.
    ui.click("Live");
    // The sheet was opened for $250 and is confirmed at $400. The press must not count for terms
    // that the trader has not read, so the mode stays at dry run while the sheet shows the new
    // amount.
    stores().executor.set(&Routing::maxDollarsPerTrade, 400);
    ui.click("Go live");
    EXPECT_EQ(stores().executor.mode(), Mode::dryRun);
    EXPECT_TRUE(ui.shows("capped at $400 per trade."));
    EXPECT_TRUE(ui.shows("This changed while it was open. Check it, then confirm again."));
    for (const QSize size : {QSize(1680, 1050), QSize(1280, 800)}) {
        window->resize(size);
        EXPECT_THAT(ui.layoutFaults(), IsEmpty());
        ui.screenshot(qformat("go-live-changed-{}", size.width()));
    }
    // The sheet's text has just changed, so a press is refused until the guard's time has passed
    // and the pointer has moved.
    clock.advance(PressGuard::moment);
    ui.nudge();
    ui.click("Go live");
    EXPECT_EQ(stores().executor.mode(), Mode::live);
}

TEST_F(Window, GoingLiveIsRefusedOnceTastytradeIsSignedOutUnderTheSheet)
{
    signIn();
    Driver& ui = open();
    ui.click("Live");
    // The sheet was opened while signed in. It must look at the session again when Go live is
    // pressed, and say why it refuses.
    stores().tasty.signOut();
    ManualClock::settle();
    ASSERT_FALSE(stores().tasty.isSignedIn());
    ui.click("Go live");
    EXPECT_EQ(stores().executor.mode(), Mode::off);
    EXPECT_TRUE(ui.shows("Tastytrade was disconnected while this was open, so LIVE was not turned on."));
    for (const QSize size : {QSize(1680, 1050), QSize(1280, 800)}) {
        window->resize(size);
        EXPECT_THAT(ui.layoutFaults(), IsEmpty());
        ui.screenshot(qformat("go-live-signed-out-{}", size.width()));
    }
    clock.advance(PressGuard::moment);
    ui.nudge();
    ui.click("OK");
    EXPECT_FALSE(ui.hasSheet());
    EXPECT_EQ(stores().executor.mode(), Mode::off);
    EXPECT_EQ(ui.find<PillTabs<Mode>>("Order mode").value(), Mode::off);
}

// Opened signed out, then signed in and out again under the sheet, Live is not turned on.
TEST_F(Window, GoingLiveIsRefusedWhenTastytradeSignsInAndOutUnderASheetOpenedSignedOut)
{
    Driver& ui = open();
    ASSERT_FALSE(stores().tasty.isSignedIn());
    ui.click("Live");
    // The session is signed out both when the sheet opens and when it is confirmed, so comparing
    // those two moments would show no change. The sign-out in between must still be noticed.
    signIn();
    ManualClock::settle();
    ASSERT_TRUE(stores().tasty.isSignedIn());
    stores().tasty.signOut();
    ManualClock::settle();
    ASSERT_FALSE(stores().tasty.isSignedIn());
    ui.click("Go live");
    EXPECT_EQ(stores().executor.mode(), Mode::off);
    EXPECT_TRUE(ui.shows("Tastytrade was disconnected while this was open, so LIVE was not turned on."));
    clock.advance(PressGuard::moment);
    ui.nudge();
    ui.click("OK");
    // Opened signed out and left so, it goes live as before.
    ui.click("Live");
    ui.click("Go live");
    EXPECT_EQ(stores().executor.mode(), Mode::live);
}

TEST_F(Window, ALostOrderRecordStandsInTheTopBarAndTheLogUntilTheLogIsCleared)
{
    // The order record holds JSON that breaks off after two characters, so it cannot be parsed.
    // The function is handed to restart, so that the next launch finds the file in this state.
    const auto damaged = [this] {
        Seeding::brokerCredentials(home.path());
        ASSERT_TRUE(PrivateFiles::write(Storage(home.path()).path(LiveOrderExecutor::unsettledFileName), "[{"));
    };
    restart(damaged);
    Driver& ui = open();
    const QString entry = u"LIVE ORDER RECORD LOST — The record of today's unsettled orders could not be read"_s;
    EXPECT_TRUE(ui.shows("Order record lost"));
    // The lost record has its own alarm and must not also count as an ordinary order error.
    EXPECT_FALSE(ui.shows("Order error"));
    ui.screenshot("order-record-lost-1280");

    // The Signals page loads the accounts as it first shows, and the alarm stays.
    ui.click("Signals");
    // Loading the accounts is broker work that succeeds, and success there must not clear the
    // alarm.
    ASSERT_TRUE(clock.advanceUntil([this] { return !stores().executor.availableAccounts().isEmpty(); }, 10s));
    EXPECT_TRUE(ui.shows("Order record lost"));
    ui.click("Tastytrade order log");
    EXPECT_TRUE(ui.shows(entry));
    // It is an alarm, not an order.
    EXPECT_TRUE(ui.shows("0 orders · 0 failed · mode OFF"));
    window->resize({1680, 1050});
    EXPECT_THAT(ui.layoutFaults(), IsEmpty());
    ui.screenshot("order-record-lost-signals-1680");
    ui.click("Orders");
    EXPECT_TRUE(ui.shows(entry));
    EXPECT_TRUE(ui.shows("0 orders · mode Paper"));
    ui.screenshot("order-record-lost-orders-1680");

    // So it does after a relaunch that day, and once the trader has cleared the log, it is gone for good.
    restart();
    Driver& again = open();
    EXPECT_TRUE(again.shows("Order record lost"));
    again.click("Signals");
    again.click("Tastytrade order log");
    again.click("Clear Tastytrade order log");
    EXPECT_FALSE(again.shows("Order record lost"));
    EXPECT_FALSE(again.shows(entry));
    restart();
    // Clearing the log must reach the disk, or the alarm would be back after this second relaunch.
    EXPECT_FALSE(open().shows("Order record lost"));

    // Not cleared, it goes from the top bar as the New York day ends, while the desk runs on.
    restart(damaged);
    Driver& late = open();
    // Signed out, it still leads a line that the bar cuts short.
    stores().tasty.signOut();
    ManualClock::settle();
    // The order matters: the bar cuts a long line at its end, so the lost record has to come
    // before the missing connection.
    EXPECT_EQ(ShellText::issues(stores()).join(u" · "), u"Order record lost · Broker not connected"_s);
    EXPECT_TRUE(late.shows("Order record lost"));
    // Takes the clock in one leap to midnight in New York, about 14 hours on from 10:00. The 30
    // seconds after it give the bar time to look again.
    clock.suspend(Duration(clock.now().msecsTo(newYorkTime("2025-11-18 00:00"))));
    clock.advance(30s);
    EXPECT_FALSE(late.shows("Order record lost"));
}

// Once the day of a lost record ends, the top bar holds no alarm of it under another name.
TEST_F(Window, ALostOrderRecordLeavesNoOrderErrorOnceItsDayEnds)
{
    restart([this] {
        Seeding::brokerCredentials(home.path());
        ASSERT_TRUE(PrivateFiles::write(Storage(home.path()).path(LiveOrderExecutor::unsettledFileName), "[{"));
    });
    Driver& late = open();
    ASSERT_TRUE(late.shows("Order record lost"));
    clock.suspend(Duration(clock.now().msecsTo(newYorkTime("2025-11-18 00:00"))));
    clock.advance(30s);
    // Both names are checked, since an alarm that had only changed its wording would pass the
    // first line.
    EXPECT_FALSE(late.shows("Order record lost"));
    EXPECT_FALSE(late.shows("Order error")) << ShellText::issues(stores()).join(u" · "_s).toStdString();
}

TEST_F(Window, TheTopBarFollowsPricesAndTheClock)
{
    fillBook(20, 3);
    Driver& ui = open({1680, 1050});
    // Works the equity out again from the stores at each call, so it can be compared over time and
    // with the screen.
    const auto equity = [this] { return Fmt::usd(stores().account.computeStats(stores().positions).currentEquity); };
    // Settings is in front so that the amounts are looked for on a page that is not about the
    // account.
    window->setPage(DeskPage::settings);
    const QString before = equity();
    clock.advance(10s);
    // If prices had not moved, the old text in the bar would pass the next check, so the test
    // stops here in that case.
    ASSERT_NE(equity(), before);
    EXPECT_TRUE(ui.shows(equity()));
    EXPECT_TRUE(ui.shows(Fmt::signedUSD(stores().positions.dayPL()) + u" ("_s));
    clock.advance(50s);
    // The clock starts at 10:00, and 10 + 50 seconds make the one minute that the bar must show.
    EXPECT_TRUE(ui.shows("Nov 17, 10:01 AM ET"));
    ui.screenshot("window-wide");
}

TEST_F(Window, AFailingSaveShowsUntilItSucceeds)
{
    signIn();
    Driver& ui = open();
    // Only the file that holds the order mode is blocked, and the change of mode below is what
    // tries to write it.
    blockWrites(LiveOrderExecutor::fileName);
    ui.click("Dry run");
    EXPECT_TRUE(ui.shows("Changes are not being saved"));
    EXPECT_TRUE(ui.shows(LiveOrderExecutor::fileName));
    EXPECT_FALSE(ui.shows("All systems operational"));
    ui.screenshot("save-failure");

    allowWrites(LiveOrderExecutor::fileName);
    // The warning goes with the next save that succeeds, so the mode has to change once more.
    ui.click("Paper");
    EXPECT_FALSE(ui.shows("Changes are not being saved"));
    EXPECT_TRUE(ui.shows("All systems operational"));
}

TEST_F(Window, TakingOverPausesUntilTheHandoverEndsAndARevokedSessionPausesAgain)
{
    const QTemporaryDir otherHome;
    // The laptop is a second desk with a home of its own on the same servers. It launches first
    // and so holds the lease by the time this desk comes up, which can then only watch.
    storeSyncSession(otherHome.path(), u"Laptop"_s);
    CorvantineApp laptop(world.environment(otherHome.path()));
    await(laptop.launch());
    clock.advance(1s);
    QString token;
    // The token is kept so that the server can revoke this very session at the end.
    restart([&] { token = storeSyncSession(home.path(), u"Desk"_s); });
    signIn();

    Driver& ui = open();
    EXPECT_TRUE(ui.shows("View only. Trading runs on Laptop."));
    EXPECT_FALSE(ui.shows("All systems operational"));
    ui.screenshot("view-only");

    // One request for the lease is answered with 503. The second try meets no script and goes
    // through.
    world.syncServer.script({.method = "POST", .target = u"lease"_s, .reply = StandInServer::Reply{.status = 503}});
    ui.click("Take over");
    ui.click("Trade here");
    clock.settle();
    EXPECT_TRUE(ui.shows("Could not take over"));
    ui.click("OK");

    ui.click("Take over");
    ui.click("Trade here");
    // After a second the handover is still going on, and trading must wait for it. The next 30
    // seconds see it through.
    clock.advance(1s);
    EXPECT_TRUE(ui.shows("Taking over."));
    clock.advance(30s);
    EXPECT_FALSE(ui.shows("Taking over.") || ui.shows("Trading is paused"));
    EXPECT_TRUE(ui.shows("All systems operational"));

    // Holding the lease is not enough: once its session is revoked, the desk has to pause again.
    world.syncServer.revoke(token);
    clock.advance(6s);
    EXPECT_TRUE(ui.shows("Signed out of sync. Trading is paused"));
    EXPECT_FALSE(ui.shows("All systems operational"));
}

TEST_F(Window, TheAccountCardSaysWhereNoticesThatCouldNotBeReadWereSetAsideUntilTheTraderDismissesIt)
{
    // The file and its bytes are put in the home before launch, and the text is what the account
    // card must then say. The shot names the pictures.
    struct Case {
        QString shot;
        QString file;
        QByteArray bytes;
        QString said;
    };
    const QString kept = u"paper-positions.json had changes that never reached your account. They were kept in "
                         u"sync-conflict-1700000000."_s;
    // Cut short, and a file of notices whose oldest the bound has dropped.
    const QList<Case> cases{
        {u"sync-notices-unreadable"_s, SyncReplica::noticesFileName,
         R"({"unmanaged":{},"setAside":["paper-positions.json had chan)",
         u"Earlier sync notices could not be read. Their file was set aside as sync-notices.json.unreadable-1."_s},
        {u"sync-edits-unreadable"_s, SyncReplica::editsFileName, R"([{"id":"6F1C2B7A-1D2E-4C3B-9A8F-0E1D2C3B4A59","ki)",
         u"Changes to positions and journal ideas that may never have reached your account could not be read. Their "
         u"file was set aside as sync-position-edits.json.unreadable-1."_s},
        {u"sync-notices-dropped"_s, SyncReplica::noticesFileName,
         Json::encode(StandingNotices{
             .unmanaged = {},
             .setAside = {u"Older sync notices no longer kept: 5. The folders that they named are still in place."_s,
                          kept}}),
         u"Older sync notices no longer kept: 5. The folders that they named are still in place."_s},
        // What a sign-in kept of the switches that stop buying, and said of settings and edits.
        {u"sync-settings-kept"_s, SyncReplica::noticesFileName,
         Json::encode(StandingNotices{
             .unmanaged = {},
             .setAside =
                 {u"The halt of automatic buying stays in place (3 consecutive auto-bought losses), as last set "
                  u"on this device."_s,
                  u"Discord monitor auto-buy stays off, as last set on this device."_s,
                  u"paper-account.json had changes that may never have reached your account. They were kept "
                  u"in pre-sync-backup-1700000000."_s,
                  u"Older changes to positions and journal ideas are no longer remembered: 12. A sign-in "
                  u"cannot say whether they reached your account."_s}}),
         u"Discord monitor auto-buy stays off, as last set on this device."_s},
    };
    // On an empty desk that is signed out, then on a full one.
    for (const bool signedIn : {false, true}) {
        for (const auto& [shot, file, bytes, said] : cases) {
            // The desk is filled and signed in, if the round asks for it, before the damaged file
            // is written, so nothing done there can replace that file.
            restart([&] {
                if (signedIn) {
                    fill();
                    storeSyncSession(home.path(), u"Desk"_s);
                }
                ASSERT_TRUE(PrivateFiles::write(Storage(home.path()).path(file), bytes));
            });
            Driver& ui = open();
            ui.click("Settings");
            clock.advance(1s);
            EXPECT_TRUE(ui.shows(said)) << shot.toStdString();
            // Only a signed-in desk can hold the lease, so the signed-out round must not claim to
            // trade.
            EXPECT_EQ(ui.shows("Trading here"), signedIn);
            EXPECT_THAT(ui.layoutFaults(), IsEmpty());
            ui.screenshot(qformat("{}-{}-1280", shot, signedIn ? "full" : "empty"));
            {
                // A second driver makes the same window wide. Its block ends before the window is
                // destroyed below.
                Driver wide(*window, {1680, 1050});
                EXPECT_THAT(wide.layoutFaults(), IsEmpty());
                wide.screenshot(qformat("{}-{}-1680", shot, signedIn ? "full" : "empty"));
            }
            driver.reset();
            window.reset();
            // This time nothing is written beforehand, so the notice must come from what the first
            // launch kept.
            restart();
            Driver& again = open();
            again.click("Settings");
            clock.advance(2s);
            again.nudge();
            EXPECT_TRUE(again.shows(said));
            // There may be several notices to dismiss. The limit of 3 makes a button that does
            // nothing fail the next check and not loop for ever.
            for (int press = 0; press < 3 && again.shows("Dismiss"); ++press)
                again.click("Dismiss");
            EXPECT_FALSE(again.shows(said));
            // The next case can concern the same file and expects the name to end in 1 again, so
            // the copy set aside now has to go.
            QFile::remove(Storage(home.path()).path(file + u".unreadable-1"_s));
            driver.reset();
            window.reset();
        }
    }
}

TEST_F(Window, TheAccountCardKeepsSetAsideTradesUntilTheTraderDismissesThem)
{
    restart([&] { storeSyncSession(home.path(), u"Desk"_s); });
    Driver& ui = open();
    ui.click("Settings");
    clock.advance(1s);
    ASSERT_TRUE(ui.shows("Trading here"));

    // A trade here, and before this device has pushed it, the laptop takes over with a book of its own.
    const QString bookName = PaperPositions::fileName;
    const QString laptopToken = world.syncServer.issueToken(u"a@b.c"_s, u"laptop"_s, u"Laptop"_s);
    SyncAPI laptop(http, world.syncServer.baseUrl());
    // Makes one more set-aside notice: a trade here, the lease taken by the laptop, then an empty
    // book on the server that conflicts with it. It needs the desk to hold the lease at the start,
    // and returns once the number of notices has grown.
    const auto setAside = [&](const QString& thesis) {
        const OptionContract contract{.symbol = u"AAPL  261218C00250000"_s,
                                      .underlying = u"AAPL"_s,
                                      .expiration = u"2026-12-18"_s,
                                      .strike = 250};
        ASSERT_TRUE(stores().positions.fakeBuy(
            {.ticker = u"AAPL"_s, .contract = contract, .entryPrice = 1.5, .thesis = thesis}));
        ASSERT_TRUE(await(laptop.forceLease(laptopToken)).held);
        // Sealed with the bytes that the stored session holds in hex, or the desk could not open
        // the laptop's book.
        world.syncServer.putFile(u"a@b.c"_s, bookName, SyncCrypto::seal("[]", bookName, QByteArray(32, '\x11')));
        const qsizetype before = stores().sync.setAsideNotices().size();
        ASSERT_TRUE(clock.advanceUntil([&] { return stores().sync.setAsideNotices().size() > before; }, 10s));
    };
    setAside(u"first"_s);
    const QString first = stores().sync.setAsideNotices().value(0);
    EXPECT_TRUE(ui.shows(first));
    // It came a moment ago.
    ui.click("Dismiss");
    EXPECT_TRUE(ui.shows(first));
    EXPECT_TRUE(ui.shows(PressGuard::refusalText()));
    ui.screenshot("sync-set-aside-refused-1280");

    // The server's error now has to share the card with the notice and must not push it out.
    world.syncServer.script({.reply = StandInServer::Reply{.status = 503}});
    clock.advance(5s);
    EXPECT_TRUE(ui.shows("Sync server error: http_503"));
    EXPECT_TRUE(ui.shows(first));
    clock.advance(5s);
    // The laptop still holds the lease, so the desk must win it back before it can trade and lose
    // a second book.
    ui.click("Take over");
    ui.click("Trade here");
    clock.advance(30s);
    ASSERT_TRUE(ui.shows("Trading here"));
    EXPECT_TRUE(ui.shows(first));

    clock.advance(5s);
    setAside(u"second"_s);
    const QStringList both = stores().sync.setAsideNotices();
    ASSERT_EQ(both.size(), 2);
    // A new notice joins the end of the list, so the older one keeps its place.
    EXPECT_EQ(both.first(), first);
    EXPECT_TRUE(ui.shows(both.last()));
    EXPECT_THAT(ui.layoutFaults(), IsEmpty());
    ui.screenshot("sync-set-aside-1280");
    Driver wide(*window, {1680, 1050});
    EXPECT_THAT(wide.layoutFaults(), IsEmpty());
    wide.screenshot("sync-set-aside-1680");

    // Nor does the form that a sign-out brings back hide them, in either mode.
    wide.click("Sign out");
    wide.click("Sign out");
    clock.settle();
    // The form has two modes, one to sign in and one to create an account. The second is shown
    // here, and the notices must stand beside it too.
    wide.click("Create account");
    EXPECT_TRUE(wide.shows(first) && wide.shows(both.last()));
    EXPECT_THAT(wide.layoutFaults(), IsEmpty());
    wide.screenshot("sync-set-aside-form-1680");
    Driver narrow(*window, {1280, 800});
    EXPECT_THAT(narrow.layoutFaults(), IsEmpty());
    narrow.screenshot("sync-set-aside-form-1280");
    // The form has just changed, so the guard needs its pause again. One press then clears both
    // notices.
    clock.advance(2s);
    narrow.nudge();
    narrow.click("Dismiss");
    EXPECT_TRUE(stores().sync.setAsideNotices().isEmpty());
    EXPECT_FALSE(narrow.shows("never reached your account") || narrow.shows("Dismiss"));
}

TEST_F(Window, AServerTooSlowForTheLeaseNeverLeavesTradingHereOnScreen)
{
    restart([&] { storeSyncSession(home.path(), u"Desk"_s); });
    Driver& ui = open();
    ui.click("Settings");
    clock.advance(1s);
    ASSERT_TRUE(ui.shows("Trading here"));

    // Each pass outlasts the lease, and none of its requests fails.
    const TradingGate& gate = stores().gate;
    int gateChanges = 0;
    // Counts each time the gate reports a change, to show below that it does not flicker between
    // open and shut.
    QObject::connect(&gate, &TradingGate::changed, [&gateChanges] { ++gateChanges; });
    // Each request is answered correctly but 8 seconds late, so no error ever tells the desk that
    // something is wrong. It must notice from the age of its lease.
    world.syncServer.script({.times = StandInServer::always, .delay = 8s});
    int pausedSeconds = 0;
    // The three texts are compared with the gate second by second, so a screen that lags behind it
    // by even one step fails, with the second named.
    for (int second = 0; second < 60; ++second) {
        clock.advance(1s);
        const bool paused = !gate.allowsTrading();
        pausedSeconds += paused;
        EXPECT_EQ(ui.shows("Waiting for the sync server. Trading is paused."), paused) << second;
        EXPECT_EQ(ui.shows("Offline"), paused) << second;
        EXPECT_EQ(ui.shows("Trading here"), !paused) << second;
    }
    // Without this the loop would also pass if trading had never paused. The single change means
    // that late replies did not open the gate again for a moment.
    EXPECT_GT(pausedSeconds, 30);
    EXPECT_EQ(gateChanges, 1);
    ui.screenshot("sync-slow-server-1280");
    Driver(*window, {1680, 1050}).screenshot("sync-slow-server-1680");

    // With replies at normal speed the desk must recover by itself, without a press.
    world.syncServer.clearScript();
    clock.advance(30s);
    EXPECT_TRUE(gate.allowsTrading());
    EXPECT_TRUE(ui.shows("Trading here"));
    EXPECT_FALSE(ui.shows("Trading is paused"));
}

TEST_F(Window, OrdersAreListedOldestFirstWithDayAndTimeInOneZone)
{
    signIn();
    LiveOrderExecutor& executor = stores().executor;
    // The accounts are loaded first so that the executor has one to order from.
    await(executor.refreshAccounts());
    executor.set(&Routing::mode, Mode::dryRun);
    const QString symbol = world.nearTheMoney(u"SPY"_s, SignalDirection::call).symbol;
    await(executor.buy(symbol, 1, 0.5));
    // Only the next order is refused, so the log holds one that passed, in row 0, and one that
    // failed, in row 1.
    world.broker.refuseNextOrder(u"Not enough buying power."_s);
    await(executor.buy(symbol, 2, 0.25));

    Driver& ui = open();
    ui.click("Orders");
    EXPECT_TRUE(ui.shows("2 orders · mode Dry run"));
    EXPECT_EQ(ui.cellText("Order log", 0, "Price"), u"0.50"_s);
    EXPECT_EQ(ui.cellText("Order log", 1, "Status"), u"Failed"_s);
    EXPECT_TRUE(ui.shows("Order error"));
    ui.screenshot("orders");

    // In Tokyo it is the next day already.
    const ManualClock tokyo(clock.now(), QTimeZone("Asia/Tokyo"));
    BrokerOrdersView abroad(executor, tokyo);
    EXPECT_EQ(Driver(abroad).cellText("Order log", 0, "Time"), u"Nov 18 00:00:00"_s);
}

TEST_F(Window, TheUpdateNoticeComesWithANewerReleaseAndGoesWithLater)
{
    Driver& ui = open();
    ui.click("Settings");
    EXPECT_TRUE(ui.shows("You’re up to date."));
    EXPECT_FALSE(ui.shows("Update and restart"));

    // Published after the first check, so the page has to ask the server again before it can know
    // of the release.
    world.updateServer.publish(
        u"9.1.0"_s, u"Exits react faster, and the journal keeps its place while prices move.\nSmaller fixes."_s);
    ui.click("Check for updates");
    clock.settle();
    EXPECT_TRUE(ui.shows("Corvantine 9.1.0 is available"));
    ui.screenshot("update-notice");

    // The notice was found from Settings but has to stay in reach on another page.
    ui.click("Orders");
    ui.click("Update and restart");
    clock.settle();
    EXPECT_TRUE(ui.shows(stores().updater.error().value())) << "this program is no bundle, so it cannot install";
    ui.screenshot("update-refused");
    // After a refused install the notice is still open, and Later must take it away with its
    // error.
    ui.click("Later");
    EXPECT_FALSE(ui.shows("9.1.0"));
}

} // namespace
} // namespace corvantine
