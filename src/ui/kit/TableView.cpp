/*
 * Lays out, paints and sizes a table whose rows are supplied by a subclass through cellsAt() and
 * keyAt(). The Qt model carries only the counts, the column titles and the accessible texts, so
 * what is seen comes from paintEvent() and paintRow(), which ask for the cells in view as they
 * draw. fitColumns() sets the section widths, and contentRect() turns a section into the room for
 * its content, for the head and the cells alike. New rows come in through replaceRows(), which
 * notes scroll position, current row and shown places by key before the swap and restores or
 * compares them after it.
 */
#include "ui/kit/TableView.h"

#include "ui/kit/Fields.h"
#include "ui/kit/Paint.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPaintEvent>
#include <QScrollBar>

namespace corvantine {

namespace {

constexpr int headHeight = 28;
constexpr int emptyHeight = 56;
// What a column of width 0 counts for in naturalWidth(), and the width that fitColumns() starts it
// from before it adds spare room.
constexpr int leastFlexibleWidth = 70;
constexpr int cellGap = 5;

} // namespace

/// Gives the view its size, and screen readers their texts. The rows themselves stay in Table.
class TableView::Model : public QAbstractTableModel
{
public:
    explicit Model(TableView& table)
        : QAbstractTableModel(&table)
        , m_table(table)
    {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_count; }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_table.m_heads.size());
    }

    // Other roles get nothing, since paintRow() draws the cells from cellsAt() and does not ask
    // the model.
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::AccessibleTextRole ? m_table.cellText(index.row(), index.column()) : QVariant();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        return orientation == Qt::Horizontal && role == Qt::DisplayRole ? m_table.m_heads.value(section).title
                                                                        : QVariant();
    }

    /// A reset would cost the user the scroll position and an open tooltip.
    void resize(int count)
    {
        // Rows are added or taken at the end, whatever really changed: from 3 to 5 announces rows
        // 3 and 4 as new, from 5 to 3 announces the same two as gone. The count must change
        // between the begin and end calls, as Qt's models require. An equal count announces
        // nothing, so replaceRows() has to see to the repaint.
        if (count > m_count) {
            beginInsertRows({}, m_count, count - 1);
            m_count = count;
            endInsertRows();
        } else if (count < m_count) {
            beginRemoveRows({}, count, m_count - 1);
            m_count = count;
            endRemoveRows();
        }
    }

private:
    TableView& m_table;
    int m_count = 0;
};

class TableView::Head : public QHeaderView
{
public:
    explicit Head(TableView& table)
        : QHeaderView(Qt::Horizontal, &table)
        , m_table(table)
    {
        setMinimumSectionSize(1);
        setSectionResizeMode(Fixed);
        setFixedHeight(headHeight);
        viewport()->setAutoFillBackground(false);
    }

    QSize sizeHint() const override { return {0, headHeight}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(viewport());
        const bool ledger = m_table.m_options.look == TableLook::ledger;
        if (ledger)
            painter.fillRect(viewport()->rect(), Theme::well);
        else
            painter.fillRect(0, height() - 1, width(), 1, Theme::hairline);
        const int slack = m_table.m_options.spacing - 2;
        for (int column = 0; column < count(); ++column) {
            const ColHead& head = m_table.m_heads[column];
            // The same contentRect() places the cells, so a title stays in line with its column
            // when the sections are resized or scrolled.
            QRect rect =
                m_table.contentRect(column, {sectionViewportPosition(column), 0, sectionSize(column), height()});
            // A title may reach into the gap beside its column.
            rect += head.align & Qt::AlignRight ? QMargins(slack, 0, 0, 0) : QMargins(0, 0, slack, 0);
            Paint::text(painter, rect, head.title, ledger ? Font::meta.medium() : Font::caption,
                        ledger ? Theme::muted : Theme::secondary, head.align);
        }
    }

private:
    TableView& m_table;
};

