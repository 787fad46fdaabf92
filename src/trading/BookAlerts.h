#pragma once

#include "trading/BookLinks.h"
#include "trading/CircuitBreaker.h"
#include "trading/ParsedExit.h"
#include "trading/Sale.h"

namespace corvantine {

/// What the book tells the trader, by notification and on Discord, through whichever channels are linked.
class BookAlerts
{
public:
    explicit BookAlerts(const BookLinks& links)
        : m_links(links)
    {}

    void bought(const PaperPosition& position) const;
    void sold(const PaperPosition& closed, bool manual) const;
    void rungSold(const PartialSale& sale, const QString& label, qint64 openingQuantity) const;
    /// Of the position's latest add.
    void scaledIn(const PaperPosition& position) const;
    void discordExit(const ParsedExit& exit, int positionCount, bool recoveredCost) const;

    void breakerTripped(const CircuitBreaker::Trip& trip) const;
    void liveSellNotSent(const PaperPosition& position, qint64 quantity) const;
    void saveFailed(const QString& error) const;

private:
    const BookLinks& m_links;
};

} // namespace corvantine
