/*
 * Lays items out in lines, either in equal columns or, as a flow, each at its own width. One
 * routine, flow, does the arithmetic: heightForWidth runs it without placing anything, and
 * setGeometry runs it again on the final rectangle, so the height asked for matches the height
 * used. Empty items are dropped before measuring and take neither room nor spacing. The layout
 * owns its items until takeAt hands one over.
 */
#include "ui/kit/WrapLayout.h"

namespace corvantine {

WrapLayout::WrapLayout(const GridOptions& options)
    : m_options(options)
{
    if (m_options.rowSpacing < 0)
        m_options.rowSpacing = options.spacing;
    setContentsMargins({});
}

WrapLayout::~WrapLayout()
{
    qDeleteAll(std::exchange(m_items, {}));
}

void WrapLayout::addLayout(QLayout* child)
{
    addChildLayout(child);
    addItem(child);
}

void WrapLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* WrapLayout::takeAt(int index)
{
    return index >= 0 && index < count() ? m_items.takeAt(index) : nullptr;
}

QList<QLayoutItem*> WrapLayout::shownItems() const
{
    QList<QLayoutItem*> shown = m_items;
    shown.removeIf([](const QLayoutItem* item) { return item->isEmpty(); });
    return shown;
}

QSize WrapLayout::sizeHint() const
{
    int width = 0;
    // Without a fixed column count the -1 takes every item, so the preferred width is one line of
    // them all.
    for (const QLayoutItem* item : shownItems().mid(0, m_options.columns > 0 ? m_options.columns : -1))
        width += std::max(item->sizeHint().width(), m_options.minWidth) + m_options.spacing;
    width = std::max({width - m_options.spacing, minimumSize().width(), 0});
    return {width, heightForWidth(width)};
}

QSize WrapLayout::minimumSize() const
{
    QSize size(m_options.minWidth, 0);
    for (const QLayoutItem* item : shownItems())
        size = size.expandedTo(item->minimumSize());
    const int columns = std::max(m_options.columns, 1);
    return {size.width() * columns + m_options.spacing * (columns - 1), size.height()};
}

void WrapLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const int spare = alignment() & Qt::AlignVCenter ? std::max(rect.height() - heightForWidth(rect.width()), 0) : 0;
    flow(rect.adjusted(0, spare / 2, 0, 0), true);
}

int WrapLayout::flow(const QRect& rect, bool place) const
{
    const QList<QLayoutItem*> items = shownItems();
    const int gap = m_options.spacing;
    const int room = rect.width() + gap;
    // One gap is added to both sides because n columns need only n - 1 gaps: 410 wide, with a gap
    // of 10 and items at least 200 wide, gives 420 / 210 = 2 columns.
    const int fitting = room / std::max(minimumSize().width() + gap, 1);
    const int columns = m_options.columns > 0 ? m_options.columns : std::max(fitting, 1);

    int y = 0;
    for (qsizetype next = 0; next < items.size(); y += m_options.rowSpacing) {
        QList<QRect> line;
        int x = 0;
        int height = 0;
        for (int column = 0; next + column < items.size() && (isFlow() || column < columns); ++column) {
            const QLayoutItem* item = items[next + column];
            // Each column's right edge is worked out from the whole width, so rounding does not
            // add up: 100 wide in 3 columns with a gap of 10 gives 26, 27 and 27, which with the
            // gaps fill exactly 100.
            const int width =
                isFlow() ? std::min(item->sizeHint().width(), rect.width()) : room * (column + 1) / columns - x - gap;
            if (column > 0 && x + width > rect.width())
                break;
            line.append(
                {x, y, width, item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height()});
            height = std::max(height, line.last().height());
            x += width + gap;
        }
        for (QRect slot : line) {
            if (isFlow())
                slot.translate(0, (height - slot.height()) / 2);
            else
                slot.setHeight(height);
            if (place)
                items[next]->setGeometry(slot.translated(rect.topLeft()));
            ++next;
        }
        y += height;
    }
    // The loop adds spacing after the last line too, which is taken back here; with no items the
    // result is 0.
    return std::max(y - m_options.rowSpacing, 0);
}

} // namespace corvantine