TableView::TableView(const TableOptions& options, const QList<ColHead>& heads)
    : m_options(options)
    , m_heads(heads)
    , m_model(new Model(*this))
    , m_guard(options.clock)
{
    setHorizontalHeader(new Head(*this));
    setModel(m_model);
    horizontalHeader()->setVisible(options.showsHead);
    verticalHeader()->hide();
    // Rows have one fixed height, and replaceRows() depends on it when it turns a scroll offset
    // into a row number. Rows of differing heights would break that and the rectangles built from
    // rowHeight.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(options.rowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setAccessibleName(options.name);
    setFrameShape(NoFrame);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    setAutoScroll(false);
    // Without tracking, Qt sends mouse moves only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    // The scroll bar then counts pixels and not rows, which the arithmetic in replaceRows() needs.
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollMode(ScrollPerPixel);
    verticalScrollBar()->setSingleStep(options.rowHeight / 2);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, options.maxRows > 0 ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    // Has to follow setModel(), since the header has no sections to size until the model reports
    // its columns.
    fitColumns();
    if (options.clock)
        new WindowPlace(*viewport(), [this](const QPoint& delta) { m_guard.moved(shownRows(), delta); });
}

TableView::~TableView()
{
    closeField();
}

int TableView::rowCount() const
{
    return m_model->rowCount();
}

// The key is kept even if no row has it now. The current row is then cleared, and paintRow()
// highlights the row once it arrives, because it compares keys and not row numbers.
void TableView::setSelected(const std::optional<RowKey>& key)
{
    if (std::exchange(m_selected, key) == key)
        return;
    setCurrentRow(rowOf(key, currentIndex().row()));
    // A control of the row that picks it brings the keyboard to what the trader aimed at.
    const bool byTrader = m_worked && currentKey() == m_worked;
    m_worked.reset();
    m_guard.keyedAt(currentKey(), byTrader);
}

std::optional<RowKey> TableView::currentKey() const
{
    const int row = currentIndex().row();
    return row >= 0 && row < rowCount() ? std::optional(keyAt(row)) : std::nullopt;
}

void TableView::tellRefused(int row, const QRect& pressed)
{
    if (row < 0)
        return;
    // The row's controls stay readable too, for the trader to aim again.
    QList<QRect> controls;
    for (const Placed& control : controlsOf(row))
        controls.append(control.rect);
    PressGuard::tell(*viewport(), {0, rowViewportPosition(row), viewport()->width(), m_options.rowHeight}, pressed,
                     controls);
}

QRect TableView::endOf(int row) const
{
    return {viewport()->width() - 1, rowViewportPosition(row), 1, m_options.rowHeight};
}

void TableView::setEmptyText(const QString& text)
{
    if (std::exchange(m_options.emptyText, text) != text)
        viewport()->update();
}

// Tries `guess` first, since a row has often stayed where it was, and then searches from the top.
// If keys repeat, the guess wins and otherwise the first match. Returns -1 for no key or one that
// no row has.
int TableView::rowOf(const std::optional<RowKey>& key, int guess) const
{
    if (!key)
        return -1;
    if (guess >= 0 && guess < rowCount() && keyAt(guess) == key)
        return guess;
    for (int row = 0; row < rowCount(); ++row) {
        if (keyAt(row) == key)
            return row;
    }
    return -1;
}

