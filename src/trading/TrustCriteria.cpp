/*
 * Decides whether a paper position may add contracts, and how many. scaleIn() demands a large
 * enough gain, an add still to spare, an underlying that moves the right way and a narrow spread,
 * then sizes the add with nextAddQuantity(). Nothing is stored here: the limit holds only as far
 * as position.adds records the earlier adds.
 */
#include "trading/TrustCriteria.h"

#include "core/Text.h"

namespace corvantine::TrustCriteria {
namespace {

constexpr qsizetype maxAdds = 2;
constexpr double minGain = 0.25;
/// So that 0.40 to 0.50, which float arithmetic makes a hair less than +25 %, is +25 %; the same for the spread.
constexpr double ratioSlack = 1e-9;
constexpr double tooWideSpreadOfMid = 0.15;

bool underlyingAgrees(SignalDirection optionType, std::optional<double> dayChange)
{
    return dayChange
           && ((optionType == SignalDirection::call && *dayChange > 0)
               || (optionType == SignalDirection::put && *dayChange < 0));
}

// An absent or zero bid or ask counts as not too wide. Bid 0.37, ask 0.43 and mid 0.40 give 15 %
// of the mid, which is too wide.
bool spreadIsTooWide(const LivePriceSnapshot& snapshot)
{
    return snapshot.contractBid > 0.0 && snapshot.contractAsk > 0.0
           && (*snapshot.contractAsk - *snapshot.contractBid) / *snapshot.contractMid
                  >= tooWideSpreadOfMid - ratioSlack;
}

} // namespace

qint64 nextAddQuantity(qint64 originalQty, qsizetype addsSoFar)
{
    qint64 quantity = originalQty;
    // With `<=` the first add is halved too: 10 contracts give 5, then 2. One contract gives 0,
    // which is raised to 1.
    for (qsizetype add = 0; add <= addsSoFar; ++add)
        quantity /= 2;
    return std::max<qint64>(1, quantity);
}

std::optional<ScaleIn> scaleIn(const PaperPosition& position, const LivePriceSnapshot& snapshot)
{
    const qsizetype adds = position.adds ? position.adds->size() : 0;
    const double gain = position.gainAt(*snapshot.contractMid);
    const bool earned = !position.liveAccount && adds < maxAdds && gain >= minGain - ratioSlack
                        && underlyingAgrees(position.optionType, snapshot.underlyingChangePct)
                        && !spreadIsTooWide(snapshot);
    if (!earned)
        return std::nullopt;
    // The day change can be dereferenced here because underlyingAgrees() has refused an absent
    // one.
    return ScaleIn{nextAddQuantity(position.openingQuantity(), adds),
                   qformat("Trust criteria met: premium {:+.1f}%, underlying {:+.2f}%, add {}/{}", gain * 100,
                           *snapshot.underlyingChangePct * 100, adds + 1, maxAdds)};
}

} // namespace corvantine::TrustCriteria
