/*
 * Drives a window through Qt's event system and reports what it shows. Mouse actions let pending
 * events run, look up a widget among those shown, scroll it into view, check that nothing covers
 * the point and then send the event to the native window, so that Qt chooses the receiver. The
 * last pointer position stays in m_pointer, from which clickHere(), nudge() and comeBack() work.
 * Menus and save dialogs are windows of their own and are handled apart from that path.
 */
#include "widgets/Driver.h"

#include "ui/kit/Button.h"
#include "ui/kit/Label.h"
#include "ui/kit/PressGuard.h"
#include "ui/kit/Sheet.h"
#include "ui/kit/Texts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace corvantine {

namespace {

// Depth first, a parent before its children, which gives find() its order. A hidden child drops
// out with all it contains, and so does a child that is a window of its own. The root is added
// unchecked.
void collectShown(QWidget& root, QList<QWidget*>& widgets)
{
    widgets.append(&root);
    for (QWidget* child : root.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow())
            collectShown(*child, widgets);
    }
}

// Events run first, because a sheet may be about to open or close. The pointers hold only until
// events run again, since settle() carries out deferred deletions.
QList<QWidget*> shownIn(QWidget& window)
{
    Driver::settle();
    QWidget* sheet = Sheet::over(window);
    QList<QWidget*> widgets;
    collectShown(sheet ? *sheet : window, widgets);
    return widgets;
}

// A line edit goes by its placeholder and not its content, so its name stays the same after
// something is typed. Other kinds of widget give an empty string.
QString shownText(const QWidget& widget)
{
    if (const auto* control = qobject_cast<const Control*>(&widget))
        return control->label();
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget))
        return field->placeholderText();
    const auto* label = qobject_cast<const QLabel*>(&widget);
    return label ? label->text() : QString();
}

std::runtime_error driverError(const QString& message)
{
    return std::runtime_error(message.toStdString());
}

QMenu& openMenu()
{
    Driver::settle();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        throw driverError(u"No menu is open."_s);
    return *menu;
}

QWidget& focused()
{
    Driver::settle();
    // An open popup takes the keys, although Qt may still report a focus widget beneath it.
    QWidget* widget =
        QApplication::activePopupWidget() ? QApplication::activePopupWidget() : QApplication::focusWidget();
    if (!widget)
        throw driverError(u"Nothing has the focus."_s);
    return *widget;
}

// The title must match exactly, and the first of two equal titles wins. The message mentions
// controls because placeOfCell() comes here after finding none.
int columnTitled(const TableView& table, const QString& title)
{
    const auto found = std::ranges::find(table.heads(), title, &ColHead::title);
    if (found == table.heads().end())
        throw driverError(u"The table has no control or column “%1”."_s.arg(title));
    return static_cast<int>(found - table.heads().begin());
}

void activate(QWidget& window)
{
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        throw driverError(u"The window did not become active."_s);
}

} // namespace

Driver::Driver(QWidget& window, QSize size)
    : m_window(window)
{
    window.resize(size);
    window.show();
    activate(window);
    settle();
}

