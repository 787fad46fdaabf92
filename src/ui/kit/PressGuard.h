#pragma once

#include "core/Clock.h"
#include "ui/kit/RowKey.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

namespace corvantine {

/// Keeps a press for what the trader aimed at. A list that changes while it is shown can slide another row or card
/// under the pointer just as the trader presses; for a moment after that, a press there is refused.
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

    /// Without a clock, it refuses nothing.
    explicit PressGuard(const Clock* clock);

    /// Notes a change of the items: where the shown ones lay before it and lie after it, in the same coordinates.
    void changed(const QList<Place>& before, const QList<Place>& after);
    /// Whether a press at `point`, on the item `key` or on none, must be refused because some other item, or none,
    /// lay there a moment ago.
    bool refuses(const QPoint& point, const std::optional<RowKey>& key) const;
    /// Notes that the whole list, shown at `shown`, moved by `delta` in its window, as when something above it came.
    void moved(const QList<Place>& shown, const QPoint& delta);

private:
    struct Layout {
        Duration until;
        QList<Place> places;
    };

    const Clock* m_clock;
    /// The layouts replaced within the last moment, oldest first.
    QList<Layout> m_recent;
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
