/*
 * Translates the book's price status, together with whether live polling is on, into the badge,
 * the activity word and the warning that pages show.
 */
#include "desk/PriceHealth.h"

#include "trading/PaperPositions.h"

namespace corvantine {

PriceHealth PriceHealth::of(const PaperPositions& book)
{
    using enum PaperPositions::PriceStatus;
    const auto pausedFor = [](const QString& why) { return PriceHealth{u"PAUSED"_s, u"paused"_s, Tone::muted, why}; };
    switch (book.priceStatus()) {
    case idle:
        // Idle reads as live while polling is on. With polling off it reads as paused but carries
        // no warning, unlike the paused status below.
        if (!book.isLivePolling())
            return pausedFor({});
        break;
    case paused:
        return pausedFor(book.isLivePolling()
                             ? u"Prices are paused: Tastytrade is not connected, so stops and targets cannot fire."_s
                             : u"Prices are paused, so stops and targets cannot fire."_s);
    case waiting: return {u"WAITING"_s, u"waiting"_s, Tone::muted, {}};
    case stale:
        // The book's own error explains the staleness where there is one, and the overdue refresh
        // stands in for it otherwise.
        return {u"STALE"_s, u"stale"_s, Tone::warning,
                u"Prices are stale, so stops and targets cannot fire. "_s
                    + book.priceError().value_or(u"The last refresh is overdue."_s)};
    case live: break;
    }
    return {u"LIVE"_s, u"running"_s, Tone::positive, {}};
}

} // namespace corvantine
