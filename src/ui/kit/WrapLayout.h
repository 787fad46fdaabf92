/*
 * Declares a QLayout whose height depends on its width, with items measured and placed by one
 * shared routine.
 */
#pragma once

#include "ui/kit/Layout.h"

namespace corvantine {

/// The layout behind Grid and Flow.
class WrapLayout : public QLayout
{
public:
    explicit WrapLayout(const GridOptions& options);
    ~WrapLayout() override;

    void addLayout(QLayout* child);
    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    // QList::value gives null past the end, which is how Qt's own loops over a layout find where
    // to stop.
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return flow({0, 0, width, 0}, false); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // With neither a column count nor a least width there is no grid to keep, so items take their
    // own widths.
    bool isFlow() const { return m_options.columns == 0 && m_options.minWidth == 0; }
    QList<QLayoutItem*> shownItems() const;
    /// Returns the height used.
    int flow(const QRect& rect, bool place) const;

    GridOptions m_options;
    QList<QLayoutItem*> m_items;
};

} // namespace corvantine
