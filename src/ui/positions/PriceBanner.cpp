/*
 * Keeps the latest price health, shows its warning and signals when it changes.
 */
#include "ui/positions/PriceBanner.h"

#include "trading/PaperPositions.h"

namespace corvantine {

PriceBanner::PriceBanner(Clock& clock, const PaperPositions& book)
    : Banner(Theme::warning)
    , m_book(book)
    , m_timer(clock)
{
    // Not a watcher, which would rest while the banner is hidden.
    connect(&book, &PaperPositions::changed, this, &PriceBanner::recheck);
    connect(&book, &PaperPositions::pricesChanged, this, &PriceBanner::recheck);
    // Prices can grow stale without any signal from the book, so time has to trigger a check as
    // well.
    m_timer.repeat(PriceHealth::recheckInterval, [this] { recheck(); });
    recheck();
}

void PriceBanner::recheck()
{
    const PriceHealth health = PriceHealth::of(m_book);
    if (std::exchange(m_health, health) == health)
        return;
    // m_health is already replaced here, so listeners to changed() read the new state.
    setText(health.warning);
    Q_EMIT changed();
}

} // namespace corvantine
