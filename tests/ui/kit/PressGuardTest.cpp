#include "core/Text.h"
#include "support/Rig.h"
#include "ui/kit/Kit.h"
#include "widgets/Driver.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

namespace corvantine {

namespace {

/// A panel that shows one item at a time, with a button and a switch that act on it.
struct OneItemPanel {
    ManualClock clock{newYorkTime("2025-11-17 10:00"), Dates::newYork()};
    QStringList done;
    QString shown = u"A"_s;
    Button* buy = new ThemePrimaryButton(u"Buy"_s, [this] { done << u"buy "_s + shown; });
    Switch* manage = new Switch(u"Manage"_s, [this](bool) { done << u"manage "_s + shown; });
    Pane page{Column{buy, manage}};
    PressGuard guard{&clock};
    Driver ui{page, {300, 120}};

    OneItemPanel()
    {
        guard.protect(*buy);
        guard.protect(*manage);
        turnTo(u"A"_s);
        clock.advance(PressGuard::moment);
    }

    void turnTo(const QString& item)
    {
        shown = item;
        guard.show(page, item, false);
    }

    void sendSpace(QEvent::Type type, bool repeated)
    {
        QKeyEvent key(type, Qt::Key_Space, Qt::NoModifier, u" "_s, repeated);
        QCoreApplication::sendEvent(page.windowHandle(), &key);
        Driver::settle();
    }
};

TEST(PressGuard, AControlLetGoAfterItsItemChangedDoesNothingAndTheRefusalHolds)
{
    enum class Way { space, repeatingSpace, pointer };
    for (const bool onSwitch : {false, true}) {
        for (const Way way : {Way::space, Way::repeatingSpace, Way::pointer}) {
            SCOPED_TRACE(qformat("{} {}", onSwitch ? "switch" : "button", static_cast<int>(way)));
            OneItemPanel panel;
            QAbstractButton& control = onSwitch ? static_cast<QAbstractButton&>(*panel.manage) : *panel.buy;
            const QPoint middle = control.mapTo(&panel.page, control.rect().center());
            if (way == Way::pointer) {
                panel.ui.pointAt(control);
                panel.clock.advance(PressGuard::moment);
                QTest::mousePress(panel.page.windowHandle(), Qt::LeftButton, {}, middle);
            } else {
                control.clearFocus();
                control.setFocus(Qt::TabFocusReason);
                panel.sendSpace(QEvent::KeyPress, false);
            }
            ASSERT_TRUE(control.isDown());

            // The item changes while the control is held down, and it is let go 0.15 s later.
            panel.clock.advance(100ms);
            panel.turnTo(u"B"_s);
            for (int repeat = 0; way == Way::repeatingSpace && repeat < 3; ++repeat) {
                panel.clock.advance(30ms);
                panel.sendSpace(QEvent::KeyRelease, true);
                panel.sendSpace(QEvent::KeyPress, true);
            }
            panel.clock.advance(150ms);
            if (way == Way::pointer)
                QTest::mouseRelease(panel.page.windowHandle(), Qt::LeftButton, {}, middle);
            else
                panel.sendSpace(QEvent::KeyRelease, false);
            Driver::settle();
            EXPECT_THAT(panel.done, testing::IsEmpty());
            EXPECT_FALSE(control.isDown());
            EXPECT_TRUE(panel.ui.shows(PressGuard::refusalText()));

            // Nor does the next press, until the trader aims again.
            panel.clock.advance(PressGuard::moment);
            if (way == Way::pointer)
                panel.ui.clickHere();
            else
                panel.ui.press(Qt::Key_Space);
            EXPECT_THAT(panel.done, testing::IsEmpty());
            EXPECT_TRUE(panel.ui.shows(PressGuard::refusalText()));
            if (way == Way::pointer) {
                panel.ui.nudge();
            } else {
                panel.ui.press(onSwitch ? Qt::Key_Backtab : Qt::Key_Tab);
                panel.ui.press(onSwitch ? Qt::Key_Tab : Qt::Key_Backtab);
                ASSERT_TRUE(control.hasFocus());
            }
            EXPECT_FALSE(panel.ui.shows(PressGuard::refusalText()));
            if (way == Way::pointer)
                panel.ui.clickHere();
            else
                panel.ui.press(Qt::Key_Space);
            EXPECT_THAT(panel.done, testing::ElementsAre(onSwitch ? u"manage B"_s : u"buy B"_s));
        }
    }
}

/// What changes while it is shown: a ticket that shows one item at a time, a table, or a list of cards.
enum class Kind { ticket, table, cards };

/// A card with a Buy for its item, and a text that wraps: like a real card, it takes its height once it is laid out.
class BuyCard : public Card
{
public:
    explicit BuyCard(QStringList& done)
    {
        setContent(Column{Row{m_name = new Label({}), Spacer{},
                              new ThemePrimaryButton(u"Buy"_s, [this, &done] { done << u"buy "_s + m_name->text(); })},
                          new Label(u"What the alert said, on as many lines as the card is narrow"_s, Font::caption,
                                    Theme::secondary, {.wrap = true, .maxLines = 2})});
    }

