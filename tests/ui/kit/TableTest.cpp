/*
 * Drives a table through pointer and key events and compares what its handlers wrote into a list
 * with what the user aimed at. The rows are plain numbers that serve as their own keys through
 * std::identity, so a test can follow a row while setRows moves it. The TableGuard tests give the
 * table a ManualClock, since a press on something that has just changed place is refused, and the
 * refusal then holds until the pointer or the keyboard moves on. In those tests the order of
 * setRows, clock steps and pointer moves is the very thing under test. The last test covers the
 * thinning of plot points and the ticks of an axis.
 */
#include "support/Rig.h"
#include "ui/kit/Kit.h"
#include "widgets/Driver.h"

#include <QScrollBar>
#include <QTest>

namespace corvantine {

namespace {

// Members are initialised in the order they are declared, and that order matters: the cell lambdas
// write to done and formatted, page takes table, and ui takes page.
struct TableTest : testing::Test {
    QStringList done;
    int formatted = 0;
    Table<qint64>* table = new Table<qint64>(
        {.name = u"Rows"_s, .emptyText = u"No rows."_s}, std::identity(),
        {{u"Id"_s, 60,
          [this](qint64 id) {
              // Counts how often the table asks for an Id cell, which shows how many rows it has
              // really built.
              ++formatted;
              return Cell(QString::number(id));
          }},
         {u"Exit"_s, 80,
          [this](qint64 id) {
              return Cell::field(u"Exit"_s, {}, [this, id](const QString& text) { note(text, id); });
          }},
         {{}, 0, [this](qint64 id) {
              // Two controls share this cell. Together with the Exit field they give a row three
              // stops for the Right key: Exit, Plan, Delete.
              return Cells{Cell::menu(u"Plan"_s, {{u"Swing"_s, [this, id] { note(u"swing"_s, id); }}}),
                           Cell::iconButton(Icon::trash, u"Delete"_s, [this, id] { note(u"delete"_s, id); })};
          }}});
    Pane page{table};
    Driver ui{page, {500, 300}};

    TableTest()
    {
        table->onSelect([this](qint64 id) { note(u"select"_s, id); });
    }
    void note(const QString& what, qint64 id) { done << what + u' ' + QString::number(id); }

    // Replaces the rows with count consecutive ids, so setIds(-3, 10003) gives -3 to 9999, and
    // settles before the test looks at the result.
    void setIds(qint64 first, qsizetype count) const
    {
        QList<qint64> ids(count);
        std::iota(ids.begin(), ids.end(), first);
        table->setRows(ids);
        Driver::settle();
    }
};

TEST_F(TableTest, FormatsOnlyWhatIsInViewAndKeepsThePlaceByKey)
{
    EXPECT_TRUE(ui.shows("No rows."));
    setIds(0, 10000);
    // A view 300 high has room for a small part of 10000 rows. The bound is loose on purpose: it
    // fails if the cost grows with the number of rows, not if a few extra rows are built.
    EXPECT_LT(formatted, 100);

    // Ids start at 0 here, so row 5000 holds id 5000.
    ui.clickCell("Rows", 5000, "Id");
    const int top = table->rowAt(0);
    // Three ids come in at the front, which moves id 5000 to row 5003. The same rows stay at the
    // same height if the row at the top edge also goes up by three.
    setIds(-3, 10003);
    EXPECT_EQ(table->rowAt(0), top + 3);
    // Down has to start from id 5000 at its new row. Had the table remembered the row number
    // instead of the key, it would go from row 5000 to row 5001, which now holds id 4998.
    ui.press(Qt::Key_Down);
    EXPECT_THAT(done, testing::ElementsAre(u"select 5000"_s, u"select 5001"_s));
}

TEST_F(TableTest, ControlsWorkByMouseAndByKeyboard)
{
    // Row 0 holds id 1, so the clicks on rows 1 and 2 below are recorded with ids 2 and 3.
    setIds(1, 3);
    ui.clickCell("Rows", 1, "Plan");
    ui.pick("Swing");
    ui.clickCell("Rows", 2, "Delete");
    // Home selects the first row, three steps right reach its Delete button, and Space presses
    // that. The mouse clicks before it left no "select" entry, so a press on a control does not
    // also select its row through the handler.
    for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Space})
        ui.press(key);
    EXPECT_THAT(done, testing::ElementsAre(u"swing 2"_s, u"delete 3"_s, u"select 1"_s, u"delete 1"_s));
}

