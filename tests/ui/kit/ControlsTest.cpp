/*
 * Tests the building blocks that the pages share: watching stores, input controls, text fields,
 * tooltips, layouts, card lists, confirmation sheets and saving a file. Most tests put a few
 * widgets in a Pane and use them through Driver, which clicks and types as a user would. Local
 * variables captured by reference stand in for the model, so a test can change the state behind
 * the widgets at any moment and see what a refresh or a press makes of it. Driver::settle() lets
 * pending work run before it is checked, and the sheets that guard against hasty presses take
 * their time from a ManualClock.
 */
#include "core/PrivateFiles.h"
#include "core/Text.h"
#include "support/Rig.h"
#include "ui/kit/Kit.h"
#include "ui/kit/Paint.h"
#include "widgets/Driver.h"

#include <QApplication>
#include <QFileDialog>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolTip>

namespace corvantine {

namespace {

using testing::ElementsAre;

TEST(Watch, CoalescesChangesAndWaitsWhileHidden)
{
    QObject store;
    auto* panel = new Pane;
    Pane page(panel);
    int runs = 0;
    panel->watch({{&store, &QObject::objectNameChanged}}, [&] { ++runs; });
    const Driver ui(page);
    EXPECT_EQ(runs, 1);

    // Two changes before the event loop runs must lead to one call, not two.
    store.setObjectName(u"one"_s);
    store.setObjectName(u"two"_s);
    Driver::settle();
    EXPECT_EQ(runs, 2);

    panel->hide();
    store.setObjectName(u"three"_s);
    Driver::settle();
    EXPECT_EQ(runs, 2);
    // Showing the panel makes up for the change it missed, and does so at once: there is no settle
    // before the check.
    panel->show();
    EXPECT_EQ(runs, 3);
}

TEST(Controls, ARefusedChangeSnapsBackAndARefreshCallsNoHandler)
{
    QStringList asked;
    // The ampersands in these names matter. Qt takes a single & in a button or menu text as the
    // mark of a shortcut, so the controls must still show and answer to the full name. The
    // handlers merely note that they were asked and store nothing, which is what a refusal looks
    // like to a control.
    auto* toggle = new Switch(u"Buy & hold"_s, [&](bool) { asked << u"switch"_s; });
    auto* tabs = new PillTabs<int>({{0, u"Paper"_s}, {1, u"Live"_s}}, [&](int) { asked << u"tabs"_s; });
    auto* picker = new Picker<int>(u"Size"_s, {{1, u"S"_s}, {2, u"P&L"_s}}, [&](int) { asked << u"picker"_s; });
    auto* stepper = new Stepper(u"Days"_s, {0, 30}, [&](qint64 days) { asked << QString::number(days); });
    // Sixteen digits would show a rounding drift in the value that the usual six would hide.
    auto* slider =
        new Slider(u"Risk"_s, {0.02, 0.3, 0.01}, [&](double risk) { asked << QString::number(risk, 'g', 16); });
    Pane page(Column{toggle, tabs, picker, stepper, slider});
    // Puts fixed values into the controls. None of these calls may reach a handler, or the list of
    // what was asked would hold more than the five user actions.
    page.watch({}, [&] {
        toggle->setChecked(true);
        tabs->setValue(0);
        picker->setValue(1);
        // Outside the range of 0 to 30 on purpose: the stepper shows the stored value as it is.
        // One step down, to 98, is then limited to 30, and that is what the handler gets.
        stepper->set(99);
        slider->set(0.05);
    });
    const Driver ui(page);

    ui.click("Buy & hold");
    ui.click("Live");
    ui.pick("Size", "P&L");
    ui.click("Decrease Days");
    slider->setFocus();
    ui.press(Qt::Key_Right);

    EXPECT_THAT(asked, ElementsAre(u"switch"_s, u"tabs"_s, u"picker"_s, u"30"_s, u"0.06"_s));
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(tabs->value(), 0);
    EXPECT_EQ(picker->label(), u"S"_s);
    EXPECT_EQ(stepper->value(), 99);
    EXPECT_EQ(slider->number(), 0.05);
}

TEST(Fields, TypingSurvivesARefreshAndOnlyANumberIsCommitted)
{
    double stored = 100;
    auto* field = (new NumberField(u"Budget"_s, 90))->onNumber([&](double value) { stored = value; });
    // The second button gives the focus somewhere to go, as leaving a field commits it too.
    Pane page(Row{field, new GhostButton(u"Elsewhere"_s, {})});
    page.watch({}, [&] { field->setValue(QString::number(stored)); });
    const Driver ui(page);

    ui.type("Budget", "25");
    // The store changes while the user is typing. The refresh must leave 25 in the field, so that
    // the next keys make it 250.50 and not something built on the 7.
    stored = 7;
    page.refresh();
    ui.type("0.50");
    ui.press(Qt::Key_Return);
    EXPECT_EQ(stored, 250.5);
    EXPECT_EQ(field->text(), u"250.5"_s);

    // With a comma this is no number: leaving the field stores nothing and puts the stored value
    // back.
    ui.type("Budget", "1,5");
    ui.click("Elsewhere");
    EXPECT_EQ(stored, 250.5);
    EXPECT_EQ(field->text(), u"250.5"_s);
}

TEST(Fields, APageThatIsTornDownIsNotCalledBack)
{
    bool called = false;
    auto page = std::make_unique<Pane>((new TextField(u"Note"_s))->onCommit([&](const QString&) { called = true; }));
    // The text is typed but not committed, so the field still has the focus when the page goes.
    // Losing it during the teardown must not count as a commit, since the handler may refer to
    // things that are already gone.
    Driver(*page).type("Note", "half a thou");
    page.reset();
    EXPECT_FALSE(called);
}

TEST(Tooltips, ArePlainTextAndShowOnDisabledControls)
{
    // Qt shows a tooltip that looks like HTML as rich text, and this one would lose its image tag.
    // The tip has to be escaped on the way in, so reading the result as HTML gives back the
    // original.
    const QString tip = u"<img src='x'> & more"_s;
    auto* button = withTip(tip, new GhostButton(u"Buy"_s, {}));
    button->setEnabled(false);
    Pane page(button);
    const Driver ui(page);

    // Sent straight to the button, as a disabled widget gets no ordinary mouse input but must
    // still explain itself.
    QHelpEvent help(QEvent::ToolTip, {2, 2}, button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &help);
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    EXPECT_EQ(shown.toPlainText(), tip);
}

TEST(Text, TabularFiguresOfOneLengthHaveOneWidth)
{
    // Makes sure that the font has narrow ones to begin with; otherwise the equal widths below
    // would prove nothing.
    EXPECT_LT(Paint::width(u"$1,111.11"_s, Font::display), Paint::width(u"$4,000.00"_s, Font::display));
    EXPECT_EQ(Paint::width(u"$1,111.11"_s, Font::display.tabular()),
              Paint::width(u"$4,000.00"_s, Font::display.tabular()));
}

TEST(Layouts, PackToTheStartShareEquallyAndWrap)
{
    auto* second = new Label(u"second"_s);
    auto* narrow = new Card({}, new Label(u"a"_s));
    auto* wordy = new Card({}, new Paragraph(u"word "_s.repeated(200)));
    auto* tile = new Card({}, new Label(u"tile"_s));
    // At 600 wide with columns of at least 250, two fit and a third would need 750, so the tile
    // wraps to the left edge of a second row.
    Pane page(Column{Row{new Label(u"first"_s), second}, Row{narrow, wordy},
                     Grid{{.minWidth = 250}, new Card, new Card, tile}});
    const Driver ui(page, {600, 900});

    EXPECT_LT(second->x(), 60);
    // Cards in a row share the width equally, whether they hold one letter or two hundred words.
    EXPECT_EQ(narrow->width(), wordy->width());
    EXPECT_EQ(tile->x(), 0);
    // The page is 900 high, so the tile ending above 600 shows that the spare height was not
    // spread between the rows.
    EXPECT_LT(tile->geometry().bottom(), 600);
    EXPECT_THAT(ui.layoutFaults(), testing::IsEmpty());

    // Breaks the layout on purpose, to show that the check that found nothing above does report a
    // text that is cut.
    second->setFixedWidth(20);
    EXPECT_THAT(ui.layoutFaults(), ElementsAre(u"cut short: second"_s));
}

TEST(Layouts, APageBuiltBeforeItShowsIsPaintedOnceAtItsWidth)
{
    auto* text = new Paragraph(u"short"_s);
    auto* scroll = new ScrollPane(Column{new Card({}, text)});
    Pane page(scroll);
    page.resize(400, 300);
    // Measured while the page is being built, and filled in before it is shown.
    std::ignore = scroll->widget()->heightForWidth(400);
    text->setText(u"word "_s.repeated(400));

    // Notes the width at each paint and passes the event on. A page laid out first without its
    // scroll bar and then with it would leave two widths in the list instead of one.
    struct PaintCount : QObject {
        QList<int> widths;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                widths.append(static_cast<QWidget*>(watched)->width());
            return false;
        }
    } painted;
    text->installEventFilter(&painted);
    page.show();
    Driver::settle();
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    EXPECT_THAT(painted.widths, ElementsAre(text->width()));
}

TEST(CardList, KeepsACardAndItsTypingWhileOthersComeAndGo)
{
    auto* list = new CardList;
    Pane page(list);
    // The name serves as the key, so a card whose name is in both lists is kept as the same
    // widget. A new name makes a new field, and the update does nothing, so it cannot disturb the
    // typing.
    const auto display = [&](const QStringList& names) {
        list->sync(
            names, std::identity(), [](const QString& name) { return new TextField(name); },
            [](TextField&, const QString&) {});
    };
    display({u"a"_s, u"b"_s});
    const Driver ui(page);

    ui.type("b", "ke");
    display({u"c"_s, u"b"_s});
    // Typed without naming a field: both the text and the focus must have stayed with b while a
    // was removed and c was put in front of it.
    ui.type("pt");
    EXPECT_EQ(ui.find<TextField>("b").text(), u"kept"_s);
    EXPECT_LT(ui.find("c").y(), ui.find("b").y());
    EXPECT_THROW(ui.find("a"), std::runtime_error);
}

TEST(Sheet, HoldsFocusAndMouseAndReturnNeverTakesADestructiveAction)
{
    int confirmed = 0;
    Pane page;
    auto* ask = new GhostButton(u"Ask"_s, [&] {
        confirm(page, {u"Sure?"_s, {}, u"Go LIVE"_s, true}, [&] { ++confirmed; });
    });
    page.setContent(ask);
    const Driver ui(page);

    // On a destructive question Return acts as Cancel, just like Escape. While the sheet is open
    // the button behind it cannot be clicked, and afterwards it has the focus again.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        ui.click("Ask");
        EXPECT_THROW(ui.click(*ask), std::runtime_error);
        ui.press(key);
        EXPECT_FALSE(ui.hasSheet());
        EXPECT_TRUE(ask->hasFocus());
    }
    EXPECT_EQ(confirmed, 0);

