#pragma once

#include "ui/kit/Pane.h"
#include "ui/kit/RowKey.h"

#include <any>
#include <map>

namespace corvantine {

/// Makes Tab lead through the controls of the cards in this order, from `previous` if there is one.
void chainTabOrder(QWidget* previous, const QList<QWidget*>& cards);

/// A short list of widgets in an empty Column, Row, Flow or Grid. Long lists belong in a Table.
class CardList : public Pane
{
    Q_OBJECT

public:
    explicit CardList(const LayoutItem& arrangement = Column{});

    /// Keeps one widget a key: `make(item)` builds it for a new key, and `display(widget&, item)` runs for every item.
    template <typename Items, typename KeyOf, typename Make, typename Display>
    void sync(const Items& items, KeyOf keyOf, Make make, Display display)
    {
        Cards kept;
        QList<QWidget*> order;
        for (const auto& item : items) {
            const RowKey key = std::invoke(keyOf, item);
            auto* card = static_cast<decltype(make(item))>(take(key));
            if (!card)
                card = make(item);
            display(*card, item);
            kept.emplace(key, card);
            order.append(card);
        }
        arrange(std::move(kept), order);
    }

    /// For read-only items: builds `make(item)`, a widget or a layout, for each one, unless the items are as before.
    template <std::equality_comparable Item, typename Make>
    void assign(const QList<Item>& items, Make make)
    {
        if (const auto* shown = std::any_cast<QList<Item>>(&m_assigned); shown && *shown == items)
            return;
        m_assigned = items;
        Cards kept;
        QList<QWidget*> order;
        for (const Item& item : items) {
            order.append(widgetFor(make(item)));
            kept.emplace(qint64{0}, order.last());
        }
        arrange(std::move(kept), order);
    }

private:
    using Cards = std::multimap<RowKey, QWidget*>;

    static QWidget* widgetFor(const LayoutItem& item);
    QWidget* take(const RowKey& key);
    void arrange(Cards kept, const QList<QWidget*>& order);

    Cards m_cards;
    QList<QWidget*> m_order;
    std::any m_assigned;
};

} // namespace corvantine
