#pragma once

#include "ui/kit/Cell.h"
#include "ui/kit/PressGuard.h"
#include "ui/kit/RowKey.h"
#include "ui/kit/Texts.h"

#include <QPointer>
#include <QTableView>

#include <optional>

namespace corvantine {

class TextField;

/// `desk` has rounded highlights and sits in a panel. `ledger` is dense and striped, under a dark head.
enum class TableLook { desk, ledger };

struct TableOptions {
    /// The accessible name.
    QString name;
    QString emptyText;
    TableLook look = TableLook::desk;
    int rowHeight = 32;
    /// Between columns.
    int spacing = 8;
    /// As high as its rows, and scrolling beyond this many. With 0 it takes the height it is offered.
    int maxRows = 0;
    bool showsHead = true;
    /// For rows that come and go while it is shown: a row that has just moved under the pointer does not take a press
    /// until a moment has passed on this clock.
    const Clock* clock = nullptr;
};

/// A width of 0 takes the spare room. When no column does, all share it.
struct ColHead {
    QString title;
    int width = 0;
    Qt::Alignment align = Qt::AlignLeft;
};

/// The part of Table that does not depend on the type of its rows. Up and Down move through the rows, Left and Right
/// through a row's controls, and Space or Return works one.
class TableView : public QTableView, public TextSource
{
    Q_OBJECT

public:
    /// A cell and where it lies in the viewport.
    struct Placed {
        Cell cell;
        QRect rect;
    };

    ~TableView() override;

    /// Highlights a row without calling the handler of onSelect().
    void setSelected(const std::optional<RowKey>& key);
    void setEmptyText(const QString& text);

    int rowCount() const;
    const QList<ColHead>& heads() const { return m_heads; }
    QList<Placed> placedCells(int row, int column) const;
    QString cellText(int row, int column) const;
    QStringList texts() const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    TableView(const TableOptions& options, const QList<ColHead>& heads);

    virtual Cells cellsAt(int row, int column) const = 0;
    virtual RowKey keyAt(int row) const = 0;
    /// Runs `swap`, which returns the new number of rows, and keeps the user's place by key.
    void replaceRows(const std::function<int()>& swap);
    void setSelectHandler(std::function<void(int row)> handler) { m_onSelect = std::move(handler); }

    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    class Model;
    class Head;

    int inset() const;
    int naturalWidth() const;
    bool isCrowded(int column) const;
    QRect contentRect(int column, const QRect& section) const;
    void fitColumns();
    void paintRow(QPainter& painter, int row) const;
    int rowOf(const std::optional<RowKey>& key, int guess) const;
    std::optional<RowKey> currentKey() const;
    /// Marks a row as one that a press did not take, with the note beside the control or the point `pressed`.
    void tellRefused(int row, const QRect& pressed);
    /// The right end of a row in the viewport, away from the cells that name it, which lead.
    QRect endOf(int row) const;
    QList<PressGuard::Place> shownRows() const;
    std::optional<Placed> cellAt(const QPoint& position) const;
    QList<Placed> controlsOf(int row) const;
    void setCurrentRow(int row);
    void moveToRow(int row);
    void work(int row, const Placed& control);
    void openEditor(int row, const Placed& field);
    void closeField();
    void placeEditor();

    TableOptions m_options;
    QList<ColHead> m_heads;
    Model* m_model;
    /// Spare room put where a right-aligned column would crowd the left-aligned one after it.
    int m_extraGap = 0;
    std::function<void(int)> m_onSelect;
    std::optional<RowKey> m_selected;
    std::optional<QPoint> m_mouse;
    std::optional<std::pair<RowKey, QPoint>> m_pressed;
    /// The row whose control the trader worked last, which that control may pick.
    std::optional<RowKey> m_worked;
    PressGuard m_guard;
    /// Which of the current row's controls has the keyboard, or -1.
    int m_control = -1;
    QPointer<TextField> m_editor;
    std::optional<RowKey> m_edited;
    int m_editedColumn = 0;
};

} // namespace corvantine