// All that is to be kept must be read before the swap, because keyAt() answers from the new rows
// afterwards.
void TableView::replaceRows(const std::function<int()>& swap)
{
    const auto keyIn = [this](int row) {
        return row >= 0 && row < rowCount() ? std::optional(keyAt(row)) : std::nullopt;
    };
    const int countBefore = rowCount();
    const int scrolled = verticalScrollBar()->value();
    // With rows 32 high and an offset of 100, the top row is 3, with 4 pixels of it scrolled away.
    // If two rows arrive above it, it is found at row 5 and the offset becomes 100 + 2 * 32 = 164,
    // so the same 4 pixels stay hidden. If that row is gone, the offset is not adjusted.
    const int topRow = scrolled / m_options.rowHeight;
    // At the very top, new rows should come into view.
    const auto topKey = scrolled > 0 ? keyIn(topRow) : std::nullopt;
    const int currentRow = currentIndex().row();
    // With no current row, the selected key stands in, so a selected row that was absent becomes
    // current when it arrives.
    const auto currentKey = currentRow >= 0 ? keyIn(currentRow) : m_selected;
    const QList<PressGuard::Place> shownBefore = shownRows();

    // The swap runs before the model announces anything, so whoever reacts to the model's signals
    // already reads the new rows.
    m_model->resize(swap());

    if (rowCount() != countBefore) {
        // Brings the scroll range up to the new count first; otherwise the scroll bar would clamp
        // the offset set below to the old range. updateGeometry() then tells the layout that
        // sizeHint() may have changed.
        updateGeometries();
        updateGeometry();
    }
    if (const int row = rowOf(topKey, topRow); row >= 0)
        verticalScrollBar()->setValue(scrolled + (row - topRow) * m_options.rowHeight);
    setCurrentRow(rowOf(currentKey, currentRow));
    placeEditor();
    // The places are compared only after the scroll offset is restored, so a row that the
    // scrolling kept in place does not count as moved.
    m_guard.changed(shownBefore, shownRows());
    PressGuard::untellMoved(*viewport(), shownBefore, shownRows());
    // `this->` is needed because the local `currentKey`, taken before the swap, hides the method.
    m_guard.keyedAt(this->currentKey(), false);
}

QList<PressGuard::Place> TableView::shownRows() const
{
    QList<PressGuard::Place> places;
    if (!isVisible())
        return places;
    // Starts at the row cut by the top edge and includes the one cut by the bottom edge. rowAt()
    // gives -1 where there is no row, hence the lower bound of 0.
    for (int row = std::max(rowAt(0), 0); row < rowCount() && rowViewportPosition(row) < viewport()->height(); ++row)
        places.append({keyAt(row), {0, rowViewportPosition(row), viewport()->width(), m_options.rowHeight}});
    return places;
}

// A row of -1 makes an invalid index, which clears the current row, and no control can then have
// the keyboard. NoUpdate leaves Qt's own selection alone, as the highlight is drawn from
// m_selected. The update is unconditional, which also repaints rows replaced by an equal number.
void TableView::setCurrentRow(int row)
{
    if (row < 0)
        m_control = -1;
    selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
    viewport()->update();
}

int TableView::inset() const
{
    return m_options.look == TableLook::ledger ? 12 : 8;
}

int TableView::naturalWidth() const
{
    // Starts one spacing short, because there is a gap less than there are columns. Widths of 56,
    // 90 and 0 in the desk look with a spacing of 8 give 8 + 64 + 98 + 78 = 248.
    int width = 2 * inset() - m_options.spacing;
    for (const ColHead& head : m_heads)
        width += (head.width > 0 ? head.width : leastFlexibleWidth) + m_options.spacing;
    return width;
}

// Right-aligned content ends just where the left-aligned content of the next column begins, so the
// two would read as one.
bool TableView::isCrowded(int column) const
{
    return column > 0 && (m_heads[column - 1].align & Qt::AlignRight) && (m_heads[column].align & Qt::AlignLeft);
}

QRect TableView::contentRect(int column, const QRect& section) const
{
    return section.adjusted(column == 0         ? inset()
                            : isCrowded(column) ? m_extraGap
                                                : 0,
                            0, column == m_heads.size() - 1 ? -inset() : -m_options.spacing, 0);
}