    ui.click("Ask");
    // The focus starts on Cancel and the sheet has two buttons, so three Tabs go to the action,
    // round to Cancel and to the action again. Had the focus left the sheet, Space would press
    // something else.
    for (int presses = 0; presses < 3; ++presses)
        ui.press(Qt::Key_Tab);
    ui.press(Qt::Key_Space);
    EXPECT_EQ(confirmed, 1);

    // Not marked as destructive, so here Return does confirm.
    confirm(page, {u"Sure?"_s, {}, u"Yes"_s}, [&] { ++confirmed; });
    ui.press(Qt::Key_Return);
    EXPECT_EQ(confirmed, 2);
}

TEST(Sheet, AQuestionAskedAgainTakesNoPressThatWasNotAimedAtWhatItSaysNow)
{
    ManualClock clock{newYorkTime("2025-11-17 10:00"), Dates::newYork()};
    int budget = 100;
    int confirmed = 0;
    Pane page;
    auto* ask = new GhostButton(u"Ask"_s, [&] {
        // The question is built by a function, so that it can be read once to show it and again
        // when it is confirmed. Both readings see the present budget, and a difference in the text
        // means that the trader agreed to something else.
        confirmAsShown(
            page, clock,
            [&] {
                return std::optional<Confirmation>({.title = u"Sure?"_s,
                                                    .message = qformat("Up to ${}.", budget),
                                                    .action = u"Go LIVE"_s,
                                                    .destructive = true});
            },
            [&] { ++confirmed; });
    });
    page.setContent(ask);
    const Driver ui(page, {600, 400});
    // Settles first, so that a sheet on its way out is not counted.
    const auto sheets = [&page] {
        Driver::settle();
        return page.findChildren<Sheet*>().size();
    };

    // The budget changes while the sheet is open, and the trader double clicks its action: the first click asks again,
    // in one sheet, and the second, which lands on the action of that sheet, does nothing and says so.
    ui.click("Ask");
    budget = 500;
    ui.doubleClick("Go LIVE");
    EXPECT_EQ(confirmed, 0);
    EXPECT_TRUE(ui.shows("Up to $500."));
    EXPECT_TRUE(ui.shows(PressGuard::refusalText()));
    EXPECT_EQ(sheets(), 1);
    // Read, and aimed at, it is taken.
    clock.advance(PressGuard::moment);
    ui.nudge();
    ui.click("Go LIVE");
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(sheets(), 0);

    // By the keyboard: Return on the action asks again, with Cancel as the default; Tab comes to the action less than a
    // moment later, and neither Space nor Return take it until the keyboard came there once the sheet could be read.
    ui.click("Ask");
    budget = 900;
    ui.press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->accessibleName(), u"Go LIVE"_s);
    ui.press(Qt::Key_Return);
    EXPECT_TRUE(ui.shows("Up to $900."));
    ASSERT_EQ(QApplication::focusWidget()->accessibleName(), u"Cancel"_s);
    clock.advance(150ms);
    ui.press(Qt::Key_Tab);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        ui.press(key);
        EXPECT_EQ(confirmed, 1);
        EXPECT_TRUE(ui.hasSheet());
    }
    clock.advance(PressGuard::moment);
    // The focus already rests on the action, but it came there too early. One Tab goes to Cancel
    // and the next returns, this time after the sheet could be read.
    ui.press(Qt::Key_Tab);
    ui.press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget()->accessibleName(), u"Go LIVE"_s);
    ui.press(Qt::Key_Space);
    EXPECT_EQ(confirmed, 2);

    // Escape and Cancel still cancel one asked again, and what changes on every reading asks once a confirmation.
    for (const bool escape : {true, false}) {
        // The first change makes the click ask again, and the second comes while that new question
        // is open. There is still one sheet, and either way of cancelling closes it without a
        // confirmation.
        ui.click("Ask");
        ++budget;
        ui.click("Go LIVE");
        ++budget;
        EXPECT_EQ(sheets(), 1);
        if (escape)
            ui.press(Qt::Key_Escape);
        else
            ui.click("Cancel");
        EXPECT_EQ(sheets(), 0);
    }
    EXPECT_EQ(confirmed, 2);
}