TEST_F(TableTest, TypingStaysWithItsRowWhenRowsMove)
{
    setIds(1, 3);
    ui.clickCell("Rows", 0, "Exit");
    ui.type("4");
    // Id 0 comes in above, so the row being typed in goes from row 0 to row 1. The next character
    // must be added to the "4" already there and be reported for id 1.
    setIds(0, 4);
    ui.type("2");
    EXPECT_THAT(done, testing::ElementsAre(u"4 1"_s, u"42 1"_s));
    // The field has to lie on the row's new place too, not just report the right id.
    EXPECT_EQ(table->rowAt(ui.find<TextField>("Exit").y()), 1);

    // Ids 7 and 8 leave no row for the field, so it must go with its row; find throws when nothing
    // has that name.
    setIds(7, 2);
    EXPECT_THROW(ui.find<TextField>("Exit"), std::runtime_error);
}

TEST_F(TableTest, AClickNeverLandsOnARowThatMovedUnderIt)
{
    setIds(1, 3);
    // The cell holds Plan and then Delete, so the last one placed is the bin.
    const QPoint bin = table->placedCells(0, 2).last().rect.center();
    QTest::mousePress(table->viewport(), Qt::LeftButton, {}, bin);
    // Between press and release, id 0 takes the place of id 1. The release then lies on another
    // row's bin, and neither row may be deleted or selected.
    setIds(0, 4);
    QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, bin);
    EXPECT_THAT(done, testing::IsEmpty());
}

TEST(TableGuard, ARowThatJustMovedUnderThePointerTakesNoPressForAMoment)
{
    struct Case {
        const char* change;
        QList<qint64> before;
        QList<qint64> after;
        bool refused;
    };
    // The pointer rests on row 0, so a press is refused where row 0 differs between the two lists:
    // 1 becomes 0, 2 or 2 again, and in the fourth case there was no row. In the last case row 0
    // holds 1 both times.
    const QList<Case> cases{{"a row came in above", {1, 2, 3}, {0, 1, 2, 3}, true},
                            {"the rows were sorted again", {1, 2, 3}, {2, 1, 3}, true},
                            {"the row above went", {1, 2, 3}, {2, 3}, true},
                            {"the first row came", {}, {1}, true},
                            {"only rows below changed", {1, 2, 3}, {1, 2, 4}, false}};

    ManualClock clock{newYorkTime("2025-11-17 10:00"), Dates::newYork()};
    QStringList done;
    auto* table = new Table<qint64>(
        {.name = u"Rows"_s, .clock = &clock}, std::identity(),
        {{u"Id"_s, 60, [](qint64 id) { return Cell(QString::number(id)); }},
         {{}, 0, [&done](qint64 id) { return Cell::button(u"Buy"_s, [&done, id] { done << u"buy %1"_s.arg(id); }); }}});
    table->onSelect([&done](qint64 id) { done << u"select %1"_s.arg(id); });
    Pane page(table);
    const Driver ui(page, {400, 300});
    for (const Case& each : cases) {
        // A press on a button and a press on a plain cell end in different handlers, so both are
        // tried.
        for (const QString& aim : {u"Buy"_s, u"Id"_s}) {
            // The pointer is placed while the later rows are shown, because one case has no row to
            // point at before its change. The rows then go back, rest for a moment, and change
            // again right before the click.
            table->setRows(each.after);
            clock.advance(PressGuard::moment);
            ui.pointAtCell("Rows", 0, aim);
            table->setRows(each.before);
            clock.advance(PressGuard::moment);
            table->setRows(each.after);
            done.clear();
            // Presses where the pointer already is. Moving it would count as a new aim and lift
            // the refusal.
            ui.clickHere();
            EXPECT_EQ(done.isEmpty(), each.refused) << each.change << ' ' << aim.toStdString();

            // One millisecond short of the full moment since the change; the step after the next
            // click completes it.
            clock.advance(PressGuard::moment - 1ms);
            done.clear();
            ui.clickHere();
            EXPECT_EQ(done.isEmpty(), each.refused) << each.change << ' ' << aim.toStdString();
            // The row that the pointer aimed at is back under it, and has been for a moment; but a refusal holds
            // until the pointer moves.
            clock.advance(1ms);
            done.clear();
            ui.clickHere();
            EXPECT_EQ(done.isEmpty(), each.refused) << each.change << ' ' << aim.toStdString();
            ui.nudge();
            done.clear();
            ui.clickHere();
            // The press now goes to the row that is under the pointer, for example "buy 2" after
            // the row above went. value(0) yields an empty string when nothing was recorded, so a
            // missing press fails the comparison instead of reading past the end.
            EXPECT_EQ(done.value(0), (aim == u"Buy" ? u"buy %1"_s : u"select %1"_s).arg(each.after.first()))
                << each.change << ' ' << aim.toStdString();
        }
    }
}

