/*
 * Keeps the widgets of a short list in step with its items and reuses those whose key remains. A
 * sync takes each reusable card out of m_cards, so what is left there when arrange() runs has no
 * item any more.
 */
#include "ui/kit/CardList.h"

namespace corvantine {

void chainTabOrder(QWidget* previous, const QList<QWidget*>& cards)
{
    for (const QWidget* card : cards) {
        for (QWidget* part : card->findChildren<QWidget*>()) {
            if (part->isWindow() || !(part->focusPolicy() & Qt::TabFocus))
                continue;
            if (previous)
                QWidget::setTabOrder(previous, part);
            previous = part;
        }
    }
}

CardList::CardList(const LayoutItem& arrangement)
    : Pane(arrangement)
{}

QWidget* CardList::widgetFor(const LayoutItem& item)
{
    return item.widget ? item.widget : new Pane(item);
}

QWidget* CardList::take(const RowKey& key)
{
    const auto found = m_cards.lower_bound(key);
    // With equal keys the card added first comes out first, so two items with key 5 get their two
    // cards back in order.
    return found == m_cards.end() || found->first != key ? nullptr : m_cards.extract(found).mapped();
}

void CardList::arrange(Cards kept, const QList<QWidget*>& order)
{
    for (const auto& [key, gone] : std::exchange(m_cards, std::move(kept))) {
        // Later, since it may be the card whose button was just clicked.
        gone->hide();
        gone->deleteLater();
    }
    if (order == m_order)
        return;
    for (QWidget* card : std::as_const(m_order))
        layout()->removeWidget(card);
    for (QWidget* card : order)
        layout()->addWidget(card);
    chainTabOrder(nullptr, order);
    m_order = order;
}

} // namespace corvantine
