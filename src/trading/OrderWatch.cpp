#include "trading/OrderWatch.h"

#include "broker/TastytradeAPI.h"
#include "core/Text.h"

namespace corvantine {
namespace {

constexpr Duration orderPollInterval = 1s;
constexpr Duration firstPollAfterCancel = 750ms;
constexpr Duration cancelConfirmationWait = 10s;
constexpr Duration lateFillsInterval = 500ms;
constexpr int lateFillsReads = 4;

/// What has been learnt about an order so far.
struct OrderWatch {
    PlacedOrder order;
    OrderState state{.status = u"Unknown"_s};
    /// Of the latest read.
    std::optional<QString> readError;

    bool isOver() const { return state.isFinal() || state.filledQuantity >= order.quantity; }
};

/// `watch` lives in the frame of the caller, which waits for this.
Task<> readOrderState(TastytradeAPI& api, OrderWatch& watch)
{
    try {
        const OrderState read = co_await api.getOrderState(watch.order.account, watch.order.id);
        watch.readError.reset();
        // A reply that lags behind an earlier one takes back neither a final status nor a fill.
        if (!watch.state.isFinal())
            watch.state.status = read.status;
        if (read.filledQuantity >= watch.state.filledQuantity) {
            watch.state.filledQuantity = read.filledQuantity;
            watch.state.averageFillPrice = read.averageFillPrice;
        }
    } catch (const Error& error) {
        watch.readError = error.message();
    }
}

/// Why the broker did not take the cancel, if it did not.
Task<std::optional<QString>> requestCancel(TastytradeAPI& api, PlacedOrder order)
{
    try {
        co_await api.cancelOrder(order.account, order.id);
        co_return std::nullopt;
    } catch (const Error& error) {
        co_return error.message();
    }
}

/// Cancels and reads on until the order is over. If it never is, says what stood in the way.
Task<std::optional<QString>> cancelAndConfirm(TastytradeAPI& api, Clock& clock, OrderWatch& watch)
{
    std::optional<QString> cancelError = co_await requestCancel(api, watch.order);
    const Duration deadline = clock.awakeTime() + cancelConfirmationWait;
    for (Duration pause = firstPollAfterCancel; clock.awakeTime() < deadline; pause = orderPollInterval) {
        co_await clock.sleep(pause);
        co_await readOrderState(api, watch);
        if (watch.isOver())
            co_return std::nullopt;
        // Unlike an order, a cancel does no harm when it arrives twice.
        if (cancelError)
            cancelError = co_await requestCancel(api, watch.order);
    }
    const QString doubt = qformat("order {} has no final status (last seen: {})", watch.order.id, watch.state.status);
    const auto& cause = watch.readError ? watch.readError : cancelError;
    co_return cause ? qformat("{} · {}", doubt, *cause) : doubt;
}

} // namespace

Task<OrderResult> waitForFill(TastytradeAPI& api, Clock& clock, PlacedOrder order, Duration timeout, StillWanted wanted)
{
    OrderWatch watch{.order = order};
    const Duration deadline = clock.uptime() + timeout;
    co_await readOrderState(api, watch);
    while (!watch.isOver() && clock.uptime() < deadline && (!wanted || wanted())) {
        co_await clock.sleep(orderPollInterval);
        co_await readOrderState(api, watch);
    }

    OrderResult result;
    if (!watch.isOver()) {
        result.cutShort = clock.uptime() < deadline;
        result.doubt = co_await cancelAndConfirm(api, clock, watch);
        result.timedOut = !result.cutShort && watch.state.status != u"Rejected";
    }
    result.status = watch.state.status;
    result.filled = watch.state.filledQuantity;
    result.averagePrice = watch.state.averageFillPrice;
    if (result.status == u"Filled") {
        // An order can read so before its fills are attached. They bring the price; the quantity is certain.
        result = co_await waitForLateFills(api, clock, order, result, order.quantity);
        result.filled = std::max(result.filled, order.quantity);
    }
    co_return result;
}

Task<OrderResult> waitForLateFills(TastytradeAPI& api, Clock& clock, PlacedOrder order, OrderResult result,
                                   qint64 expected)
{
    OrderWatch watch{
        .order = order,
        .state = {.status = result.status, .filledQuantity = result.filled, .averageFillPrice = result.averagePrice}};
    for (int read = 0; read < lateFillsReads && watch.state.filledQuantity < expected; ++read) {
        co_await clock.sleep(lateFillsInterval);
        co_await readOrderState(api, watch);
    }
    result.filled = watch.state.filledQuantity;
    result.averagePrice = watch.state.averageFillPrice;
    co_return result;
}

} // namespace corvantine