// In a viewport 300 wide, a left-aligned 56, a right-aligned 90 and a left-aligned 0 (desk look,
// spacing 8) need 248, so 52 is spare. The third column is crowded and gets a gap of 12, and the
// other 40 widens it. The sections become 72, 98 and 130, which fill the 300. In a viewport that
// is too narrow nothing shrinks, and the table scrolls sideways.
void TableView::fitColumns()
{
    const auto flexible = static_cast<int>(std::ranges::count(m_heads, 0, &ColHead::width));
    int spare = std::max(viewport()->width() - naturalWidth(), 0);
    int crowded = 0;
    for (int column = 0; column < m_heads.size(); ++column)
        crowded += isCrowded(column) ? 1 : 0;
    m_extraGap = crowded > 0 ? std::min(spare / crowded, 12) : 0;
    spare -= crowded * m_extraGap;
    int sharers = flexible > 0 ? flexible : static_cast<int>(m_heads.size());
    for (int column = 0; column < m_heads.size(); ++column) {
        const int given = m_heads[column].width;
        // Dividing by the sharers still to come leaves no pixel over: 10 among three gives 3, 3
        // and 4.
        const int extra = given == 0 || flexible == 0 ? spare / sharers-- : 0;
        spare -= extra;
        // An empty section comes back with a negative width, which is the sum of its margins.
        // m_extraGap must be set by now, since contentRect() adds it.
        const int margins = -contentRect(column, QRect(0, 0, 0, 0)).width();
        setColumnWidth(column, (given > 0 ? given : leastFlexibleWidth) + extra + margins);
    }
}

QSize TableView::sizeHint() const
{
    // With maxRows the height follows the rows, so 3 rows of 32 under a head ask for 28 + 96 =
    // 124, and an empty table keeps room for its empty text. Without maxRows the hint is a flat
    // five rows.
    const int rows = m_options.maxRows > 0 ? std::min(rowCount(), m_options.maxRows) : 5;
    const int scrollBar = width() < naturalWidth() ? horizontalScrollBar()->sizeHint().height() : 0;
    return {naturalWidth(),
            (m_options.showsHead ? headHeight : 0) + (rows > 0 ? rows * m_options.rowHeight : emptyHeight) + scrollBar};
}

QSize TableView::minimumSizeHint() const
{
    return {std::min(naturalWidth(), 200), headHeight + emptyHeight};
}

void TableView::resizeEvent(QResizeEvent* event)
{
    fitColumns();
    QTableView::resizeEvent(event);
    // The height in sizeHint() depends on the width, through the room for a horizontal scroll bar.
    updateGeometry();
    placeEditor();
}

QList<TableView::Placed> TableView::placedCells(int row, int column) const
{
    const QRect room = contentRect(
        column, {columnViewportPosition(column), rowViewportPosition(row), columnWidth(column), m_options.rowHeight});
    QList<Placed> placed;
    // Starts one gap short, so that cells 60 and 40 wide use 105 and not 110.
    int used = -cellGap;
    for (const Cell& cell : cellsAt(row, column)) {
        placed.append({cell, {QPoint(), cell.size()}});
        used += placed.last().rect.width() + cellGap;
    }
    // The widest give way first, and a lone text may reach into the gap before it is cut. Chips give way last, so
    // that a long one is cut short rather than laid over the next column.
    const int limit =
        room.width() + (placed.size() == 1 && placed[0].cell.kind == Cell::Kind::text ? m_options.spacing / 2 : 0);
    for (const bool chips : {false, true}) {
        const auto yields = [chips](const Cell& cell) {
            return chips ? cell.kind == Cell::Kind::chip : cell.givesWay();
        };
        while (used > limit) {
            const auto widest = std::ranges::max_element(
                placed, {}, [&yields](const Placed& one) { return yields(one.cell) ? one.rect.width() : 0; });
            // The widest cell bears the whole overrun, down to nothing, before the next is
            // touched. With 60 and 40 both giving way and a limit of 30, the first loses 60 and
            // the second 15. A cut of 0 means that nothing more can yield, and must end the loop.
            const int cut = yields(widest->cell) ? std::min(used - limit, widest->rect.width()) : 0;
            if (cut == 0)
                break;
            widest->rect.setWidth(widest->rect.width() - cut);
            used -= cut;
        }
    }
    const Qt::Alignment align = m_heads[column].align;
    // Negative where a lone text reaches into the gap: 94 in a room of 90 starts 4 pixels further
    // left if it is right-aligned.
    const int spare = room.width() - used;
    int x = room.left() + (align & Qt::AlignRight ? spare : align & Qt::AlignHCenter ? spare / 2 : 0);
    for (Placed& one : placed) {
        one.rect.moveTo(x, room.top() + (room.height() - one.rect.height()) / 2);
        x += one.rect.width() + cellGap;
    }
    return placed;
}

