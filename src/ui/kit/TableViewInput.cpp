#include "ui/kit/Fields.h"
#include "ui/kit/Layout.h"
#include "ui/kit/TableView.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QToolTip>

namespace corvantine {

std::optional<TableView::Placed> TableView::cellAt(const QPoint& position) const
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return std::nullopt;
    for (const Placed& placed : placedCells(index.row(), index.column())) {
        if (placed.rect.adjusted(-2, -4, 2, 4).contains(position))
            return placed;
    }
    return std::nullopt;
}

QList<TableView::Placed> TableView::controlsOf(int row) const
{
    QList<Placed> controls;
    for (int column = 0; row >= 0 && column < m_heads.size(); ++column)
        controls += placedCells(row, column);
    controls.removeIf([](const Placed& placed) { return !placed.cell.isControl(); });
    return controls;
}

bool TableView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave) {
        m_mouse.reset();
        viewport()->update();
    }
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);

    const auto* help = static_cast<QHelpEvent*>(event);
    const auto placed = cellAt(help->pos());
    QString tip = placed ? placed->cell.tipText : QString();
    if (placed && tip.isEmpty() && (placed->cell.kind == Cell::Kind::text || placed->cell.kind == Cell::Kind::chip)
        && placed->rect.width() < placed->cell.size().width())
        tip = (placed->cell.text + u'\n' + placed->cell.subText).trimmed();
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        showTip(help->globalPos(), tip, viewport(), placed->rect);
    return true;
}

void TableView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    viewport()->update();
}

void TableView::mouseMoveEvent(QMouseEvent* event)
{
    // Only the rows that the mouse leaves and enters can look different.
    for (const auto& point : {std::exchange(m_mouse, event->pos()), std::optional(event->pos())}) {
        if (const int row = point ? rowAt(point->y()) : -1; row >= 0)
            viewport()->update(0, rowViewportPosition(row), viewport()->width(), m_options.rowHeight);
    }
}

void TableView::mousePressEvent(QMouseEvent* event)
{
    m_pressed.reset();
    const int row = rowAt(event->pos().y());
    if (event->button() != Qt::LeftButton || row < 0)
        return;
    // The trader aimed at what lay there a moment ago, or when the pointer last moved. The note goes beside the control
    // pressed, or else at the row's end, away from what names it.
    if (m_guard.refuses(event->pos(), keyAt(row))) {
        const auto placed = cellAt(event->pos());
        tellRefused(row, placed && placed->cell.isControl() ? placed->rect : endOf(row));
        return;
    }
    m_control = -1;
    if (const auto placed = cellAt(event->pos()); placed && placed->cell.isControl())
        m_pressed = {keyAt(row), event->pos()};
    else
        moveToRow(row);
}

void TableView::mouseReleaseEvent(QMouseEvent* event)
{
    const auto pressed = std::exchange(m_pressed, std::nullopt);
    const int row = rowAt(event->pos().y());
    // If another row has moved under the mouse since the press, the click was not meant for it.
    if (!pressed || row < 0 || keyAt(row) != pressed->first)
        return;
    const auto placed = cellAt(event->pos());
    const auto atPress = cellAt(pressed->second);
    if (placed && atPress && placed->rect == atPress->rect && placed->cell.isControl()) {
        m_worked = pressed->first;
        work(row, *placed);
    }
}

void TableView::mouseDoubleClickEvent(QMouseEvent*)
{
    // The first click may have deleted its row, and the second must not delete the next.
    m_pressed.reset();
}

void TableView::moveToRow(int row)
{
    if (rowCount() == 0)
        return;
    const int target = std::clamp(row, 0, rowCount() - 1);
    setCurrentRow(target);
    m_guard.keyedAt(keyAt(target), true);
    const int top = target * m_options.rowHeight;
    QScrollBar& bar = *verticalScrollBar();
    bar.setValue(std::min(top, std::max(bar.value(), top + m_options.rowHeight - viewport()->height())));
    if (m_onSelect) {
        m_selected = keyAt(target);
        m_onSelect(target);
    }
}

