#pragma once

#include "ui/kit/TableView.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

#include <optional>
#include <stdexcept>

namespace corvantine {

/// Works a window as a user would, with real mouse and key events. A widget is named by the text it shows or by its
/// accessible name. Only what is shown is found, and while a sheet is open only what is on it. What cannot be found or
/// reached throws, which fails the test. Texts are UTF-8.
class Driver
{
public:
    /// A QString, or a literal.
    struct Text : QString {
        Text(const QString& text)
            : QString(text)
        {}
        Text(const char* text)
            : QString(QString::fromUtf8(text))
        {}
    };

    /// Shows the window on the page colour and gives it the focus.
    explicit Driver(QWidget& window, QSize size = {1280, 860});

    /// Lets refreshes, layouts and deletions happen. Every action and query does so itself.
    static void settle();

    /// The `nth` widget of this type and name, in the order of the layout.
    template <typename W = QWidget>
    W& find(const Text& name, int nth = 0) const
    {
        for (QWidget* widget : named(name)) {
            if (auto* match = dynamic_cast<W*>(widget); match && nth-- == 0)
                return *match;
        }
        throw notFound(name);
    }

    /// Whether some text shown, on a sheet or behind it, contains `part`.
    bool shows(const Text& part) const;
    QStringList texts() const;
    bool hasSheet() const;
    /// Labels and buttons that are cut short, stick out of their parent or lie over one another.
    QStringList layoutFaults() const;

    /// A button, switch, check box or tab.
    void click(const Text& name, int nth = 0) const;
    void click(QWidget& widget) const;
    /// Double clicks near the bottom of a button, as a hand does: the second click lands on whatever lies there then.
    void doubleClick(const Text& name) const;
    /// Replaces the text of a field, key by key, and leaves the focus in it.
    void type(const Text& field, const Text& text) const;
    /// Types into, or presses a key on, whatever has the focus.
    void type(const Text& text) const;
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const;
    /// Opens a picker or a menu button and chooses an entry.
    void pick(const Text& control, const Text& entry) const;
    /// Chooses from the menu that is open.
    void pick(const Text& entry) const;
    /// The entries of the menu that is open.
    QStringList menuTexts() const;

    /// Clicks the control of that name or text in a table's row, or else the cell under that column title.
    void clickCell(const Text& table, int row, const Text& controlOrColumn) const;
    /// Moves the pointer over the middle of a widget, or of a control or cell as clickCell() finds it, and leaves it
    /// there.
    void pointAt(QWidget& widget) const;
    void pointAtCell(const Text& table, int row, const Text& controlOrColumn) const;
    /// Clicks where the pointer is, on whatever lies there now.
    void clickHere() const;
    /// Moves the pointer a few points away and back, as a hand does that aims again.
    void nudge() const;
    /// Takes the pointer out of the window, as to another program, and brings it back to where it was.
    void leaveWindow() const;
    void comeBack() const;
    /// Where the pointer is, in the window.
    QPoint pointer() const { return m_pointer; }
    /// Where the note of a refused press lies in the window, while it shows.
    std::optional<QRect> refusalNote() const;
    QString cellText(const Text& table, int row, const Text& column) const;
    /// Answers the open save dialog, and returns the file name that it proposed.
    QString saveAs(const QString& path) const;

    /// Writes <name>.png into the folder named by CORVANTINE_SCREENSHOTS, if that is set.
    void screenshot(const Text& name) const;

private:
    QList<QWidget*> named(const QString& name) const;
    std::runtime_error notFound(const QString& name) const;
    /// Scrolls the place into view and returns it in the window, unless something covers it.
    QPoint reach(QWidget& widget, const QPoint& position) const;
    void clickAt(QWidget& widget, const QPoint& position) const;
    /// Scrolls the cell into view and returns its middle, or that of its control, in the viewport.
    QPoint placeOfCell(const Text& table, int row, const Text& controlOrColumn) const;

    QWidget& m_window;
    mutable QPoint m_pointer;
};

} // namespace corvantine
