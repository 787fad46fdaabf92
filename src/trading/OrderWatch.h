#pragma once

#include "core/Clock.h"

#include <functional>

namespace corvantine {

class TastytradeAPI;

/// An order that the broker has accepted.
struct PlacedOrder {
    QString account;
    qint64 id = 0;
    qint64 quantity = 0;
};

/// What is known of an order once the wait for it is over.
struct OrderResult {
    /// The last status that could be read.
    QString status;
    qint64 filled = 0;
    std::optional<double> averagePrice;
    /// The time ran out, and the order was not ended by the broker for a reason of its own.
    bool timedOut = false;
    /// The rest was cancelled before the time ran out, since the caller no longer wanted it.
    bool cutShort = false;
    /// Why it is not known how the order ended. More than `filled` may then have filled, or fill yet.
    std::optional<QString> doubt;
};

/// Whether the caller still wants what is left of an order. Asked between the reads of the order, and every second
/// while one is under way.
using StillWanted = std::function<bool()>;

/// Follows an order to its end, and cancels what is left of it after `timeout`, or as soon as `wanted` answers false,
/// within a second and whatever read of the order is under way. A request that fails does not end the wait, so this
/// never throws.
Task<OrderResult> waitForFill(TastytradeAPI& api, Clock& clock, PlacedOrder order, Duration timeout,
                              StillWanted wanted = {});

/// Reads a finished order again, for two seconds at most, until it shows `expected` contracts filled.
Task<OrderResult> waitForLateFills(TastytradeAPI& api, Clock& clock, PlacedOrder order, OrderResult result,
                                   qint64 expected);

} // namespace corvantine
