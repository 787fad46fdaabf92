#include "trading/OrderWatch.h"

#include "broker/TastytradeAPI.h"
#include "core/Text.h"
#include "core/Timer.h"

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

/// `watch` outlives this: it lives in the frame of the caller, which waits for this, or is shared with it.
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

/// A read of the order that the wait may stop sitting through.
struct InFlightRead {
    bool landed = false;
    /// Of the wait's current step, which the read's reply ends early.
    std::optional<Completion<>> step;
};

/// `watch` and `read` are shared, since the wait may be over by the time the reply comes.
Task<> readInto(TastytradeAPI& api, std::shared_ptr<OrderWatch> watch, std::shared_ptr<InFlightRead> read)
{
    co_await readOrderState(api, *watch);
    read->landed = true;
    if (read->step)
        read->step->resolve();
}

/// Reads the order's state, and looks every second meanwhile whether the wait is to end, which then does not wait for
/// the reply: a read can take its whole time-out, and a cut or a cancel must not. The reply still lands in `watch`
/// when it comes. Whether the read ended first.
Task<bool> readUnlessEnded(TastytradeAPI& api, Clock& clock, std::shared_ptr<OrderWatch> watch,
                           std::function<bool()> ended)
{
    const auto read = std::make_shared<InFlightRead>();
    spawn(readInto(api, watch, read));
    while (!read->landed) {
        const Completion<> step;
        read->step = step;
        Timer timer(clock);
        timer.start(orderPollInterval, [step] { step.resolve(); });
        co_await step.task();
        if (!read->landed && ended())
            co_return false;
    }
    co_return true;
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
    const auto shared = std::make_shared<OrderWatch>(OrderWatch{.order = order});
    OrderWatch& watch = *shared;
    const Duration deadline = clock.uptime() + timeout;
    const auto isWanted = [&wanted] { return !wanted || wanted(); };
    const auto ended = [&] { return clock.uptime() >= deadline || !isWanted(); };
    bool reading = co_await readUnlessEnded(api, clock, shared, ended);
    while (reading && !watch.isOver() && clock.uptime() < deadline && isWanted()) {
        co_await clock.sleep(orderPollInterval);
        // The caller may have stopped wanting it during the pause too.
        reading = isWanted() && co_await readUnlessEnded(api, clock, shared, ended);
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