TEST(TableGuard, ABannerThatPushesTheRowsDownStopsAPressForAMoment)
{
    ManualClock clock{newYorkTime("2025-11-17 10:00"), Dates::newYork()};
    QStringList done;
    auto* banner = new Label(u"Prices are late"_s);
    auto* table = new Table<qint64>({.name = u"Rows"_s, .clock = &clock}, std::identity(),
                                    {{u"Id"_s, 60, [](qint64 id) { return Cell(QString::number(id)); }}});
    table->onSelect([&done](qint64 id) { done << u"select %1"_s.arg(id); });
    table->setRows({1, 2, 3, 4, 5, 6});
    // The banner sits above the table in the column, so showing it moves the table while its rows
    // stay the same. The guard has to notice a change of place as well as a change of rows.
    Pane page(Column{banner, table});
    banner->setVisible(false);
    const Driver ui(page, {400, 300});
    clock.advance(PressGuard::moment);

    ui.pointAtCell("Rows", 3, "Id");
    banner->setVisible(true);
    ui.clickHere();
    EXPECT_THAT(done, testing::IsEmpty());
    EXPECT_TRUE(ui.shows(PressGuard::refusalText()));
    // A pointer that has not moved since cannot have aimed at the row now under it, however long ago it came.
    clock.advance(10 * PressGuard::moment);
    ui.clickHere();
    EXPECT_THAT(done, testing::IsEmpty());
    ui.nudge();
    EXPECT_FALSE(ui.shows(PressGuard::refusalText()));
    ui.clickHere();
    // Checks the count and not the id, since which row lies under the pointer depends on how tall
    // the banner is.
    EXPECT_THAT(done, testing::SizeIs(1));
}

