#pragma once

#include "core/EnumText.h"

namespace corvantine {

/// How a position is managed once it is open.
enum class ManageStrategy { scalper, shortDTE, swing, runner, moonshot };

constexpr auto enumTexts(ManageStrategy)
{
    return std::array{u"Scalper", u"Short-DTE", u"Swing", u"Runner", u"Moonshot"};
}

/// The thresholds of the exit rules. Stop and targets are signed fractions of the average entry.
struct ExitThresholds {
    /// Also the distance of the trailing stop from the peak.
    double stopLossPct = 0;
    double takeProfit1Pct = 0;
    double takeProfit2Pct = 0;
    bool trailing = false;
    /// Sell when no more than this share of the days to expiration at opening is left.
    double timeStopFraction = 0;
    /// Sell at this many days to expiration, whatever else holds.
    int hardDTEFloor = 0;

    bool operator==(const ExitThresholds&) const = default;
};

/// The one table of presets, for the engine and for every caption that describes it.
constexpr ExitThresholds presetOf(ManageStrategy strategy)
{
    constexpr std::array<ExitThresholds, allCases<ManageStrategy>().size()> presets{{
        {-0.15, 0.10, 0.25, false, 0.30, 0}, // Scalper
        {-0.20, 0.25, 0.60, false, 0.40, 1}, // Short-DTE
        {-0.20, 0.20, 0.50, false, 0.50, 2}, // Swing
        {-0.20, 0.40, 1.00, true, 0.15, 0},  // Runner
        {-0.20, 0.50, 10.0, true, 0.10, -1}, // Moonshot
    }};
    return presets.at(static_cast<size_t>(strategy));
}

} // namespace corvantine
