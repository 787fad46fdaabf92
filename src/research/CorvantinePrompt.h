#pragma once

#include "core/EnumText.h"

#include <QDateTime>

/// The one prompt that walks the LLM through the desk's five roles. Its text is DeskPrompt.txt, whose output template
/// is the grammar that SignalParser reads: change the two together.
namespace corvantine::CorvantinePrompt {

enum class Horizon { intraday, swingShort, swingMedium, monthly };
constexpr auto enumTexts(Horizon)
{
    return std::array{u"INTRADAY", u"SWING-2-5D", u"SWING-2W", u"MONTHLY"};
}

enum class IVPreference { automatic, longVol, shortVol };
constexpr auto enumTexts(IVPreference)
{
    return std::array{u"AUTO", u"LONG-VOL", u"SHORT-VOL"};
}

struct Inputs {
    QString ticker;
    /// Dollars.
    double accountSize = 10'000;
    /// The largest loss a trade may make, as a fraction of the account.
    double maxRiskPct = 0.02;
    Horizon horizon = Horizon::swingShort;
    IVPreference ivPreference = IVPreference::automatic;
};

QString build(const Inputs& inputs, const QDateTime& now);

} // namespace corvantine::CorvantinePrompt