TEST(Sheet, AQuestionThatReadsAsNothingAtTheConfirmIsRefusedAndSaysWhy)
{
    ManualClock clock{newYorkTime("2025-11-17 10:00"), Dates::newYork()};
    bool there = true;
    int confirmed = 0;
    Pane page;
    auto* ask = new GhostButton(u"Ask"_s, [&] {
        confirmAsShown(
            page, clock,
            [&]() -> std::optional<Confirmation> {
                if (!there)
                    return std::nullopt;
                return Confirmation{.title = u"Delete a LIVE position?"_s, .action = u"Delete record"_s};
            },
            [&] { ++confirmed; });
    });
    page.setContent(ask);
    const Driver ui(page, {600, 400});
    const QString& refusal = nothingToConfirmText;

    // What the sheet named goes while it is open: the trader's click does nothing, and a sheet says why.
    ui.click("Ask");
    there = false;
    ui.click("Delete record");
    EXPECT_EQ(confirmed, 0);
    EXPECT_TRUE(ui.shows(refusal));
    // The second reading gave nothing, so the title must come from the question that was on
    // screen.
    EXPECT_TRUE(ui.shows("Delete a LIVE position?"));
    ui.screenshot("sheet-refused");
    // The OK of the refusal is guarded like any other action and needs the same wait and movement.
    clock.advance(PressGuard::moment);
    ui.nudge();
    ui.click("OK");
    EXPECT_FALSE(ui.hasSheet());
    EXPECT_EQ(confirmed, 0);

    // The second click of a double click does not take the refusal away unread.
    there = true;
    ui.click("Ask");
    there = false;
    ui.doubleClick("Delete record");
    EXPECT_TRUE(ui.shows(refusal));
    EXPECT_EQ(confirmed, 0);

    // Where it gives nothing from the start, there is nothing to ask.
    clock.advance(PressGuard::moment);
    ui.nudge();
    ui.click("OK");
    ui.click("Ask");
    EXPECT_FALSE(ui.hasSheet());
    // Without a question the action runs straight away, which takes the count from 0 to 1.
    EXPECT_EQ(confirmed, 1);
}

