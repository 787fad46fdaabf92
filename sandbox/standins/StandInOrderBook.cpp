#include "standins/StandInOrderBook.h"

#include "core/Dates.h"

namespace corvantine {
namespace {

constexpr qsizetype keptOrders = 500;
constexpr Duration dayOrderLife = 24h;
/// What a market order fetches in a contract without a quote.
constexpr double lowestPremium = 0.01;

} // namespace

qint64 StandInOrderBook::Order::filled() const
{
    qint64 total = 0;
    for (const Fill& fill : fills)
        total += fill.quantity;
    return total;
}

StandInOrderBook::StandInOrderBook(const Clock& clock, const MarketSource& market)
    : m_clock(clock)
    , m_market(market)
{}

const StandInOrderBook::Order& StandInOrderBook::place(Order order)
{
    for (auto old = m_orders.begin(); old != m_orders.end() && m_orders.size() >= keptOrders;)
        old = old->isWorking() ? std::next(old) : m_orders.erase(old);

    order.id = m_nextId++;
    order.placedAt = m_clock.uptime();
    order.placedOn = Dates::wallTime(m_clock.now(), Dates::newYork()).date;
    if (!m_plans.isEmpty())
        order.plan = m_plans.takeFirst();
    const Order& placed = *m_orders.insert(order.id, order);
    catchUp();
    return placed;
}

bool StandInOrderBook::cancel(qint64 id)
{
    catchUp();
    Order& order = m_orders[id];
    if (order.isWorking() && order.plan)
        fill(order, {.quantity = std::exchange(order.plan->fillOnCancel, 0)}, m_clock.uptime());
    if (!order.isWorking())
        return false;
    order.status = u"Cancel Requested"_s;
    if (!order.cancelledAt)
        order.cancelledAt = m_clock.uptime() + (order.plan ? order.plan->cancelDelay : 0ms);
    return true;
}

std::optional<StandInOrderBook::Order> StandInOrderBook::find(qint64 id)
{
    catchUp();
    return m_orders.contains(id) ? std::optional(m_orders.value(id)) : std::nullopt;
}

QList<StandInOrderBook::Order> StandInOrderBook::orders()
{
    catchUp();
    return m_orders.values();
}

QList<StandInOrderBook::Order> StandInOrderBook::ordersOfToday(const QString& account)
{
    const QDate today = Dates::wallTime(m_clock.now(), Dates::newYork()).date;
    QList<Order> found = orders();
    found.removeIf([&](const Order& order) { return order.account != account || order.placedOn != today; });
    return found;
}

void StandInOrderBook::setHolding(const QString& account, const QString& symbol, qint64 quantity)
{
    if (quantity == 0)
        m_holdings[account].remove(symbol);
    else
        m_holdings[account].insert(symbol, quantity);
}

QMap<QString, qint64> StandInOrderBook::holdings(const QString& account)
{
    catchUp();
    return m_holdings.value(account);
}

qint64 StandInOrderBook::closable(const QString& account, const QString& symbol)
{
    qint64 quantity = holdings(account).value(symbol);
    for (const Order& order : std::as_const(m_orders)) {
        if (order.isWorking() && !order.isBuy && order.account == account && order.symbol == symbol)
            quantity -= order.quantity - order.filled();
    }
    return quantity;
}

void StandInOrderBook::catchUp()
{
    const Duration now = m_clock.uptime();
    for (Order& order : m_orders) {
        if (!order.isWorking())
            continue;
        const bool endsByPlan = order.plan && order.plan->endsAs;
        const Duration ownEnd = order.placedAt + (endsByPlan ? order.plan->endsAfter : dayOrderLife);
        const Duration end = std::min(ownEnd, order.cancelledAt.value_or(ownEnd));

        if (order.plan)
            followPlan(order, std::min(now, end));
        else if (now < end)
            followMarket(order);
        if (order.isWorking() && now >= end)
            order.status = end < ownEnd ? u"Cancelled"_s : endsByPlan ? *order.plan->endsAs : u"Expired"_s;
    }
}

void StandInOrderBook::followPlan(Order& order, Duration until)
{
    QList<Plan::Fill>& planned = order.plan->fills;
    while (!planned.isEmpty() && order.placedAt + planned.first().after <= until) {
        const Plan::Fill next = planned.takeFirst();
        fill(order, next, order.placedAt + next.after);
    }
}

void StandInOrderBook::followMarket(Order& order)
{
    const auto price = marketPrice(order);
    if (!price || !order.limit || (order.isBuy ? *order.limit >= *price : *order.limit <= *price))
        fill(order, {.price = price}, m_clock.uptime());
}

std::optional<double> StandInOrderBook::marketPrice(const Order& order) const
{
    const auto option = m_market.option(order.symbol);
    if (!option)
        return std::nullopt;
    return order.isBuy ? option->ask : option->bid;
}

void StandInOrderBook::fill(Order& order, const Plan::Fill& planned, Duration at)
{
    const qint64 quantity = std::min(planned.quantity, order.quantity - order.filled());
    if (quantity < 1)
        return;
    order.fills.append({
        .quantity = quantity,
        .price = planned.price.value_or(order.limit.value_or(marketPrice(order).value_or(lowestPremium))),
        .attachedAt = at + (order.plan ? order.plan->attachDelay : 0ms),
    });
    const qint64 held = m_holdings.value(order.account).value(order.symbol);
    setHolding(order.account, order.symbol, order.isBuy ? held + quantity : held - quantity);
    if (order.filled() == order.quantity)
        order.status = u"Filled"_s;
}

} // namespace corvantine
