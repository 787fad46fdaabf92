#pragma once

#include "core/Clock.h"
#include "ui/kit/RowKey.h"

#include <QList>
#include <QRect>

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

private:
    struct Layout {
        Duration until;
        QList<Place> places;
    };

    const Clock* m_clock;
    /// The layouts replaced within the last moment, oldest first.
    QList<Layout> m_recent;
};

} // namespace corvantine
