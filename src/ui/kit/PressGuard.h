#pragma once

#include "core/Clock.h"
#include "ui/kit/RowKey.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QKeyEvent;

#include <functional>
#include <optional>

namespace corvantine {

/// Keeps a press for what the trader aimed at. A list, a ticket or a panel that changes while it is shown can put
/// another item under the pointer or the keyboard just as the trader presses. A press there is refused while the
/// item under it changed less than a moment ago, or changed at any time since the pointer last moved; a key press
/// likewise, while the item changed less than a moment ago or since the keyboard last came to it. A pointer or a
/// keyboard that came to an item less than a moment after it took its place has not aimed at it. A refusal holds: every
/// press after it is refused too, and the item keeps a short note, until the pointer moves, or leaves the window and
/// comes back, or the keyboard goes on.
class PressGuard
{
public:
    /// Where one shown item lies.
    struct Place {
        RowKey key;
        QRect rect;

        bool operator==(const Place&) const = default;
    };

    /// Long enough to see the change and aim again.
    static constexpr Duration moment = 1s;
    /// A hand at rest trembles: the pointer has moved once it is more than this many points, across and down
    /// together, from where it last moved.
    static constexpr int tremor = 4;
    /// What a refused press says beside the item that took the place of the one aimed at.
    static QString refusalText();
    /// Return, Enter or Space, which work the control that the keyboard is on.
    static bool isPressKey(const QKeyEvent& event);

    /// Without a clock, it refuses nothing.
    explicit PressGuard(const Clock* clock);
    ~PressGuard();
    PressGuard(const PressGuard&) = delete;
    PressGuard& operator=(const PressGuard&) = delete;

    /// Notes a change of the items: where the shown ones lay before it and lie after it, in the same coordinates.
    void changed(const QList<Place>& before, const QList<Place>& after);
    /// Whether a press at `point`, on the item `key` or on none, must be refused because some other item, or none,
    /// lay there a moment ago or a moment before the pointer last moved, or because a refusal holds. A refusal holds
    /// until the pointer moves or comes back, or the keyboard goes on.
    bool refuses(const QPoint& point, const std::optional<RowKey>& key);
    /// Notes that the whole list, shown at `shown`, moved by `delta` in its window, as when something above it came.
    /// For the keyboard too, every item then took another place.
    void moved(const QList<Place>& shown, const QPoint& delta);
    /// Notes a change of the order in which the keyboard goes through the items, as Tab does: the items as they were
    /// in that order, or none when every item took another place. The trader's own scrolling, and an item taking the
    /// height that it needs, change no item's place in that order.
    void reordered(const std::optional<QList<RowKey>>& before);
    /// Whether the item `key`, which is at `index` in that order, came there less than a moment ago.
    bool cameLately(const RowKey& key, qsizetype index) const;

    /// Notes the item that the keyboard is on: `byTrader` when the trader brought the keyboard there, or picked it,
    /// and otherwise because another item took the place of the one that was there.
    void keyedAt(const std::optional<RowKey>& key, bool byTrader);
    /// Notes that the trader brought the keyboard to the item `key`, as with Tab, which does not aim at an item that
    /// took the keyboard's place less than a moment ago.
    void keyedTo(const std::optional<RowKey>& key);
    /// Whether a key press on the item that the keyboard is on must be refused, the refusal holding as for refuses().
    bool refusesKey();

    /// For a ticket or a panel that shows one item at a time: notes the item now shown in `panel`, `chosen` when the
    /// trader has just picked it there or elsewhere, which is no change under them, even if it was shown already.
    /// Nothing changes under a hidden panel.
    void show(const QWidget& panel, const std::optional<RowKey>& key, bool chosen);
    /// Refuses a press on this control of such a panel, by the pointer or by Return, Enter or Space, while the item
    /// shown has changed under it, and its release, by the pointer or by Space, once another item is shown than when
    /// it went down.
    void protect(QWidget& control);

    /// Marks what a refused press was on, `rect` in `over`, with the refusal's note, until the trader aims again or the
    /// mark's widget goes. The note goes beside `pressed`, the control or the point within `rect` that was pressed, and
    /// without it beside all of `rect`, as when that is the control. It leaves `readable`, the parts of the item that
    /// say what it is, readable where the item has room for that.
    static void tell(QWidget& over, const QRect& rect, const QRect& pressed = {}, const QList<QRect>& readable = {});
    /// Takes the mark away from `over` when the items there changed, `before` and `after` in its coordinates, so that
    /// another item, or none, lies where it was.
    static void untellMoved(const QWidget& over, const QList<Place>& before, const QList<Place>& after);

private:
    class Protector;
    friend class PointerWatch;

    struct Layout {
        Duration until;
        QList<Place> places;
    };

    Duration now() const;
    /// A press was refused: every press is refused until the trader aims again.
    void hold();
    /// The trader aimed again: `byPointer` when the pointer moved or came back, otherwise the keyboard went on.
    void aimedAgain(bool byPointer);

    const Clock* m_clock;
    /// The layouts replaced within the last moment, oldest first.
    QList<Layout> m_recent;
    /// The orders replaced within the last moment, each with when it was replaced; none when every item moved.
    QList<std::pair<Duration, std::optional<QList<RowKey>>>> m_recentOrders;
    /// The layout as it was a moment before the pointer last moved, if something has changed since.
    std::optional<QList<Place>> m_aimed;
    /// A press was refused, and the trader has not aimed again since.
    bool m_held = false;
    std::optional<RowKey> m_keyItem;
    std::optional<RowKey> m_keyAim;
    std::optional<Duration> m_keyChanged;
    std::optional<RowKey> m_shown;
    QList<QPointer<QObject>> m_protectors;
};

/// Tells when a list's viewport moves in its window while it is shown, as when a banner above it comes or goes, so
/// that its guard sees its items move too. The trader's own scrolling of a page around it is no such move.
class WindowPlace : public QObject
{
public:
    WindowPlace(QWidget& viewport, std::function<void(const QPoint& delta)> moved);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchAncestors();
    /// `telling` false when the move is the trader's own or comes with a showing.
    void follow(bool telling);

    QWidget& m_viewport;
    std::function<void(const QPoint& delta)> m_moved;
    std::optional<QPoint> m_origin;
    QList<QPointer<QWidget>> m_watched;
};

} // namespace corvantine