    void display(qint64 id) { m_name->setText(QString::number(id)); }

private:
    Label* m_name;
};

/// One of each kind, whose first item the trader means to buy, and somewhere else to point at.
struct Surface {
    Kind kind;
    ManualClock clock{newYorkTime("2025-11-17 10:00"), Dates::newYork()};
    QStringList done;
    QList<qint64> items;
    PressGuard guard{&clock};
    Button* ticketBuy = nullptr;
    Table<qint64>* table = nullptr;
    LazyList<qint64, BuyCard>* cards = nullptr;
    Label* elsewhere = new Label(u"Elsewhere"_s);
    Pane page{Column{elsewhere, build()}};
    Driver ui{page, {400, 300}};

    explicit Surface(Kind shown)
        : kind(shown)
    {
        setItems({1});
        clock.advance(PressGuard::moment);
    }

    QWidget* build()
    {
        const auto buy = [this](qint64 id) { done << u"buy %1"_s.arg(id); };
        switch (kind) {
        case Kind::ticket:
            ticketBuy = new ThemePrimaryButton(u"Buy"_s, [this, buy] { buy(items.value(0)); });
            guard.protect(*ticketBuy);
            return ticketBuy;
        case Kind::table:
            return table = new Table<qint64>(
                       {.name = u"Rows"_s, .clock = &clock}, std::identity(),
                       {{u"Id"_s, 60, [](qint64 id) { return Cell(QString::number(id)); }},
                        {{}, 0, [buy](qint64 id) { return Cell::button(u"Buy"_s, std::bind_front(buy, id)); }}});
        case Kind::cards: break;
        }
        return cards = new LazyList<qint64, BuyCard>({.name = u"Cards"_s, .usualHeight = 40, .clock = &clock},
                                                     std::identity(), [this] { return new BuyCard(done); });
    }

    /// The first item is the one on top.
    void setItems(const QList<qint64>& ids)
    {
        items = ids;
        if (ticketBuy)
            guard.show(page, ids.value(0), false);
        else if (table)
            table->setRows(ids);
        else
            cards->setItems(ids);
        Driver::settle();
    }

    void pointAtBuy() const
    {
        if (table)
            return ui.pointAtCell("Rows", 0, "Buy");
        QWidget* top = ticketBuy;
        for (Button* each : page.findChildren<Button*>()) {
            if (each->isVisible() && (!top || each->mapTo(&page, QPoint()).y() < top->mapTo(&page, QPoint()).y()))
                top = each;
        }
        ui.pointAt(*top);
    }

    /// Presses where the pointer is, and whether the press was taken.
    bool pressTaken()
    {
        const qsizetype before = done.size();
        ui.clickHere();
        return done.size() > before;
    }