void Driver::settle()
{
    // A change of size climbs one level of nested widgets a turn.
    for (int turn = 0; turn < 12; ++turn) {
        QCoreApplication::processEvents();
        // processEvents() alone can leave objects passed to deleteLater() alive, and lookups would
        // still find them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QList<QWidget*> Driver::named(const QString& name) const
{
    QList<QWidget*> widgets = shownIn(m_window);
    // Either name is enough, and both are compared whole. A label and a field may share a name,
    // which is why callers also narrow by type.
    widgets.removeIf(
        [&](const QWidget* widget) { return widget->accessibleName() != name && shownText(*widget) != name; });
    return widgets;
}

std::runtime_error Driver::notFound(const QString& name) const
{
    // The list stops after 200 texts to keep the message readable.
    return driverError(
        u"Nothing of that kind is named “%1”. Shown: %2"_s.arg(name, texts().mid(0, 200).join(u" | "_s)));
}

QStringList Driver::texts() const
{
    settle();
    return textsUnder(m_window);
}

bool Driver::shows(const Text& part) const
{
    return !texts().filter(part).isEmpty();
}

bool Driver::hasSheet() const
{
    settle();
    return Sheet::over(m_window) != nullptr;
}

QStringList Driver::layoutFaults() const
{
    QStringList faults;
    QList<const QWidget*> seen;
    for (const QWidget* widget : shownIn(m_window)) {
        const QString text = shownText(*widget);
        // The window itself has no parent to be measured against, and a widget without text could
        // not be named in a fault.
        if (text.isEmpty() || !widget->parentWidget())
            continue;
        const auto* label = qobject_cast<const Label*>(widget);
        // A control counts as cut short when it is narrower than its size hint; the two classes
        // named here are exempt.
        const bool narrow = qobject_cast<const Control*>(widget) && !widget->inherits("corvantine::PickerButton")
                            && !widget->inherits("corvantine::WebLink") && widget->width() < widget->sizeHint().width();
        if ((label && label->isClipped()) || narrow)
            faults.append(u"cut short: "_s + text);
        if (!widget->parentWidget()->rect().contains(widget->geometry()))
            faults.append(u"sticks out: "_s + text);
        // Geometry is relative to the parent, so only siblings can be compared. Adding the widget
        // after the loop reports each pair once. A widget 100 wide at x 0 does not meet a
        // neighbour at x 100, but does at x 99.
        for (const QWidget* other : std::as_const(seen)) {
            if (other->parent() == widget->parent() && other->geometry().intersects(widget->geometry()))
                faults.append(u"overlap: %1 / %2"_s.arg(shownText(*other), text));
        }
        seen.append(widget);
    }
    return faults;
}

QPoint Driver::reach(QWidget& widget, const QPoint& position) const
{
    // Works outwards from the innermost scroll area, so nested areas each bring the place into
    // view. An area is skipped if the widget is not part of its content, as with its own scroll
    // bars.
    for (QWidget* around = widget.parentWidget(); around; around = around->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(around); area && area->widget()->isAncestorOf(&widget)) {
            const QPoint inside = widget.mapTo(area->widget(), position);
            area->ensureVisible(inside.x(), inside.y());
        }
    }
    // Mapped only now, because the scrolling above moves the widget.
    const QPoint point = widget.mapTo(&m_window, position);
    const QWidget* hit = m_window.childAt(point);
    // A hit on a descendant counts as the widget. A point where childAt() finds nothing gives null
    // and is refused, except when the window itself is the target.
    if (&widget != &m_window && hit != &widget && !widget.isAncestorOf(hit))
        throw driverError(u"“%1” is covered or out of the window."_s.arg(widget.accessibleName()));
    if (!m_window.isActiveWindow())
        activate(m_window);
    return point;
}

void Driver::clickAt(QWidget& widget, const QPoint& position) const
{
    // If reach() throws, the pointer keeps its former position.
    m_pointer = reach(widget, position);
    QTest::mouseClick(m_window.windowHandle(), Qt::LeftButton, {}, m_pointer);
    settle();
}

void Driver::pointAt(QWidget& widget) const
{
    settle();
    m_pointer = reach(widget, widget.rect().center());
    QTest::mouseMove(m_window.windowHandle(), m_pointer);
    settle();
}

void Driver::pointAtCell(const Text& table, int row, const Text& controlOrColumn) const
{
    // This has to come before reach(), as it scrolls the table and gives a point in viewport
    // coordinates.
    const QPoint place = placeOfCell(table, row, controlOrColumn);
    m_pointer = reach(*find<TableView>(table).viewport(), place);
    QTest::mouseMove(m_window.windowHandle(), m_pointer);
    settle();
}

void Driver::clickHere() const
{
    settle();
    QTest::mouseClick(m_window.windowHandle(), Qt::LeftButton, {}, m_pointer);
    settle();
}

void Driver::nudge() const
{
    settle();
    // The first step goes beyond the tremor distance: with a tremor of 4, x 100 would move to 106
    // and then back. m_pointer itself does not change.
    for (const QPoint& step : {m_pointer + QPoint(PressGuard::tremor + 2, 0), m_pointer})
        QTest::mouseMove(m_window.windowHandle(), step);
    settle();
}

std::optional<QRect> Driver::refusalNote() const
{
    for (const QWidget* widget : shownIn(m_window)) {
        const auto* source = dynamic_cast<const TextSource*>(widget);
        // The search covers only the sheet while one is open. The rectangle is in window
        // coordinates, like pointer().
        if (source && source->texts().contains(PressGuard::refusalText()))
            return QRect(widget->mapTo(&m_window, QPoint()), widget->size());
    }
    return std::nullopt;
}

void Driver::leaveWindow() const
{
    settle();
    QEvent leave(QEvent::Leave);
    // m_pointer is left as it was, so that comeBack() can return to it.
    QCoreApplication::sendEvent(m_window.windowHandle(), &leave);
    settle();
}

void Driver::comeBack() const
{
    settle();
    QEnterEvent enter(m_pointer, m_pointer, m_window.mapToGlobal(m_pointer));
    QCoreApplication::sendEvent(m_window.windowHandle(), &enter);
    QTest::mouseMove(m_window.windowHandle(), m_pointer);
    settle();
}

void Driver::click(const Text& name, int nth) const
{
    click(find<QAbstractButton>(name, nth));
}

void Driver::click(QWidget& widget) const
{
    settle();
    clickAt(widget, widget.rect().center());
}

void Driver::doubleClick(const Text& name) const
{
    settle();
    QWidget& widget = find(name);
    // Three points above the lower edge: a button 100 by 32 is hit at (50, 29).
    m_pointer = reach(widget, {widget.width() / 2, widget.height() - 3});
    QTest::mouseDClick(m_window.windowHandle(), Qt::LeftButton, {}, m_pointer);
    settle();
}

void Driver::type(const Text& field, const Text& text) const
{
    const QList<QWidget*> widgets = named(field);
    // A label may carry the same name as the field, so the first widget that takes text is chosen.
    const auto found = std::ranges::find_if(widgets, [](const QWidget* widget) {
        return widget->inherits("QLineEdit") || widget->inherits("QPlainTextEdit");
    });
    if (found == widgets.end())
        throw notFound(field);
    if (!(*found)->isEnabled())
        throw driverError(u"“%1” is disabled."_s.arg(field));
    click(**found);
    press(Qt::Key_A, Qt::ControlModifier);
    // Typing replaces the selection, but an empty text types nothing, so the selection has to be
    // deleted.
    if (text.isEmpty())
        press(Qt::Key_Backspace);
    type(text);
}

void Driver::type(const Text& text) const
{
    // Going by code points sends a character outside the basic plane as one key event and not as
    // two surrogates. The focus is looked up anew for each character, so typing follows it when it
    // moves.
    for (const char32_t character : text.toUcs4()) {
        const Qt::Key key = character == U'\n' ? Qt::Key_Return : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, &focused(), key, QString::fromUcs4(&character, 1), {});
    }
    settle();
}

