/*
 * Builds the profit curve of the whole book against a move of its underlyings, with the present
 * result, a few readouts and the breakeven points. One function sums the book for a given move, so
 * the curve and the readouts rest on the same model.
 */
#include "desk/PositionRiskProfile.h"

#include "desk/Fmt.h"

namespace corvantine {
namespace {

constexpr int profileReachPercent = 10;

} // namespace

PositionRiskProfile PositionRiskProfile::of(const QList<PositionRow>& rows)
{
    // The same fractional move is applied to the underlying of every position at once.
    const auto pnlAt = [&rows](double move) {
        double total = 0;
        for (const PositionRow& row : rows)
            total += PortfolioMath::pnl(move, row.p, row.mid, row.greeks);
        return total;
    };
    // One quoted position is enough for figures to appear; those without a mid then add nothing to
    // the totals.
    const bool quoted = std::ranges::any_of(rows, [](const PositionRow& row) { return row.mid.has_value(); });
    const auto textOf = [quoted](double dollars) {
        return TonedText{quoted ? Fmt::signedUSD(dollars, Fmt::whole) : Fmt::dash, signTone(dollars)};
    };

    PositionRiskProfile profile;
    // Whole percents keep the steps exact, giving 21 points from -10 to +10 with zero among them.
    for (int percent = -profileReachPercent; percent <= profileReachPercent; ++percent)
        profile.series.emplace_back(percent, pnlAt(percent / 100.0));
    profile.current = pnlAt(0);
    profile.currentText = textOf(profile.current);
    for (const double move : readoutMoves)
        profile.readouts.append(textOf(pnlAt(move)));
    // Without Greeks the line is flat, and still tells on which side of zero the book stands.
    profile.breakeven = quoted ? breakevenOf(profile.series) : Fmt::dash;
    return profile;
}

QString PositionRiskProfile::breakevenOf(const QList<QPointF>& series)
{
    QStringList crossings;
    for (qsizetype index = 1; index < series.size(); ++index) {
        const QPointF from = series[index - 1];
        const QPointF to = series[index];
        // Zero counts as the profitable side. Since the signs differ, the two values cannot be
        // equal and the division is sound. From -30 at 1% to 70 at 2%, the line crosses at +1.3%.
        if ((from.y() < 0) != (to.y() < 0))
            crossings.append(
                Fmt::signedPct((from.x() + (to.x() - from.x()) * from.y() / (from.y() - to.y())) / 100, 1));
    }
    if (!crossings.isEmpty())
        return crossings.join(u" / "_s);
    // Without a crossing all points lie on one side, so the first speaks for the whole range.
    return series.value(0).y() >= 0 ? u"Profitable across ±10%"_s : u"Not within ±10%"_s;
}

} // namespace corvantine
