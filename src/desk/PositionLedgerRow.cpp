/*
 * Formats the cells of the open and closed position tables. Open rows compare the mid of their
 * snapshot with levels worked out from the average entry, and closed rows use the realized result.
 * Colours of profit and loss cells come from one shared rule, so a row's dollars and percent
 * match.
 */
#include "desk/PositionLedgerRow.h"

#include "core/Text.h"
#include "desk/Fmt.h"

namespace corvantine {
namespace {

// With a stop at 1.00 the cell turns red from a mid of 1.05 down; with a first target at 3.00 it
// turns green from 2.85 up.
constexpr double nearStopFactor = 1.05;
constexpr double nearTargetFactor = 0.95;

// Zero and a missing amount both take the positive tone, so a dash is not shown as a loss.
Tone ledgerTone(std::optional<double> dollars)
{
    return dollars.value_or(0) < 0 ? Tone::negative : Tone::positive;
}

// The tone follows the dollars, not the fraction, to keep both cells of a row in the same colour.
TonedText ledgerPercent(std::optional<double> fraction, std::optional<double> dollars)
{
    return {fraction ? qformat("{:+.1f}%", *fraction * 100) : Fmt::dash, ledgerTone(dollars)};
}

} // namespace

PositionLevels PositionLevels::of(const PaperPosition& position)
{
    const ExitThresholds fractions = position.thresholds();
    const double average = position.weightedAvgEntry();
    // The thresholds are signed fractions of the average entry: -0.5 on an average of 2.00 puts
    // the level at 1.00, and +0.5 puts it at 3.00.
    return {average * (1 + fractions.stopLossPct), average * (1 + fractions.takeProfit1Pct),
            average * (1 + fractions.takeProfit2Pct)};
}

TonedText PositionLedgerRow::stop() const
{
    const double level = PositionLevels::of(p).stop;
    const bool isNear = snapshot.contractMid && *snapshot.contractMid <= level * nearStopFactor;
    return {qformat("{:.2f}", level), isNear ? Tone::negative : Tone::secondary};
}

TonedText PositionLedgerRow::takeProfit1() const
{
    const double level = PositionLevels::of(p).takeProfit1;
    // Once the first target is marked as hit, the cell stays plain however high the mid is.
    const bool isNear = snapshot.contractMid && p.tp1Hit != true && *snapshot.contractMid >= level * nearTargetFactor;
    return {qformat("{:.2f}", level), isNear ? Tone::positive : Tone::secondary};
}

QString PositionLedgerRow::value() const
{
    if (!snapshot.contractMid)
        return u"N/A"_s;
    return qformat("${:.0f}", *snapshot.contractMid * sharesPerContract * static_cast<double>(p.quantity));
}

TonedText PositionLedgerRow::plDollars() const
{
    const auto dollars = p.unrealizedPLDollars(snapshot.contractMid);
    return {dollars ? qformat("{:+.0f}", *dollars) : Fmt::dash, ledgerTone(dollars)};
}

TonedText PositionLedgerRow::plPercent() const
{
    return ledgerPercent(p.unrealizedPLPct(snapshot.contractMid), p.unrealizedPLDollars(snapshot.contractMid));
}

// The keys point into the caller's book, which must stay unchanged until the records are copied
// out at the end.
QList<PaperPosition> closedByLatestExit(const QList<PaperPosition>& book)
{
    // The records are large, so only their keys are sorted.
    using Keyed = std::pair<qint64, const PaperPosition*>;
    QList<Keyed> order;
    for (const PaperPosition& position : book) {
        if (!position.isOpen()) {
            // The smallest possible time stands in for a missing exit time, which the descending
            // sort moves to the end.
            order.append(
                {position.exitedAt ? position.exitedAt->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(),
                 &position});
        }
    }
    // Only the time is compared, and the stable sort leaves equal exits in book order.
    std::ranges::stable_sort(order, std::greater(), &Keyed::first);

    QList<PaperPosition> closed;
    closed.reserve(order.size());
    for (const Keyed& keyed : std::as_const(order))
        closed.append(*keyed.second);
    return closed;
}

TonedText closedPLDollars(const PaperPosition& position)
{
    const auto dollars = position.realizedPLDollars();
    return {dollars ? qformat("{:+.2f}", *dollars) : Fmt::dash, ledgerTone(dollars)};
}

TonedText closedPLPercent(const PaperPosition& position)
{
    return ledgerPercent(position.realizedPLPct(), position.realizedPLDollars());
}

QString closedNotes(const PaperPosition& position)
{
    QStringList parts;
    // The reason comes before the notes. Joining only the parts that exist avoids a stray
    // separator when one is missing.
    for (const auto& part : {position.closeReason, position.notes}) {
        if (part)
            parts.append(*part);
    }
    return parts.join(u" · "_s);
}

} // namespace corvantine