void Driver::press(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    if (!m_window.isActiveWindow() && !QApplication::activePopupWidget())
        activate(m_window);
    settle();
    QTest::keyClick(m_window.windowHandle(), key, modifiers);
    settle();
}

void Driver::pick(const Text& control, const Text& entry) const
{
    click(control);
    pick(entry);
}

QStringList Driver::menuTexts() const
{
    QStringList entries;
    // Qt writes a literal ampersand in an action as two, so "A && B" is listed as "A & B". Each
    // action keeps its place in the list, which pick() relies on.
    for (const QAction* action : openMenu().actions())
        entries.append(action->text().replace(u"&&"_s, u"&"_s));
    return entries;
}

void Driver::pick(const Text& entry) const
{
    QMenu& menu = openMenu();
    // An unknown entry has index -1, for which value() gives a null pointer.
    QAction* action = menu.actions().value(menuTexts().indexOf(entry));
    if (!action)
        throw driverError(u"The menu has no “%1”, only: %2"_s.arg(entry, menuTexts().join(u" | "_s)));
    menu.setActiveAction(action);
    QTest::keyClick(&menu, Qt::Key_Return);
    settle();
    // Later keys are meant for the window again once the menu has closed.
    activate(m_window);
}

void Driver::clickCell(const Text& table, int row, const Text& controlOrColumn) const
{
    const QPoint place = placeOfCell(table, row, controlOrColumn);
    clickAt(*find<TableView>(table).viewport(), place);
}

