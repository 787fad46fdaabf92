/*
 * Builds the records of a partial sale and words the texts that go with it. split() copies the
 * position into `rest`, takes the sold contracts off, and makes a closed record under a new id
 * whose notes name the parent by shortId(). wasSplitOff() later knows such a record by its notes,
 * so a prefix given to split() has to contain the words it looks for.
 */
#include "trading/Sale.h"

#include "core/Numbers.h"
#include "core/Text.h"

#include <cmath>

namespace corvantine {

PartialSale PartialSale::split(const PaperPosition& position, qint64 quantity, double price, const QDateTime& now,
                               const QString& notesPrefix)
{
    PartialSale sale{.rest = position};
    // The quantity must be smaller than the position's for anything to be left: 2 of 5 contracts
    // leave 3.
    sale.rest.quantity -= quantity;
    // The original quantity stays unset on purpose of recognition: wasSplitOff() takes a record
    // that has one for a buy.
    sale.sold = {.id = QUuid::createUuid(),
                 .createdAt = position.createdAt,
                 .ticker = position.ticker,
                 .contractSymbol = position.contractSymbol,
                 .expiration = position.expiration,
                 .strike = position.strike,
                 .optionType = position.optionType,
                 .quantity = quantity,
                 .entryPrice = position.weightedAvgEntry(),
                 .thesis = position.thesis,
                 .stopPlan = position.stopPlan,
                 .takeProfitPlan = position.takeProfitPlan,
                 .score = position.score,
                 .status = PaperPosition::Status::closed,
                 .exitPrice = price,
                 // As in a full sale, never before the buy.
                 .exitedAt = std::max(now, position.createdAt),
                 .notes = notesPrefix + shortId(position),
                 .autoManageEnabled = false,
                 .trailingStopEnabled = false,
                 .tp1Hit = true,
                 .autoBought = position.autoBought,
                 .manageStrategyRaw = position.manageStrategyRaw};
    return sale;
}

// Eight characters are enough for a reader to find the parent, but do not guarantee a unique key.
QString shortId(const PaperPosition& position)
{
    return uuidText(position.id).first(8);
}

bool wasSplitOff(const PaperPosition& position)
{
    // A trader may type any note, but only a buy sets the original quantity.
    return !position.isOpen() && !position.originalQuantity && position.notes
           && position.notes->contains(u" partial of ");
}

// Rounding to six decimals first lifts 28.999999999999996 to 29, while a true 29.99 keeps its
// decimals and is cut to 29.
qint64 wholePercent(double fraction)
{
    // Cut toward zero, but not for float noise: 0.29 × 100 is a hair below 29.
    return saturatingInteger(std::round(fraction * 100 * 1e6) / 1e6);
}

} // namespace corvantine
