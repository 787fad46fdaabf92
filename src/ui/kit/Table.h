#pragma once

#include "ui/kit/TableView.h"

namespace corvantine {

/// A list of any length, from a list of columns. Only the rows in view are ever formatted.
///
///     new Table<Trade>({.name = u"Trades"_s, .emptyText = u"No trades yet."_s}, &Trade::id, {
///         {u"Ticker"_s, 56, [](const Trade& trade) { return Cell(trade.ticker).strong(); }},
///         {u"P&L"_s, 90, [](const Trade& trade) { return Cell(trade.gain).mono(); }, Qt::AlignRight}});
template <typename Item>
class Table : public TableView
{
public:
    struct Col {
        QString title;
        /// 0 takes the spare room.
        int width;
        std::function<Cells(const Item&)> cells;
        Qt::Alignment align = Qt::AlignLeft;
    };

    /// With no `keyOf`, a row is known by its place.
    Table(const TableOptions& options, std::function<RowKey(const Item&)> keyOf, QList<Col> columns)
        : TableView(options, headsOf(columns))
        , m_keyOf(std::move(keyOf))
        , m_columns(std::move(columns))
    {}

    const QList<Item>& rows() const { return m_rows; }

    void setRows(QList<Item> rows)
    {
        replaceRows([&] {
            m_rows = std::move(rows);
            return static_cast<int>(m_rows.size());
        });
    }

    /// Makes the rows selectable, by click or by key. The row highlighted when the keyboard focus comes in is picked
    /// then, so that it stays picked while rows come and go.
    void onSelect(std::function<void(const Item&)> handler)
    {
        // The handler gets a copy, since it may replace the rows.
        setSelectHandler([this, handler = std::move(handler)](int row) { handler(Item(m_rows.at(row))); });
    }

private:
    static QList<ColHead> headsOf(const QList<Col>& columns)
    {
        QList<ColHead> result;
        for (const Col& column : columns)
            result.append({column.title, column.width, column.align});
        return result;
    }

    Cells cellsAt(int row, int column) const override
    {
        return row < m_rows.size() ? m_columns.at(column).cells(m_rows.at(row)) : Cells();
    }

    RowKey keyAt(int row) const override { return m_keyOf ? m_keyOf(m_rows.at(row)) : RowKey(qint64{row}); }

    std::function<RowKey(const Item&)> m_keyOf;
    QList<Col> m_columns;
    QList<Item> m_rows;
};

} // namespace corvantine