QPoint Driver::placeOfCell(const Text& table, int row, const Text& controlOrColumn) const
{
    auto& view = find<TableView>(table);
    if (row >= view.rowCount())
        throw driverError(u"“%1” has no row %2."_s.arg(table).arg(row));
    view.scrollTo(view.model()->index(row, 0));
    // Evaluated again after scrolling, since the rectangles move with the content. Controls
    // anywhere in the row take precedence over a column title of the same name.
    const auto target = [&] {
        for (int column = 0; column < view.heads().size(); ++column) {
            for (const auto& [cell, rect] : view.placedCells(row, column)) {
                // Relies on the order of the enum: button and the kinds after it count as
                // controls.
                if (cell.kind >= Cell::Kind::button && (cell.text == controlOrColumn || cell.name == controlOrColumn))
                    return rect.center();
            }
        }
        const int column = columnTitled(view, controlOrColumn);
        const auto cells = view.placedCells(row, column);
        // A cell without placed parts is aimed at as a whole, otherwise at its first part.
        return (cells.isEmpty() ? view.visualRect(view.model()->index(row, column)) : cells.first().rect).center();
    };
    // Centres the target: at x 900 in a viewport 600 wide, unscrolled, the bar goes to 600 and the
    // target ends up at 300. The bar keeps to its range, so near the edges it stays off centre.
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->value() + target().x()
                                         - view.viewport()->width() / 2);
    return target();
}

QString Driver::cellText(const Text& table, int row, const Text& column) const
{
    const auto& view = find<TableView>(table);
    return view.cellText(row, columnTitled(view, column));
}

QString Driver::saveAs(const QString& path) const
{
    settle();
    auto* dialog = m_window.findChild<QFileDialog*>();
    if (!dialog)
        throw driverError(u"No save dialog is open."_s);
    // This is the object name inside Qt's own file dialog, so a native dialog would not do.
    auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
    const QString proposed = name->text();
    name->setText(path);
    // accept() is protected in QFileDialog but public in QDialog; being virtual, it still runs the
    // file dialog's version.
    static_cast<QDialog*>(dialog)->accept();
    settle();
    activate(m_window);
    return proposed;
}

void Driver::screenshot(const Text& name) const
{
    const QString folder = qEnvironmentVariable("CORVANTINE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    settle();
    QPixmap picture = m_window.grab();
    // A popup is a separate window that grab() leaves out, so it is painted in at its place. The
    // temporary painter ends with the statement, before the picture is saved.
    if (QWidget* popup = QApplication::activePopupWidget())
        QPainter(&picture).drawPixmap(m_window.mapFromGlobal(popup->pos()), popup->grab());
    if (!QDir().mkpath(folder) || !picture.save(u"%1/%2.png"_s.arg(folder, name)))
        throw driverError(u"The screenshot could not be saved in %1."_s.arg(folder));
}

} // namespace corvantine