QString TableView::cellText(int row, int column) const
{
    QStringList parts;
    // A field shows its subText only while it is empty, so the two are not read out together.
    // Empty parts are dropped below, or the join would leave stray spaces.
    for (const Cell& cell : cellsAt(row, column))
        parts << cell.text << (cell.kind == Cell::Kind::field && !cell.text.isEmpty() ? QString() : cell.subText);
    parts.removeAll(QString());
    return parts.join(u' ');
}

QStringList TableView::texts() const
{
    QStringList result;
    for (const ColHead& head : m_options.showsHead ? m_heads : QList<ColHead>())
        result.append(head.title);
    if (rowCount() == 0)
        result.append(m_options.emptyText);
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < m_heads.size(); ++column)
            result.append(cellText(row, column));
    }
    return result;
}

void TableView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    if (rowCount() == 0) {
        painter.setFont(Font::caption.font());
        painter.setPen(Theme::muted);
        painter.drawText(viewport()->rect() - QMargins(inset(), 0, inset(), 0), Qt::AlignCenter | Qt::TextWordWrap,
                         m_options.emptyText);
    }
    // Only rows that touch the area to repaint are drawn. Below the last row rowAt() gives -1, and
    // the loop does not start.
    for (int row = rowAt(event->rect().top());
         row >= 0 && row < rowCount() && rowViewportPosition(row) <= event->rect().bottom(); ++row)
        paintRow(painter, row);
    // With a current row, paintRow() draws the ring there instead.
    if (Paint::showsFocus(*this) && !currentIndex().isValid())
        Paint::focusRing(painter, viewport()->rect(), 6);
}

void TableView::paintRow(QPainter& painter, int row) const
{
    const QRect rect(0, rowViewportPosition(row), viewport()->width(), m_options.rowHeight);
    const bool ledger = m_options.look == TableLook::ledger;
    const int radius = ledger ? 0 : 6;
    if (ledger && row % 2 == 1)
        painter.fillRect(rect, Theme::wash);
    // The first match wins: selection, then hover, then the dividing line. Hover shows only where
    // rows can be picked, and the desk look has no line under its last row.
    if (m_selected && keyAt(row) == m_selected)
        Paint::box(painter, rect, radius, Theme::accent.faded(0.14), Theme::accent.faded(0.6));
    else if (m_onSelect && m_mouse && rect.contains(*m_mouse))
        Paint::box(painter, rect, radius, Theme::wash);
    else if (ledger || row + 1 < rowCount())
        painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, Theme::wash);

    for (int column = 0; column < m_heads.size(); ++column) {
        for (const auto& [cell, place] : placedCells(row, column)) {
            // The cell beneath the open editor is left out, or its text would be painted behind
            // the field.
            if (!m_editor || !m_editor->geometry().contains(place.center()))
                cell.paint(painter, place, m_heads[column].align, m_mouse && place.contains(*m_mouse));
        }
    }
    if (Paint::showsFocus(*this) && row == currentIndex().row()) {
        const QList<Placed> controls = controlsOf(row);
        // m_control may outlive the controls it counted, as new rows can bring fewer. The ring
        // then goes round the whole row.
        const bool onControl = m_control >= 0 && m_control < controls.size();
        Paint::focusRing(painter, onControl ? controls[m_control].rect.adjusted(-2, -2, 2, 2) : rect, 6);
    }
}

} // namespace corvantine
