#include "ui/kit/PressGuard.h"

namespace corvantine {

namespace {

std::optional<RowKey> occupantAt(const QList<PressGuard::Place>& places, const QPoint& point)
{
    const auto found = std::ranges::find_if(places, [&point](const auto& place) { return place.rect.contains(point); });
    return found == places.end() ? std::nullopt : std::optional(found->key);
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

bool PressGuard::refuses(const QPoint& point, const std::optional<RowKey>& key) const
{
    if (!m_clock)
        return false;
    const Duration now = m_clock->awakeTime();
    return std::ranges::any_of(m_recent, [&](const Layout& layout) {
        return now - layout.until < moment && occupantAt(layout.places, point) != key;
    });
}

} // namespace corvantine