struct SaveFileTest : testing::Test, Rig {
};

TEST_F(SaveFileTest, AsksBeforeReplacingAndReportsAFailedWrite)
{
    Pane page;
    const Driver ui(page);
    int saved = 0;
    // Starts a save and answers its dialog with the given path, checking that the proposed name is
    // the same however often a file was saved before.
    const auto save = [&](const QByteArray& bytes, const QString& path) {
        saveFile(page, u"trades.csv"_s, bytes, [&](const QString&) { ++saved; });
        EXPECT_EQ(ui.saveAs(path), u"trades.csv"_s);
    };
    const QString path = home.filePath(u"out.csv"_s);

    save("one", path);
    save("two", path);
    // Cancelling keeps the old file and does not call the handler.
    ui.click("Cancel");
    EXPECT_EQ(PrivateFiles::read(path), "one");
    save("three", path);
    ui.click("Replace");
    EXPECT_EQ(PrivateFiles::read(path), "three");

    // The folder in this path is the file just written, so the write must fail whatever rights the
    // user has.
    save("four", path + u"/inside-a-file.csv"_s);
    EXPECT_TRUE(ui.shows("The file was not saved"));
    // The saves of one and three count; the cancelled and the failed one do not.
    EXPECT_EQ(saved, 2);
}

