#include "ui/kit/PressGuard.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QWidget>

namespace corvantine {

namespace {

std::optional<RowKey> occupantAt(const QList<PressGuard::Place>& places, const QPoint& point)
{
    const auto found = std::ranges::find_if(places, [&point](const auto& place) { return place.rect.contains(point); });
    return found == places.end() ? std::nullopt : std::optional(found->key);
}

/// A page's content, which the scroll area around it moves as the trader scrolls.
bool isScrolled(const QWidget& widget)
{
    const QWidget* parent = widget.parentWidget();
    const auto* area = parent ? qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
    return area && area->viewport() == parent;
}

} // namespace

PressGuard::PressGuard(const Clock* clock)
    : m_clock(clock)
{}

void PressGuard::changed(const QList<Place>& before, const QList<Place>& after)
{
    if (!m_clock || before == after)
        return;
    const Duration now = m_clock->awakeTime();
    m_recent.removeIf([now](const Layout& layout) { return now - layout.until >= moment; });
    m_recent.append({now, before});
}

void PressGuard::moved(const QList<Place>& shown, const QPoint& delta)
{
    if (!m_clock || delta.isNull() || shown.isEmpty())
        return;
    // What lay at a point of the window now lies, in the list's own terms, `delta` higher up.
    for (Layout& layout : m_recent) {
        for (Place& place : layout.places)
            place.rect.translate(-delta);
    }
    QList<Place> before = shown;
    for (Place& place : before)
        place.rect.translate(-delta);
    changed(before, shown);
}

bool PressGuard::refuses(const QPoint& point, const std::optional<RowKey>& key) const
{
    if (!m_clock)
        return false;
    const Duration now = m_clock->awakeTime();
    return std::ranges::any_of(m_recent, [&](const Layout& layout) {
        return now - layout.until < moment && occupantAt(layout.places, point) != key;
    });
}

WindowPlace::WindowPlace(QWidget& viewport, std::function<void(const QPoint& delta)> moved)
    : QObject(&viewport)
    , m_viewport(viewport)
    , m_moved(std::move(moved))
{
    watchAncestors();
}

void WindowPlace::watchAncestors()
{
    for (const QPointer<QWidget>& widget : std::as_const(m_watched)) {
        if (widget)
            widget->removeEventFilter(this);
    }
    m_watched.clear();
    for (QWidget* widget = &m_viewport; widget; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        m_watched.append(widget);
    }
    m_origin.reset();
}

bool WindowPlace::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange: watchAncestors(); break;
    case QEvent::Move:
    case QEvent::Resize: follow(!isScrolled(*static_cast<QWidget*>(watched))); break;
    case QEvent::Show:
    case QEvent::Hide: follow(false); break;
    default: break;
    }
    return false;
}

void WindowPlace::follow(bool telling)
{
    if (!m_viewport.isVisible()) {
        m_origin.reset();
        return;
    }
    const QPoint origin = m_viewport.mapTo(m_viewport.window(), QPoint());
    if (telling && m_origin && *m_origin != origin)
        m_moved(origin - *m_origin);
    m_origin = origin;
}

} // namespace corvantine
