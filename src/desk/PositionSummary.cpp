/*
 * Adds up the open rows and combines them with the account's settings and the closed trades into
 * the strip's figures. The sums come first, since equity needs the unrealized gain and the shares
 * of equity and budget need the cost. Each division is guarded, so an empty account or a cap of
 * zero gives a blank or zero.
 */
#include "desk/PositionSummary.h"

#include "core/Text.h"
#include "desk/Fmt.h"

namespace corvantine {
namespace {

// Above this share of the cap budgetTone warns, while budgetText turns negative only above the
// whole cap. At 0.85 the tone warns and the text stays plain.
constexpr double budgetWarningShare = 0.8;

PositionSummary::Tile gainTileOf(double gain, double base)
{
    const Tone tone = signTone(gain);
    return {{Fmt::signedUSD(gain), tone}, {base > 0 ? Fmt::signedPct(gain / base, 2) : QString(), tone}};
}

} // namespace

PositionSummary PositionSummary::of(const QList<PositionRow>& rows, const PaperAccount::Values& account,
                                    const Realized& closed)
{
    qint64 quantity = 0;
    double unrealized = 0;
    double cost = 0;
    for (const PositionRow& row : rows) {
        quantity += row.p.quantity;
        // A row without a quote adds no gain but its full cost below, so equity counts it as if it
        // were still worth its entry price.
        unrealized += row.pl().value_or(0);
        cost += row.p.cost();
    }
    const double equity = account.startingBalance + (closed.total + unrealized);
    const double cap = account.startingBalance * account.maxPortfolioRiskPct;
    const double used = cap > 0 ? cost / cap : 0;
    return {
        .currentEquity = equity,
        .counts = qformat("Active positions: {}  |  Total qty: {}", rows.size(), quantity),
        .equity = {{Fmt::usd(equity)}},
        .dayPL = gainTileOf(closed.today + unrealized, equity),
        .unrealized = gainTileOf(unrealized, cost),
        .realized = gainTileOf(closed.total, 0),
        .premium = {{Fmt::usd(cost)},
                    {equity > 0 ? Fmt::pct(cost / equity, 1) + u" of equity"_s : QString(), Tone::muted}},
        .budgetUsed = used,
        .budgetText = {Fmt::pct(used, 1), used > 1 ? Tone::negative : Tone::text},
        .budgetTone = used > budgetWarningShare ? Tone::warning : Tone::positive,
        .cap = qformat("Cap {} ({})", Fmt::usd(cap, Fmt::whole), Fmt::pct(account.maxPortfolioRiskPct, 0)),
    };
}

} // namespace corvantine