TEST(TableGuard, ARefusalsNoteLiesInItsRowBesideTheControlPressedAndLeavesWhatNamesItReadable)
{
    ManualClock clock{newYorkTime("2025-11-17 10:00"), Dates::newYork()};
    QStringList done;
    auto* table = new Table<qint64>(
        {.name = u"Rows"_s, .clock = &clock}, std::identity(),
        {{u"Id"_s, 60, [](qint64 id) { return Cell(QString::number(id)); }},
         {u"Contract"_s, 260, [](qint64 id) { return Cell(u"Nov 28 %1 C"_s.arg(100 + id)); }},
         {{}, 0, [&done](qint64 id) { return Cell::button(u"Buy"_s, [&done, id] { done << u"buy %1"_s.arg(id); }); }}});
    table->setRows({1, 2, 3, 4});
    Pane page(table);
    const Driver ui(page, {720, 300});
    // The row's full width in page coordinates, so that it can be compared with widgets that are
    // not children of the table's viewport.
    const auto band = [&](int row) {
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        return QRect(table->viewport()->mapTo(&page, QPoint(0, cell.top())),
                     QSize(table->viewport()->width(), cell.height()));
    };
    // Inside the row that took the press, so over neither of its neighbours, and within reach of `near`.
    const auto expectBeside = [&](int row, const QPoint& near) {
        // Finds the note by its text among the visible widgets. Exactly one may show it, or the
        // place measured below could be that of another.
        QList<QWidget*> notes = page.findChildren<QWidget*>();
        notes.removeIf([](const QWidget* each) {
            const auto* source = dynamic_cast<const TextSource*>(each);
            return !each->isVisible() || !source || !source->texts().contains(PressGuard::refusalText());
        });
        ASSERT_THAT(notes, testing::SizeIs(1));
        const QRect note(notes.first()->mapTo(&page, QPoint()), notes.first()->size());
        EXPECT_TRUE(band(row).contains(note)) << note.top() << ' ' << band(row).top();
        // Clamping gives the point of the note closest to the target. With the target at x 700 and
        // a note from 600 to 690 that is 690, a distance of 10.
        const QPoint nearest(std::clamp(near.x(), note.left(), note.right()),
                             std::clamp(near.y(), note.top(), note.bottom()));
        EXPECT_LE((nearest - near).manhattanLength(), 60) << near.x() << ' ' << note.left();
    };

    // By the pointer on the row's button, and on its id or its contract, after a row came in above. The note leaves
    // readable what the trader is asked to check: off a control, it goes to the row's end.
    for (const QString& aim : {u"Buy"_s, u"Id"_s, u"Contract"_s}) {
        SCOPED_TRACE(aim.toStdString());
        table->setRows({1, 2, 3, 4});
        clock.advance(PressGuard::moment);
        ui.pointAtCell("Rows", 1, aim);
        // Row 1 held id 2 when the pointer aimed at it and holds id 1 now, with no time in
        // between.
        table->setRows({0, 1, 2, 3, 4});
        ui.clickHere();
        const QRect row = band(1);
        expectBeside(1, aim == u"Buy" ? ui.pointer() : QPoint(row.right(), row.center().y()));
        // An empty rectangle intersects nothing, so the checks below would pass without a note;
        // expectBeside has already failed the test in that case.
        const QRect note = ui.refusalNote().value_or(QRect());
        for (const int column : {0, 1}) {
            const QRect cell = table->placedCells(1, column).value(0).rect;
            EXPECT_FALSE(note.intersects(QRect(table->viewport()->mapTo(&page, cell.topLeft()), cell.size())))
                << column;
        }
        ui.nudge();
    }
    EXPECT_THAT(done, testing::IsEmpty());

    // By Return, after the pick moved under the keyboard: on the row, the note is at its end, away from its id; on the
    // row's button, beside that.
    ui.find("Rows").setFocus(Qt::TabFocusReason);
    for (const bool onButton : {false, true}) {
        SCOPED_TRACE(onButton);
        // The pick goes from 2 to 3 by a call and not by a key, so the Return that follows was
        // aimed at another row. With Right pressed in between, the keyboard stays on the button
        // column as the pick moves.
        table->setSelected(RowKey(qint64{2}));
        if (onButton)
            ui.press(Qt::Key_Right);
        table->setSelected(RowKey(qint64{3}));
        ui.press(Qt::Key_Return);
        // The rows are 0 to 4.
        const QRect row = band(3);
        const QRect button = table->placedCells(3, 2).value(0).rect;
        expectBeside(3, onButton ? table->viewport()->mapTo(&page, button.center())
                                 : QPoint(row.right(), row.center().y()));
    }
    EXPECT_THAT(done, testing::IsEmpty());
}

TEST(TableGuard, ARefusalsMarkGoesWhenItsRowLeavesItsPlace)
{
    ManualClock clock{newYorkTime("2025-11-17 10:00"), Dates::newYork()};
    QStringList done;
    auto* table = new Table<qint64>(
        {.name = u"Rows"_s, .clock = &clock}, std::identity(),
        {{u"Id"_s, 60, [](qint64 id) { return Cell(QString::number(id)); }},
         {{}, 0, [&done](qint64 id) { return Cell::button(u"Buy"_s, [&done, id] { done << u"buy %1"_s.arg(id); }); }}});
    table->setRows({2, 3});
    Pane page(table);
    const Driver ui(page, {400, 300});
    clock.advance(PressGuard::moment);
    ui.pointAtCell("Rows", 0, "Buy");
    table->setRows({1, 2, 3});
    ui.clickHere();
    ASSERT_TRUE(ui.shows(PressGuard::refusalText()));

    // A row below comes: the refused row stays where it was, and so does its mark.
    table->setRows({1, 2, 3, 4});
    EXPECT_TRUE(ui.shows(PressGuard::refusalText()));
    // Id 0 pushes the refused row from row 0 to row 1, and a mark left behind would point at a row
    // that was never pressed.
    table->setRows({0, 1, 2, 3, 4});
    EXPECT_FALSE(ui.shows(PressGuard::refusalText()));
    // The refusal holds all the same, and marks the row now there.
    clock.advance(PressGuard::moment);
    ui.clickHere();
    EXPECT_THAT(done, testing::IsEmpty());
    EXPECT_TRUE(ui.shows(PressGuard::refusalText()));
}

