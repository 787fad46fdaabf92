#include "core/Text.h"
#include "support/Rig.h"
#include "ui/kit/Kit.h"
#include "widgets/Driver.h"

#include <QTest>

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

} // namespace

} // namespace corvantine