/// A user whose home is a folder of the test's own, with or without a documents folder in it.
struct OwnHome {
    QTemporaryDir folder;
    // Both old values are read before the constructor's body replaces them, and the destructor
    // puts them back for the tests that follow.
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");

    OwnHome()
    {
        qputenv("HOME", QFile::encodeName(folder.path()));
        // Qt looks up the documents folder in a file below the configuration folder. Without this,
        // the settings of the machine's real user could point it somewhere else.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(u".config"_s)));
    }
    ~OwnHome()
    {
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", config);
    }
    QString documents() const { return folder.filePath(u"Documents"_s); }
};

TEST_F(SaveFileTest, OffersTheTypeAndOpensWhereTheLastFileWentElseInTheDocuments)
{
    const OwnHome user;
    ASSERT_TRUE(QDir().mkpath(user.documents()));
    const QString exports = home.filePath(u"exports"_s);
    ASSERT_TRUE(QDir().mkpath(exports));
    Pane page;
    const Driver ui(page);
    // Returns the first dialog found below the page, so an earlier one must be closed and settled
    // away before the next call.
    const auto ask = [&page] {
        saveFile(page, u"corvantine-audit-2025-11-17.csv"_s, "bytes");
        Driver::settle();
        return page.findChild<QFileDialog*>();
    };

    QFileDialog* dialog = ask();
    EXPECT_EQ(dialog->directory().absolutePath(), user.documents());
    EXPECT_EQ(dialog->nameFilters(), QStringList{u"CSV files (*.csv)"_s});
    // A completed save is what makes the next dialog open in this folder.
    ui.saveAs(exports + u"/audit.csv"_s);

    dialog = ask();
    EXPECT_EQ(dialog->directory().absolutePath(), exports);
    dialog->reject();
    Driver::settle();

    ASSERT_TRUE(QDir(exports).removeRecursively());
    dialog = ask();
    EXPECT_EQ(dialog->directory().absolutePath(), user.documents()) << "the last folder is gone";
    dialog->reject();
    Driver::settle();

    // With neither the last folder nor a documents folder left, the home folder is what remains.
    ASSERT_TRUE(QDir(user.documents()).removeRecursively());
    dialog = ask();
    EXPECT_EQ(dialog->directory().absolutePath(), user.folder.path());
    dialog->reject();
}

} // namespace

} // namespace corvantine
