#pragma once

#include "desk/FeedSignal.h"
#include "trading/LiveOrderExecutor.h"

/// The wording of the Overview's order ticket.
namespace corvantine::OrderTicket {

/// What a generated signal says beyond its entry. A text is empty where there is no such figure.
struct Plan {
    QString cost;
    QString maxLoss;
    QString stop;
    QString target;
    QString riskReward;
    QString invalidation;
};

/// Empty for a Discord alert, which the monitor sizes and manages itself.
Plan plan(const FeedSignal& signal, qint64 quantity);
qint64 suggestedQuantity(const FeedSignal& signal);
QString buyLabel(const FeedSignal& signal, qint64 quantity, LiveOrderExecutor::Mode mode);
QString boughtText(const PaperPosition& position);

} // namespace corvantine::OrderTicket
