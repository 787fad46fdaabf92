/*
 * Turns a feed signal into the ticket's text: the plan figures, a starting quantity and the label
 * of the buy button. The plan and the quantity come from the signal's generated part, and the
 * label also depends on the executor's mode. Nothing here places an order or keeps state.
 */
#include "desk/OrderTicket.h"

#include "core/Text.h"
#include "desk/Fmt.h"

namespace corvantine::OrderTicket {
namespace {

// A level of 1.50 against an entry of 2.00 adds -25%. Without a positive entry there is nothing to
// divide by, so the price stands alone.
QString levelText(double level, double entry)
{
    const QString price = Fmt::price(level);
    return entry > 0 ? price + u"   "_s + Fmt::signedPct((level - entry) / entry, 0) : price;
}

} // namespace

Plan plan(const FeedSignal& signal, qint64 quantity)
{
    if (!signal.generated)
        return {};
    const double entry = signal.generated->mid;
    const double stop = signal.generated->suggestedStopPremium;
    const double target = signal.generated->suggestedTakeProfitPremium;
    const double cost = entry * sharesPerContract * static_cast<double>(quantity);
    // The ratio needs a stop below the entry, which keeps the divisor positive: entry 2.00, stop
    // 1.00 and target 4.00 give "1 : 2.0".
    return {.cost = Fmt::usd(cost),
            .maxLoss = Fmt::usd(-cost) + u" (100%)"_s,
            .stop = levelText(stop, entry),
            .target = levelText(target, entry),
            .riskReward = stop < entry ? qformat("1 : {:.1f}", (target - entry) / (entry - stop)) : QString(),
            .invalidation = signal.generated->invalidationLabel};
}

qint64 suggestedQuantity(const FeedSignal& signal)
{
    return signal.generated ? std::max<qint64>(signal.generated->suggestedContracts, 1) : 1;
}

QString buyLabel(const FeedSignal& signal, qint64 quantity, LiveOrderExecutor::Mode mode)
{
    if (!signal.actionable)
        return signal.status.text;
    // Tested before the mode, so a generated signal reads as a paper buy even while the executor
    // is live.
    if (signal.generated)
        return qformat("Paper buy {} contract{}", quantity, quantity == 1 ? "" : "s");
    if (mode == LiveOrderExecutor::Mode::off)
        return u"Paper buy"_s;
    return mode == LiveOrderExecutor::Mode::live ? u"Buy · Live"_s : u"Buy · Dry run"_s;
}

QString boughtText(const PaperPosition& position)
{
    return qformat("Bought {} × {} at {:.2f}. See Positions.", position.quantity, position.contractSymbol,
                   position.entryPrice);
}

} // namespace corvantine::OrderTicket
