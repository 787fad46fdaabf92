#pragma once

#include "core/Json.h"
#include "market/SignalDirection.h"

namespace corvantine {

/// An exit alert as it was read from a Discord message.
struct ParsedExit {
    enum class Action { trim, leaveRunners, close, stop };
    friend constexpr auto enumTexts(Action) { return std::array{u"TRIM", u"LEAVE_RUNNERS", u"CLOSE", u"STOP"}; }

    /// As the alert wrote it, in any letter case.
    QString ticker;
    /// A call or a put; absent when the alert names no side.
    std::optional<SignalDirection> direction;
    Action action = Action::close;
    /// What the alert claims. The book sells at its own prices.
    std::optional<double> exitPremium;
    std::optional<double> claimedGainPct;
    /// The whole message.
    QString sourceText;

    bool operator==(const ParsedExit&) const = default;
};

BOOST_DESCRIBE_STRUCT(ParsedExit, (), (ticker, direction, action, exitPremium, claimedGainPct, sourceText))

} // namespace corvantine
