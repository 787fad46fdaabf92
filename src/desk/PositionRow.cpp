/*
 * Joins open positions with the prices of one poll into rows for the risk table, and words the
 * cells of those rows. The mid, the greeks and the days left are worked out once while a row is
 * built, and the texts read only what the row holds. A row therefore keeps the figures of its poll
 * until the list is built again. Profit or greeks that could not be worked out show as a dash, not
 * as zero.
 */
#include "desk/PositionRow.h"

#include "analysis/BlackScholes.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "desk/Fmt.h"

namespace corvantine {

QList<PositionRow> PositionRow::listOf(QList<PaperPosition> open, const LivePrices& prices, const QDateTime& now)
{
    // The list was taken by value, so the caller's order stays as it was. Being stable, the sort
    // leaves positions created at the same instant in the order they came in.
    std::ranges::stable_sort(open, std::greater(), &PaperPosition::createdAt);
    QList<PositionRow> rows;
    for (const PaperPosition& position : std::as_const(open)) {
        const LivePriceSnapshot snapshot = prices.value(position.contractSymbol);
        PositionRow row{position, snapshot.contractMid, PortfolioMath::greeks(position, snapshot, now)};
        // Without a time to expiry, dte stays empty, which is not the same as 0 days left. The
        // factor 365 has to match the length of year that yearsToExpiry counts in.
        if (const auto years = BlackScholes::yearsToExpiry(position.expiration, now))
            row.dte = saturatingInteger(*years * 365);
        rows.append(std::move(row));
    }
    return rows;
}

QList<PositionRow> PositionRow::filtered(QList<PositionRow> rows, Filter filter)
{
    if (filter != Filter::all) {
        const auto type = filter == Filter::calls ? SignalDirection::call : SignalDirection::put;
        rows.removeIf([type](const PositionRow& row) { return row.p.optionType != type; });
    }
    return rows;
}

TonedText PositionRow::plText() const
{
    const auto dollars = pl();
    if (!dollars)
        return {Fmt::dash, Tone::secondary};
    // An absent percentage is written as zero, so that the dollars still show.
    return {qformat("{} ({})", Fmt::signedUSD(*dollars), Fmt::signedPct(plPct().value_or(0), 1)), signTone(*dollars)};
}

TonedText PositionRow::deltaText() const
{
    if (!greeks)
        return {Fmt::dash, Tone::secondary};
    // Scales the greek from one share to the whole position: at 100 shares a contract, a delta of
    // 0.45 on 3 contracts reads +135.0. The tone follows the unrounded product, so -0.04 reads
    // "-0.0" and is still negative.
    return {qformat("{:+.1f}", greeks->delta * shares()), signTone(greeks->delta * shares())};
}

TonedText PositionRow::thetaText() const
{
    if (!greeks)
        return {Fmt::dash, Tone::secondary};
    return {qformat("{:+.2f}", greeks->theta * shares()), signTone(greeks->theta * shares())};
}

QString PositionRow::ivText() const
{
    return greeks ? Fmt::pct(greeks->iv, 1) : Fmt::dash;
}

TonedText PositionRow::status() const
{
    // The account link is tested first, so a live-linked position reads "Live" even if it is
    // auto-managed.
    if (p.liveAccount)
        return {u"Live"_s, Tone::negative};
    return p.isAutoManaged() ? TonedText{u"Auto"_s, Tone::positive} : TonedText{u"Manual"_s, Tone::accent};
}

QString PositionRow::pickerText() const
{
    return qformat("{} – {} (Long {})", p.ticker, positionContractText(p), p.quantity);
}

QString positionContractText(const PaperPosition& position)
{
    return Fmt::contract(position.expiration, position.strike, toText(position.optionType));
}

QString positionPriceText(std::optional<double> price, const QString& missing)
{
    return price ? qformat("{:.2f}", *price) : missing;
}

Tone positionTypeTone(const PaperPosition& position)
{
    return position.optionType == SignalDirection::call ? Tone::positive : Tone::negative;
}

} // namespace corvantine
