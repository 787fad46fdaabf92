/*
 * Words each strategy from its preset, so that the levels in a caption follow the exit rules, and
 * gives it a short name for a chip.
 */
#include "desk/StrategyText.h"

#include "core/Literals.h"
#include "core/Text.h"

namespace corvantine {

QString strategyCaption(ManageStrategy strategy)
{
    const ExitThresholds preset = presetOf(strategy);
    const QString levels = qformat("Stop {:+.0f}% · TP {:+.0f}/{:+.0f}%", preset.stopLossPct * 100,
                                   preset.takeProfit1Pct * 100, preset.takeProfit2Pct * 100);
    // The preset holds the fraction of time still left at the exit, and the caption names the time
    // used up: 0.25 reads as 75% elapsed.
    const QString timed = qformat("{} · exit at {:.0f}% time elapsed.", levels, (1 - preset.timeStopFraction) * 100);
    switch (strategy) {
    case ManageStrategy::scalper: return timed + u" For 0-3 DTE plays."_s;
    case ManageStrategy::shortDTE: return timed + u" Default for scanner picks (3-14 DTE)."_s;
    case ManageStrategy::swing: return timed + u" For 14-45 DTE positions."_s;
    // Takes the levels without the timed exit, since this strategy is described as riding to
    // expiration.
    case ManageStrategy::runner: return levels + u" · trailing on · ride to expiration. For high-conviction setups."_s;
    case ManageStrategy::moonshot: break;
    }
    // This text is fixed and takes nothing from the preset, so its figures must be kept in step by
    // hand.
    return u"Ladder out 50/100/200/500/1000% · scale into winners · trail the runner. For chasing the 10-bagger that pays for everything."_s;
}

QString strategyShortName(ManageStrategy strategy)
{
    // Indexed by the enumerator's value, so the order must be that of the enum. The assertion
    // below checks the count but not the order.
    constexpr std::array names{u"SCALP", u"SHORT", u"SWING", u"RUN", u"MOON"};
    static_assert(names.size() == allCases<ManageStrategy>().size());
    return QString::fromUtf16(names.at(static_cast<size_t>(strategy)));
}

} // namespace corvantine
