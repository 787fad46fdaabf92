/*
 * Tracks how far a moonshot position has climbed its ladder and turns a reached rung into a sale.
 * No progress is kept here: dueRungs and nextRung compare the fixed ladder with the triggers that
 * the caller passes as already hit, and fire returns a marked copy of the position inside the
 * sale. A rung counts as done only once that copy's list is the one passed in again.
 */
#include "trading/MoonshotLadder.h"

#include "core/Numbers.h"
#include "core/Text.h"

#include <cmath>

namespace corvantine::MoonshotLadder {
namespace {

/// Also lets a gain that float arithmetic puts a hair below a trigger reach it: 0.20 to 0.30 is +50%.
constexpr double triggerTolerance = 1e-6;

// Must stay in ascending order, since nextRung returns the first rung that has not been hit.
const std::array ladder{
    Rung{0.5, 0.15, u"+50%  rung"_s}, Rung{1.0, 0.15, u"+100% rung"_s},       Rung{2.0, 0.15, u"+200% rung"_s},
    Rung{5.0, 0.20, u"+500% rung"_s}, Rung{10.0, 0.15, u"+1000% MOONSHOT"_s},
};

bool isHit(const Rung& rung, const QList<double>& alreadyHit)
{
    return std::ranges::any_of(alreadyHit,
                               [&rung](double hit) { return std::abs(hit - rung.triggerPct) < triggerTolerance; });
}

} // namespace

QList<Rung> dueRungs(double currentPnLPct, const QList<double>& alreadyHit)
{
    QList<Rung> due;
    for (const Rung& rung : ladder) {
        // A gain that jumps past several rungs makes them all due at once: 1.2 with nothing hit
        // gives the 0.5 and 1.0 rungs.
        if (rung.triggerPct <= currentPnLPct + triggerTolerance && !isHit(rung, alreadyHit))
            due.append(rung);
    }
    return due;
}

std::optional<Rung> nextRung(const QList<double>& alreadyHit)
{
    for (const Rung& rung : ladder) {
        if (!isHit(rung, alreadyHit))
            return rung;
    }
    return std::nullopt;
}

Sale fire(const PaperPosition& position, const Rung& rung, double mid, const QDateTime& now)
{
    PaperPosition marked = position;
    // Marked before the sale is built, so that the position in either kind of sale carries the
    // rung and nextStepText below already looks past it.
    marked.ladderRungsHit = position.ladderRungsHit.value_or(QList<double>()) << rung.triggerPct;

    const qint64 opening = position.openingQuantity();
    // The share is of the opening quantity, not of what is left. Of 2 contracts 0.15 is 0.3, which
    // is raised to 1.
    const qint64 quantity = std::max<qint64>(1, saturatingInteger(rung.sellFraction * static_cast<double>(opening)));
    const qint64 trigger = wholePercent(rung.triggerPct);
    const QString name = u"Moonshot "_s + rung.label;
    // With 5 contracts opened each rung sells one, so the fifth finds one left and closes the
    // position instead of splitting it.
    if (quantity >= position.quantity) {
        return FullSale{marked, mid, qformat("{} — final close (+{}%)", name, trigger),
                        qformat("{} MOON {} FINAL — ${:.2f}", position.ticker, rung.label, mid)};
    }

    auto sale = PartialSale::split(marked, quantity, mid, now, name + u" partial of "_s);
    sale.sold.closeReason = name;
    sale.brokerReason = name;
    sale.logReason = qformat("{}: {}/{} contracts at +{}%", name, quantity, opening, trigger);
    sale.summary =
        qformat("{} MOON {} · sold {}/{} · {}", position.ticker, rung.label, quantity, opening, nextStepText(marked));
    return sale;
}

QString nextStepText(const PaperPosition& position)
{
    const auto next = nextRung(position.ladderRungsHit.value_or(QList<double>()));
    return next ? qformat("next at +{}%", wholePercent(next->triggerPct)) : u"all rungs hit — trailing the runner"_s;
}

} // namespace corvantine::MoonshotLadder
