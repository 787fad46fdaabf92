#pragma once

#include "market/LivePriceSnapshot.h"
#include "trading/ParsedExit.h"
#include "trading/Sale.h"

/// What an exit alert sells. A trim of a paper position sells just enough to take its remaining cost off the table;
/// a trim of real contracts sells a fixed share, and a close or a stop sells everything.
namespace corvantine::DiscordExitRules {

/// An exit alert and the message that it came in.
struct Alert {
    ParsedExit exit;
    /// Whether it may touch a moonshot that is on paper only.
    bool includeMoonshot = false;
    std::optional<QString> messageId;
    /// The message's own time, when it is being caught up on.
    std::optional<QDateTime> replayedFrom;
    /// The one position that it is meant for, when it waited for the fill of that position's buy.
    std::optional<QUuid> onlyPosition;
};

struct Meaning {
    QString emoji;
    QString words;
    double shareSold;
};

const Meaning& meaningOf(ParsedExit::Action action);

bool matches(const Alert& alert, const PaperPosition& position);
bool recoversCost(const Alert& alert, const PaperPosition& position);

/// The sale for a position that matches. Nothing when a trim cannot recover the cost, or has no fresh price to do it
/// at. `book` is searched for the earlier trims of a position that does not carry their sum.
std::optional<Sale> decide(const Alert& alert, const PaperPosition& position, const LivePriceSnapshot& snapshot,
                           const QList<PaperPosition>& book, const QDateTime& now);

} // namespace corvantine::DiscordExitRules