void TableView::keyPressEvent(QKeyEvent* event)
{
    const int row = currentIndex().row();
    const int page = std::max(viewport()->height() / m_options.rowHeight, 1);
    const QList<Placed> controls = controlsOf(row);
    const auto last = static_cast<int>(controls.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Up: moveToRow(row - 1); break;
    case Qt::Key_Down: moveToRow(row + 1); break;
    case Qt::Key_PageUp: moveToRow(row - page); break;
    case Qt::Key_PageDown: moveToRow(row + page); break;
    case Qt::Key_Home: moveToRow(0); break;
    case Qt::Key_End: moveToRow(rowCount() - 1); break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int direction = event->key() == Qt::Key_Left ? -1 : 1;
        m_control = std::clamp(m_control + direction, -1, last);
        QScrollBar& bar = *horizontalScrollBar();
        if (m_control < 0)
            bar.setValue(bar.value() + direction * viewport()->width() / 2);
        else if (!viewport()->rect().contains(controls[m_control].rect))
            bar.setValue(bar.value() + controls[m_control].rect.center().x() - viewport()->width() / 2);
        break;
    }
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Another row took the keyboard's place since the keyboard came to it, or a moment ago.
        // Beside the control that the keyboard is on, or else at the row's end, away from what names it.
        if (m_guard.refusesKey())
            tellRefused(row, m_control >= 0 && m_control <= last ? controls[m_control].rect : endOf(row));
        else if (m_control < 0 || m_control > last)
            moveToRow(row);
        else if (!event->isAutoRepeat())
            work(row, controls[m_control]);
        break;
    case Qt::Key_Escape:
        event->setAccepted(m_editor != nullptr);
        closeField();
        return;
    default: event->ignore(); return;
    }
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    viewport()->update();
}

void TableView::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Focus that comes back with the window or from a menu was here before, and has its pick.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
        m_guard.keyedTo(currentKey());
    // With the keyboard in the table, the highlighted row is the trader's pick, and no newer row takes its place; so
    // too when a press that the table refused, or one below its last row, brings the keyboard here.
    if (const int row = rowOf(m_selected, currentIndex().row()); m_onSelect && row >= 0)
        m_onSelect(row);
}

void TableView::work(int row, const Placed& control)
{
    if (control.cell.kind == Cell::Kind::menu)
        popUpMenu(*viewport(), control.rect, control.cell.entries);
    else if (control.cell.kind == Cell::Kind::field)
        openEditor(row, control);
    else if (control.cell.action)
        control.cell.action();
}

void TableView::openEditor(int row, const Placed& field)
{
    closeField();
    m_edited = keyAt(row);
    m_editedColumn = columnAt(field.rect.center().x());
    m_editor = new TextField(
        field.cell.name,
        {.placeholder = field.cell.subText, .font = field.cell.textStyle, .align = m_heads[m_editedColumn].align});
    m_editor->setParent(viewport());
    m_editor->setFixedSize(field.rect.size());
    m_editor->setText(field.cell.text);
    m_editor->selectAll();
    m_editor->onEdit(field.cell.onEdit)->onSubmit([this] { closeField(); });
    connect(qApp, &QApplication::focusChanged, m_editor, [this](QWidget*, QWidget* now) {
        if (now && now != m_editor && now->window() == window())
            closeField();
    });
    placeEditor();
    m_editor->show();
    m_editor->setFocus();
}

void TableView::closeField()
{
    TextField* editor = std::exchange(m_editor, nullptr);
    if (!editor)
        return;
    qApp->disconnect(editor);
    if (editor->hasFocus())
        setFocus();
    editor->hide();
    editor->deleteLater();
}

void TableView::placeEditor()
{
    if (!m_editor)
        return;
    const int row = rowOf(m_edited, rowAt(m_editor->y()));
    for (const Placed& placed : row < 0 ? QList<Placed>() : placedCells(row, m_editedColumn)) {
        if (placed.cell.kind == Cell::Kind::field) {
            m_editor->move(placed.rect.topLeft());
            return;
        }
    }
    closeField();
}

} // namespace corvantine
