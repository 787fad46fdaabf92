/*
 * Values, checks and carries out the sale of a whole position by hand. The preview and the check
 * of a typed price both go through gain, so they rest on the same arithmetic. The sale then
 * compares the position that was shown with the one the book holds now, and hands over to the book
 * only if they agree. The book's result is what feedback puts into words.
 */
#include "desk/PositionSale.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "desk/Fmt.h"
#include "desk/PositionRow.h"

#include <cmath>

namespace corvantine {

double PositionSale::proceeds(const PaperPosition& position, double price)
{
    return price * sharesPerContract * static_cast<double>(position.quantity);
}

double PositionSale::gain(const PaperPosition& position, double price)
{
    // The multiplication serves a price difference as well as a price. Bought at 2.40 and sold at
    // 3.00, one contract of 100 shares gains 0.60 × 100 = 60.
    return proceeds(position, price - position.weightedAvgEntry());
}

std::optional<double> PositionSale::exitPrice(const PaperPosition& position, const QString& typed)
{
    const auto price = parseNumber(typed);
    // Zero is a valid price, for giving away a worthless contract. The gain is tested as well as
    // the price, since a huge finite number can still overflow once it is multiplied by the
    // shares.
    return price && *price >= 0 && std::isfinite(gain(position, *price)) ? price : std::nullopt;
}

TonedText PositionSale::preview(const PaperPosition& position, const QString& typed)
{
    const auto price = parseNumber(typed);
    const double dollars = price ? gain(position, *price) : 0;
    if (!price || !std::isfinite(dollars))
        return {Fmt::dash, Tone::text};
    // A position that cost nothing has no percentage, so only that part becomes a dash. A gain of
    // 60 on a cost of 240 gives +25.0%.
    const QString percent = position.cost() > 0 ? qformat("{:+.1f}%", dollars / position.cost() * 100) : Fmt::dash;
    return {qformat("{:+.2f} ({})", dollars, percent), dollars < 0 ? Tone::negative : Tone::positive};
}

QString PositionSale::orderText(const PaperPosition& position)
{
    return qformat("Sell {} × {} {} in account {}: at a limit first, then at market for whatever is left.",
                   position.quantity, position.ticker, positionContractText(position),
                   position.liveAccount.value_or(Fmt::dash));
}

TradeResult PositionSale::sell(PaperPositions& book, const PaperPosition& shown, double price,
                               const std::optional<QString>& notes)
{
    // Only an open position that differs is refused here. One that is closed or no longer in the
    // book passes on to fakeSell, which answers for it.
    const auto held = book.find(shown.id);
    if (held && held->isOpen() && (held->quantity != shown.quantity || held->liveAccount != shown.liveAccount))
        return {.error = u"This position has changed in the meantime, so nothing was sold. Check it and try again."_s};
    return book.fakeSell(shown.id, price, notes, PaperPositions::manualSellReason);
}

TonedText PositionSale::feedback(const TradeResult& result)
{
    if (!result.position)
        return {result.error, Tone::negative};
    const PaperPosition& sold = *result.position;
    if (sold.liveAccount) {
        return {qformat("Sale of {} × {} {} requested. Its result is under Orders.", sold.quantity, sold.ticker,
                        positionContractText(sold)),
                Tone::warning};
    }
    return {qformat("Closed {} at {} · {}", sold.ticker, positionPriceText(sold.exitPrice),
                    Fmt::signedUSD(sold.realizedPLDollars().value_or(0))),
            Tone::secondary};
}

} // namespace corvantine