    /// Holds a refusal of a press on the new first item, which took the place of the one under the pointer.
    void refuseOnce()
    {
        pointAtBuy();
        setItems({2, 1});
        ASSERT_FALSE(pressTaken());
        ASSERT_TRUE(ui.shows(PressGuard::refusalText()));
    }
};

const QList<Kind> allKinds{Kind::ticket, Kind::table, Kind::cards};

TEST(PressGuardEverywhere, APointerThatCameToRestJustAfterItsItemChangedHasNotAimedAtIt)
{
    for (const Kind kind : allKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        Surface surface(kind);
        surface.ui.pointAt(*surface.elsewhere);
        surface.clock.advance(PressGuard::moment);

        // The pointer lands on the Buy 0.16 s after another item took its place, rests there, and its only press comes
        // 1.3 s after it landed, when the change is long past.
        surface.setItems({2, 1});
        surface.clock.advance(160ms);
        surface.pointAtBuy();
        surface.clock.advance(1300ms);
        EXPECT_FALSE(surface.pressTaken());
        EXPECT_TRUE(surface.ui.shows(PressGuard::refusalText()));

        surface.ui.nudge();
        EXPECT_TRUE(surface.pressTaken());
        EXPECT_THAT(surface.done, testing::ElementsAre(u"buy 2"_s));
    }
}

TEST(PressGuardEverywhere, AMoveBeyondTheTremorLiftsTheHoldAfterAHandTrembled)
{
    // Across and down together, each within the tremor of where the pointer came to rest, and back there.
    const QList<QPoint> trembles{{1, 0}, {3, 0}, {0, 2}, {-2, -1}, {1, -3}, {0, 0}};
    // One straight move of 6 points, or two of 3, also back the way the hand came.
    const QList<QList<QPoint>> moves{{{6, 0}}, {{3, 0}, {6, 0}}, {{0, -3}, {0, -6}}, {{-6, 0}}};
    for (const Kind kind : allKinds) {
        for (const bool pressing : {false, true}) {
            for (const QList<QPoint>& steps : moves) {
                SCOPED_TRACE(qformat("{} {} {} {}", static_cast<int>(kind), pressing, steps.size(), steps.last().x()));
                Surface surface(kind);
                // The hand comes to rest on the Buy as a hand does, slowing down, its last steps within the tremor,
                // from the left; then another item takes the place, and the press is refused.
                surface.pointAtBuy();
                QWindow& window = *surface.page.windowHandle();
                const QPoint rest = surface.ui.pointer();
                for (const int across : {-12, -4, -2, 0})
                    QTest::mouseMove(&window, rest + QPoint(across, 0));
                Driver::settle();
                surface.setItems({2, 1});
                ASSERT_FALSE(surface.pressTaken());
                ASSERT_TRUE(surface.ui.shows(PressGuard::refusalText()));
                surface.clock.advance(2s);
                for (const QPoint& tremble : trembles) {
                    if (pressing)
                        QTest::mouseClick(&window, Qt::LeftButton, {}, rest + tremble);
                    else
                        QTest::mouseMove(&window, rest + tremble);
                    Driver::settle();
                }
                EXPECT_FALSE(surface.pressTaken());
                EXPECT_TRUE(surface.ui.shows(PressGuard::refusalText()));

                for (const QPoint& step : steps) {
                    QTest::mouseMove(&window, rest + step);
                    Driver::settle();
                    // A step within the tremor of where the pointer rested is no move yet.
                    EXPECT_EQ(surface.ui.shows(PressGuard::refusalText()), step != steps.last()) << step.x();
                }
                QTest::mouseClick(&window, Qt::LeftButton, {}, rest + steps.last());
                Driver::settle();
                EXPECT_THAT(surface.done, testing::ElementsAre(u"buy 2"_s));
            }
        }
    }
}

TEST(PressGuardEverywhere, APointerThatWentAwayAndCameBackHasAimedAgain)
{
    for (const Kind kind : allKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        Surface surface(kind);
        surface.refuseOnce();

        // The pointer coming into the window with no leaving before it, or back from a popup that the desk opened over
        // it, has gone nowhere.
        surface.clock.advance(29s);
        surface.ui.comeBack();
        EXPECT_FALSE(surface.pressTaken());
        QMenu menu;
        menu.addAction(u"Menu"_s);
        menu.popup(surface.page.mapToGlobal(QPoint(10, 10)));
        Driver::settle();
        ASSERT_EQ(QApplication::activePopupWidget(), &menu);
        surface.ui.leaveWindow();
        menu.close();
        surface.ui.comeBack();
        EXPECT_FALSE(surface.pressTaken());
        EXPECT_TRUE(surface.ui.shows(PressGuard::refusalText()));

        // Gone to another program and back to the same point, it has aimed again, even with a tip of the point where
        // it rested still up as it left.
        QToolTip::showText(surface.page.mapToGlobal(surface.ui.pointer() + QPoint(8, 16)), u"Tip"_s);
        Driver::settle();
        ASSERT_TRUE(QToolTip::isVisible());
        surface.ui.leaveWindow();
        QToolTip::hideText();
        surface.clock.advance(29s);
        surface.ui.comeBack();
        EXPECT_FALSE(surface.ui.shows(PressGuard::refusalText()));
        EXPECT_TRUE(surface.pressTaken());

        // Unless it came back less than a moment after another item took the place.
        surface.ui.leaveWindow();
        surface.setItems({3, 2, 1});
        surface.clock.advance(160ms);
        surface.ui.comeBack();
        surface.clock.advance(1300ms);
        EXPECT_FALSE(surface.pressTaken());
        EXPECT_THAT(surface.done, testing::ElementsAre(u"buy 2"_s));
    }
}

TEST(PressGuardEverywhere, TheTradersOwnKeysScrollingALongListChangeNoItemUnderTheKeyboard)
{
    // Far more rows or cards than the list shows, minutes old.
    QList<qint64> many;
    for (qint64 id = 1; id <= 40; ++id)
        many.append(id);
    for (const Kind kind : {Kind::table, Kind::cards}) {
        SCOPED_TRACE(static_cast<int>(kind));
        Surface surface(kind);
        surface.setItems(many);
        surface.clock.advance(5min);
        QAbstractScrollArea& list = kind == Kind::table ? static_cast<QAbstractScrollArea&>(*surface.table)
                                                        : static_cast<QAbstractScrollArea&>(*surface.cards);
        if (kind == Kind::table) {
            // On the first row's Buy.
            surface.table->setFocus(Qt::TabFocusReason);
            surface.ui.press(Qt::Key_Down);
            surface.ui.press(Qt::Key_Right);
        } else {
            surface.page.findChildren<Button*>().first()->setFocus(Qt::TabFocusReason);
        }
        // Tab, or an arrow in the table, to an item out of view scrolls the list, and Return a moment later works that
        // item's Buy; so too Shift-Tab or Up on the way back.
        int scrolled = 0;
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            for (int step = 0; step < 14; ++step) {
                const int before = list.verticalScrollBar()->value();
                if (kind == Kind::table)
                    surface.ui.press(key == Qt::Key_Tab ? Qt::Key_Down : Qt::Key_Up);
                else
                    surface.ui.press(key);
                surface.clock.advance(300ms);
                if (list.verticalScrollBar()->value() == before)
                    continue;
                ++scrolled;
                const qsizetype done = surface.done.size();
                surface.ui.press(Qt::Key_Return);
                EXPECT_EQ(surface.done.size(), done + 1) << step;
                EXPECT_FALSE(surface.ui.shows(PressGuard::refusalText())) << step;
                surface.clock.advance(2s);
            }
        }
        EXPECT_GE(scrolled, 8);
    }
}

TEST(PressGuardEverywhere, ACardThatCameBetweenTheKeyboardAndTheNextStaysRefusedWhenTabScrollsToIt)
{
    QList<qint64> many;
    for (qint64 id = 1; id <= 40; ++id)
        many.append(id);
    Surface surface(Kind::cards);
    surface.setItems(many);
    surface.clock.advance(5min);
    QScrollBar& bar = *surface.cards->verticalScrollBar();
    surface.page.findChildren<Button*>().first()->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 10; ++step)
        surface.ui.press(Qt::Key_Tab);
    ASSERT_GT(bar.value(), 0);
    surface.clock.advance(3s);

    // A card comes between the one that the keyboard is on and the next, and Tab leads to it 0.15 s later, out of view.
    many.insert(11, 99);
    surface.setItems(many);
    surface.clock.advance(150ms);
    const int before = bar.value();
    surface.ui.press(Qt::Key_Tab);
    ASSERT_NE(bar.value(), before);
    for (const Duration wait : {150ms, 18000ms}) {
        surface.clock.advance(wait);
        surface.ui.press(Qt::Key_Return);
        EXPECT_THAT(surface.done, testing::IsEmpty()) << wait.count();
        EXPECT_TRUE(surface.ui.shows(PressGuard::refusalText())) << wait.count();
    }

    // Once the keyboard goes off the card and comes back, it has aimed at it.
    surface.ui.press(Qt::Key_Backtab);
    surface.ui.press(Qt::Key_Tab);
    EXPECT_FALSE(surface.ui.shows(PressGuard::refusalText()));
    surface.ui.press(Qt::Key_Return);
    EXPECT_THAT(surface.done, testing::ElementsAre(u"buy 99"_s));
}

} // namespace

} // namespace corvantine