TEST(TableGuard, ARefusedKeyHoldsUntilTheKeyboardGoesOn)
{
    ManualClock clock{newYorkTime("2025-11-17 10:00"), Dates::newYork()};
    QStringList done;
    auto* table = new Table<qint64>({.name = u"Rows"_s, .clock = &clock}, std::identity(),
                                    {{u"Id"_s, 60, [](qint64 id) { return Cell(QString::number(id)); }}});
    table->onSelect([&done](qint64 id) { done << u"select %1"_s.arg(id); });
    table->setRows({1, 2, 3});
    Pane page(table);
    const Driver ui(page, {400, 300});
    clock.advance(PressGuard::moment);
    ui.clickCell("Rows", 0, "Id");

    // Another row takes the keyboard's place for an instant.
    table->setSelected(qint64{2});
    // The pick ends on the row that was clicked, but it was elsewhere in between, and that is
    // enough to refuse the next key.
    table->setSelected(qint64{1});
    done.clear();
    for (const Duration wait : {300ms, 1000ms}) {
        clock.advance(wait);
        ui.press(Qt::Key_Return);
        // The last argument marks the event as auto-repeat, as from a key held down. A repeat must
        // neither select nor lift the refusal.
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s, true);
        QCoreApplication::sendEvent(page.windowHandle(), &repeated);
        EXPECT_THAT(done, testing::IsEmpty()) << wait.count();
        EXPECT_TRUE(ui.shows(PressGuard::refusalText())) << wait.count();
    }
    // A key that takes the keyboard nowhere leaves the note.
    ui.press(Qt::Key_Shift);
    EXPECT_TRUE(ui.shows(PressGuard::refusalText()));
    ui.press(Qt::Key_Down);
    EXPECT_FALSE(ui.shows(PressGuard::refusalText()));
    ui.press(Qt::Key_Up);
    ui.press(Qt::Key_Return);
    // Down and Up each select as they move, and the final Return selects once more. It is accepted
    // without any wait, because the user's own keys brought the pick there.
    EXPECT_THAT(done, testing::ElementsAre(u"select 2"_s, u"select 1"_s, u"select 1"_s));
}

TEST(Plot, ThinningKeepsTheExtremesAndOddValuesStillGiveAnAxis)
{
    QList<QPointF> points;
    // The values run from 0 to 6 again and again, so the single -900 at 4321 is a spike that
    // taking points at even steps would miss.
    for (int index = 0; index < 10000; ++index)
        points.append({1.0 * index, index == 4321 ? -900.0 : index % 7});
    // Comparisons with NaN are false, so one such point can upset a search for the smallest and
    // largest values.
    points[17].setY(std::nan(""));
    const QList<QPointF> kept = thinned(points, 100);
    EXPECT_LE(kept.size(), 102);
    EXPECT_THAT(kept, testing::IsSupersetOf({points.first(), points[4321], points.last()}));

    // 0 gives a range without height, 1e308 a span of 2e308 that overflows a double, and the other
    // two are no finite numbers. The axis must still run upwards and have two to six ticks.
    for (const double odd : {0.0, 1e308, std::nan(""), HUGE_VAL}) {
        const Plot plot{.lines = {{.points = {{0, odd}, {1, -odd}}}}};
        const Plot::Range range = plotRange(plot, Qt::Vertical);
        EXPECT_LT(range.from, range.to) << odd;
        EXPECT_THAT(axisTicks(plot.y, range, 5).size(), testing::AllOf(testing::Ge(2), testing::Le(6))) << odd;
    }
}

} // namespace

} // namespace corvantine
