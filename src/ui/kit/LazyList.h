#pragma once

#include "ui/kit/Layout.h"
#include "ui/kit/PressGuard.h"
#include "ui/kit/RowKey.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QList>

#include <functional>
#include <map>
#include <utility>

namespace corvantine {

struct LazyListOptions {
    /// The accessible name.
    QString name;
    /// Stands for the height of a card until it has been seen.
    int usualHeight = 100;
    int spacing = 8;
    Padding padding = 0;
    /// Makes it a grid of as many equal columns as fit at this width.
    int minCardWidth = 0;
    /// As high as its cards, up to this. With 0 it takes the height it is offered.
    int maxHeight = 0;
    /// For items that come and go while it is shown: a card that has just moved under the pointer does not take a
    /// press until a moment has passed on this clock.
    const Clock* clock = nullptr;
};

/// The part of LazyList that does not depend on the type of its items.
class LazyListView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    explicit LazyListView(LazyListOptions options);

    virtual QWidget* makeCard() const = 0;
    virtual void fillCard(QWidget& card, qsizetype index) const = 0;
    void setKeys(QList<RowKey> keys);

    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    using Cards = std::multimap<RowKey, QWidget*>;

    int columns() const;
    int lineHeight(qsizetype first) const;
    int topOf(qsizetype index) const;
    QWidget* cardFor(qsizetype index, Cards& earlier, bool refill);
    /// Returns the height of the line of cards.
    int place(const QList<QWidget*>& line, int y) const;
    void arrange(int top, bool refill = false);
    /// Arranges the cards after their items or their heights changed, which may move one under the pointer.
    void rearrange(int top, bool refill);
    QList<PressGuard::Place> shownCards() const;
    /// Scrolls a part of a card that the keyboard has reached into view.
    void scrollToShow(const QWidget& part);
    QWidget* cardOf(QWidget& part) const;
    /// Marks the card of a part that a press at `position` in it, or a key on it, did not take.
    void tellRefused(QWidget& part, const std::optional<QPointF>& position = std::nullopt) const;
    /// Takes Tab from the last control of a card on to the next card that has one, building it, and Shift-Tab from the
    /// first back; returns whether it did.
    bool tabOnward(QWidget& part, const QKeyEvent& event);
    /// Brings the keyboard to the first control of the next card after `index` that has one, or the last control of
    /// the card before it; past the last card, to what follows the list, and before the first, to the list.
    void tabFrom(qsizetype index, bool forward);
    /// Whether a press on this part of a card comes too soon after the card moved there.
    bool refuses(QWidget& part, const QPointF& position);
    /// The card that this part is of, and where it lies.
    std::optional<PressGuard::Place> placeOf(QWidget& part) const;
    /// Notes that the keyboard came to a part of a card.
    void keyedTo(QWidget& part, Qt::FocusReason reason);

    LazyListOptions m_options;
    QList<RowKey> m_keys;
    /// Of the lines that have been seen, by their first card.
    std::map<RowKey, int> m_heights;
    Cards m_cards;
    QList<QWidget*> m_order;
    /// The index of the first card built.
    qsizetype m_first = 0;
    int m_top = 0;
    int m_contentHeight = 0;
    PressGuard m_guard;
    /// Its release must do nothing either.
    bool m_refusedPress = false;
    bool m_refusedKey = false;
};

/// A scrolling list of any length, for items too rich for a Table: only the cards in view exist. `View` is a widget
/// with a `display(const Item&)`. Once scrolled, it stays on the same cards when items are added above them.
template <typename Item, typename View>
class LazyList : public LazyListView
{
public:
    /// With no `keyOf`, a card is known by its place.
    LazyList(const LazyListOptions& options, std::function<RowKey(const Item&)> keyOf, std::function<View*()> make)
        : LazyListView(options)
        , m_keyOf(std::move(keyOf))
        , m_make(std::move(make))
    {}

    void setItems(QList<Item> items)
    {
        m_items = std::move(items);
        QList<RowKey> keys;
        for (const Item& item : std::as_const(m_items))
            keys.append(m_keyOf ? m_keyOf(item) : RowKey(qint64{keys.size()}));
        setKeys(std::move(keys));
    }

private:
    QWidget* makeCard() const override { return m_make(); }
    void fillCard(QWidget& card, qsizetype index) const override
    {
        static_cast<View&>(card).display(m_items.at(index));
    }

    std::function<RowKey(const Item&)> m_keyOf;
    std::function<View*()> m_make;
    QList<Item> m_items;
};

} // namespace corvantine
