/*
 * Plays a broker's side of option orders without timers: most public calls first let the working
 * orders catch up with the clock and the market, then write the book to its file if anything
 * changed, and only then answer. An order follows either the plan it took at placement or the live
 * quote, and both paths end in one routine that records the fill, moves the holding and sets the
 * final status. Times inside the book are uptimes, which mean nothing after a restart, so the file
 * holds wall-clock instants and offsets that are turned back into uptimes on loading.
 */
#include "standins/StandInOrderBook.h"

#include "core/Dates.h"
#include "core/PrivateFiles.h"
#include "core/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvantine {
namespace {

// A target size, not a hard limit: working orders are never dropped to meet it.
constexpr qsizetype keptOrders = 500;
// Counted in uptime from the placement, whatever the New York date. The calendar day ends an order
// only when a file is loaded.
constexpr Duration dayOrderLife = 24h;
/// What a market order fetches in a contract without a quote.
constexpr double lowestPremium = 0.01;

std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    // The smallest integer doubles as the mark for "not whole", so 2.5, a string and that very
    // number all come back as nothing.
    constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
    const qint64 number = value.isDouble() ? value.toInteger(notWhole) : notWhole;
    return number == notWhole ? std::nullopt : std::optional(number);
}

std::optional<double> priceOf(const QJsonValue& value)
{
    // Zero is a valid price; a negative one is treated like a missing one.
    return value.isDouble() && value.toDouble() >= 0 ? std::optional(value.toDouble()) : std::nullopt;
}

std::optional<QString> textOf(const QJsonValue& value)
{
    return value.isString() && !value.toString().isEmpty() ? std::optional(value.toString()) : std::nullopt;
}

} // namespace

/// What the file holds.
struct StandInOrderBook::Kept {
    // Decoding fills this and not the book itself, so a file that turns out bad halfway leaves the
    // live orders and holdings as they were.
    QMap<qint64, Order> orders;
    QMap<QString, QMap<QString, qint64>> holdings;
    qint64 nextId = 0;
};

qint64 StandInOrderBook::Order::filled() const
{
    // Counts each fill from the moment it happens, even one whose attachedAt still lies ahead.
    qint64 total = 0;
    for (const Fill& fill : fills)
        total += fill.quantity;
    return total;
}

StandInOrderBook::StandInOrderBook(const Clock& clock, const MarketSource& market)
    : m_clock(clock)
    , m_market(market)
{}

// The order may come back already filled, because it meets the market or its plan before this
// returns. The reference points into the book, and a later placement can erase the order once it
// is finished, so copy what must last longer.
const StandInOrderBook::Order& StandInOrderBook::place(Order order)
{
    // The map runs by ascending id, so the oldest finished orders go first. With 500 orders of
    // which the first two work, the third is erased and the loop stops at 499; with 500 working
    // orders none goes and the book grows to 501.
    for (auto old = m_orders.begin(); old != m_orders.end() && m_orders.size() >= keptOrders;)
        old = old->isWorking() ? std::next(old) : m_orders.erase(old);

    order.id = m_nextId++;
    order.placedAt = m_clock.uptime();
    order.placedOn = Dates::wallTime(m_clock.now(), Dates::newYork()).date;
    if (!m_plans.isEmpty())
        order.plan = m_plans.takeFirst();
    // The order must be in the map before catchUp, which walks the map and so gives the new order
    // its first chance to fill.
    const Order& placed = *m_orders.insert(order.id, order);
    m_changed = true;
    catchUp();
    keep();
    return placed;
}

// The id must belong to an order in the book, since the lookup by [] inserts a blank one for an
// unknown id. Catching up first lets fills and ends that are already due win over the cancel.
bool StandInOrderBook::cancel(qint64 id)
{
    catchUp();
    Order& order = m_orders[id];
    // The exchange uses the number up, so a repeated cancel fills nothing more. With 10 contracts,
    // 7 of them filled and fillOnCancel at 5, only the open 3 fill; the order is then "Filled" and
    // the cancel is refused below.
    if (order.isWorking() && order.plan)
        fill(order, {.quantity = std::exchange(order.plan->fillOnCancel, 0)}, m_clock.uptime());
    if (!order.isWorking()) {
        keep();
        return false;
    }
    order.status = u"Cancel Requested"_s;
    // The first cancel sets the time, and repeating it does not push the end back. Even without a
    // delay the order still reads "Cancel Requested" after this call; the next catchUp makes it
    // "Cancelled".
    if (!order.cancelledAt)
        order.cancelledAt = m_clock.uptime() + (order.plan ? order.plan->cancelDelay : 0ms);
    m_changed = true;
    keep();
    return true;
}

std::optional<StandInOrderBook::Order> StandInOrderBook::find(qint64 id)
{
    catchUp();
    keep();
    return m_orders.contains(id) ? std::optional(m_orders.value(id)) : std::nullopt;
}

QList<StandInOrderBook::Order> StandInOrderBook::orders()
{
    catchUp();
    keep();
    return m_orders.values();
}

QList<StandInOrderBook::Order> StandInOrderBook::ordersOfToday(const QString& account)
{
    // Goes by the placement date alone, so an order placed yesterday evening is left out today
    // even while it still works.
    const QDate today = Dates::wallTime(m_clock.now(), Dates::newYork()).date;
    QList<Order> found = orders();
    found.removeIf([&](const Order& order) { return order.account != account || order.placedOn != today; });
    return found;
}

void StandInOrderBook::setHolding(const QString& account, const QString& symbol, qint64 quantity)
{
    // Replaces the quantity without catching up first, so a fill that is due but not yet noticed
    // is added to, or taken from, the new figure at the next look.
    hold(account, symbol, quantity);
    keep();
}

QMap<QString, qint64> StandInOrderBook::holdings(const QString& account)
{
    catchUp();
    keep();
    return m_holdings.value(account);
}

qint64 StandInOrderBook::closable(const QString& account, const QString& symbol)
{
    // Asking for the holding also catches up, so the loop below sees current statuses. With 10
    // held and a sale of 6 of which 2 have filled, the holding is already 8 and the open 4 come
    // off, leaving 4. The result is negative when the open sales exceed the holding.
    qint64 quantity = holdings(account).value(symbol);
    for (const Order& order : std::as_const(m_orders)) {
        if (order.isWorking() && !order.isBuy && order.account == account && order.symbol == symbol)
            quantity -= order.quantity - order.filled();
    }
    return quantity;
}

void StandInOrderBook::hold(const QString& account, const QString& symbol, qint64 quantity)
{
    // A quantity of zero is removed, not stored, because decode refuses a file that holds one.
    if (quantity == 0)
        m_holdings[account].remove(symbol);
    else
        m_holdings[account].insert(symbol, quantity);
    m_changed = true;
}

// Each order's fate depends on the times it carries and not on how often it is looked at, except
// that an order without a plan meets only the quotes present at a look.
void StandInOrderBook::catchUp()
{
    const Duration now = m_clock.uptime();
    for (Order& order : m_orders) {
        if (!order.isWorking())
            continue;
        const bool endsByPlan = order.plan && order.plan->endsAs;
        const Duration ownEnd = order.placedAt + (endsByPlan ? order.plan->endsAfter : dayOrderLife);
        // A cancel counts only if it takes effect before the order's own end. For an order that
        // its plan rejects after 6 s, a cancel due at 7 s leaves the end at 6 s.
        const Duration end = std::min(ownEnd, order.cancelledAt.value_or(ownEnd));

        // Planned fills carry their own times, so those due before the end still happen when the
        // look comes late. A quote is known only for the present, so once the end has passed the
        // market no longer fills anything.
        if (order.plan)
            followPlan(order, std::min(now, end));
        else if (now < end)
            followMarket(order);
        // Asked again because the fills above may have completed the order, and "Filled" must not
        // be overwritten. When the cancel falls exactly on the order's own end, the own end gives
        // the status.
        if (order.isWorking() && now >= end) {
            order.status = end < ownEnd ? u"Cancelled"_s : endsByPlan ? *order.plan->endsAs : u"Expired"_s;
            m_changed = true;
        }
    }
}

void StandInOrderBook::followPlan(Order& order, Duration until)
{
    QList<Plan::Fill>& planned = order.plan->fills;
    // Stops at the first fill that is not due, which is why the fills must be in order of time.
    // Taking each one out makes it happen once. An order placed at 10 s with a fill after 2 s gets
    // it as of 12 s, even if the look comes at 15 s.
    while (!planned.isEmpty() && order.placedAt + planned.first().after <= until) {
        const Plan::Fill next = planned.takeFirst();
        fill(order, next, order.placedAt + next.after);
    }
}

void StandInOrderBook::followMarket(Order& order)
{
    const auto price = marketPrice(order);
    // The planned quantity is left at its default, the largest number, which fill cuts down to all
    // that is open. A buy limited to 1.20 against an ask of 1.15 fills at 1.15; a sale limited to
    // 1.20 against a bid of 1.15 waits.
    if (!price || !order.limit || (order.isBuy ? *order.limit >= *price : *order.limit <= *price))
        fill(order, {.price = price}, m_clock.uptime());
}

std::optional<double> StandInOrderBook::marketPrice(const Order& order) const
{
    const auto option = m_market.option(order.symbol);
    if (!option)
        return std::nullopt;
    // A buyer pays the ask and a seller gets the bid.
    return order.isBuy ? option->ask : option->bid;
}

void StandInOrderBook::fill(Order& order, const Plan::Fill& planned, Duration at)
{
    // Cuts the fill to what is open, which keeps the filled total from passing the order's
    // quantity. Nothing happens when the order is complete or the plan asks for zero.
    const qint64 quantity = std::min(planned.quantity, order.quantity - order.filled());
    if (quantity < 1)
        return;
    // The price is the first one present of the planned price, the limit, the quote and the lowest
    // premium. A market order without a planned price or a quote thus fills at 0.01.
    order.fills.append({
        .quantity = quantity,
        .price = planned.price.value_or(order.limit.value_or(marketPrice(order).value_or(lowestPremium))),
        .attachedAt = at + (order.plan ? order.plan->attachDelay : 0ms),
    });
    const qint64 held = m_holdings.value(order.account).value(order.symbol);
    hold(order.account, order.symbol, order.isBuy ? held + quantity : held - quantity);
    // A partial fill leaves the status alone, so an order being cancelled goes on reading "Cancel
    // Requested".
    if (order.filled() == order.quantity)
        order.status = u"Filled"_s;
    m_changed = true;
}

std::optional<QString> StandInOrderBook::keepIn(const QString& path)
{
    // Set before loading, because keep writes to this name. When no file exists yet, it is first
    // written at the next change.
    m_fileName = path;
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const auto bytes = PrivateFiles::read(path);
    if (auto kept = bytes ? decode(*bytes) : std::nullopt) {
        m_orders = std::move(kept->orders);
        m_holdings = std::move(kept->holdings);
        m_nextId = kept->nextId;
        // Orders of an earlier day have just ended.
        m_changed = true;
        keep();
        return std::nullopt;
    }
    for (int number = 1;; ++number) {
        // Tries unreadable-1, unreadable-2 and so on until a name is free, so files set aside
        // earlier survive.
        const QString refuge = qformat("{}.unreadable-{}", path, number);
        if (QFileInfo::exists(refuge))
            continue;
        if (QDir().rename(path, refuge))
            return qformat("The stand-in broker could not read {} and set it aside as {}: it starts with no holdings.",
                           path, refuge);
        // Without a name keep writes nothing, which leaves the unread file as it is.
        m_fileName.clear();
        return qformat("The stand-in broker could not read {} nor set it aside: it starts with no holdings and keeps "
                       "none this time.",
                       path);
    }
}

void StandInOrderBook::keep()
{
    // The flag is lowered before writing, even if the write then fails. The next change writes the
    // whole book again, so it carries along what was missed.
    if (!std::exchange(m_changed, false) || m_fileName.isEmpty())
        return;
    if (const Outcome written = PrivateFiles::write(m_fileName, encode()); !written)
        qWarning("%s", qPrintable(written.error()));
}

QByteArray StandInOrderBook::encode() const
{
    // The clock's uptime starts again with the program, so times go to the file as instants, and those of the fills
    // and the cancel as milliseconds after the placement.
    const Duration uptime = m_clock.uptime();
    const QDateTime now = m_clock.now();
    QJsonArray orders;
    for (const Order& order : m_orders) {
        QJsonArray fills;
        for (const Order::Fill& fill : order.fills) {
            fills.append(QJsonObject{{u"quantity"_s, fill.quantity},
                                     {u"price"_s, fill.price},
                                     {u"attachedAfter"_s, qint64((fill.attachedAt - order.placedAt).count())}});
        }
        // With an uptime of 50 s and a placement at 20 s, the instant written is 30 s before now.
        QJsonObject record{{u"id"_s, order.id},
                           {u"account"_s, order.account},
                           {u"symbol"_s, order.symbol},
                           {u"isBuy"_s, order.isBuy},
                           {u"quantity"_s, order.quantity},
                           {u"status"_s, order.status},
                           {u"placedAt"_s, now.addMSecs((order.placedAt - uptime).count()).toMSecsSinceEpoch()},
                           {u"fills"_s, fills}};
        // Optional values are left out when absent, so that decode can tell a missing key from a
        // malformed one.
        if (order.limit)
            record.insert(u"limit"_s, *order.limit);
        if (order.externalIdentifier)
            record.insert(u"externalIdentifier"_s, *order.externalIdentifier);
        if (order.cancelledAt)
            record.insert(u"cancelledAfter"_s, qint64((*order.cancelledAt - order.placedAt).count()));
        orders.append(record);
    }
    QJsonObject holdings;
    for (const auto& [account, held] : m_holdings.asKeyValueRange()) {
        QJsonObject symbols;
        for (const auto& [symbol, quantity] : held.asKeyValueRange())
            symbols.insert(symbol, quantity);
        holdings.insert(account, symbols);
    }
    const QJsonObject kept{{u"nextOrderId"_s, m_nextId}, {u"holdings"_s, holdings}, {u"orders"_s, orders}};
    return QJsonDocument(kept).toJson(QJsonDocument::Compact);
}

// All or nothing: a single malformed record makes the whole file count as unreadable, and keepIn
// sets it aside.
std::optional<StandInOrderBook::Kept> StandInOrderBook::decode(const QByteArray& bytes) const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    const QJsonObject file = document.object();
    // Reading before the error check is harmless, since a failed parse yields an empty object. A
    // missing number becomes 0 and is refused below.
    Kept kept{.nextId = wholeNumber(file[u"nextOrderId"]).value_or(0)};
    if (error.error != QJsonParseError::NoError || !file[u"holdings"].isObject() || !file[u"orders"].isArray()
        || kept.nextId < 1)
        return std::nullopt;

    const QJsonObject holdings = file[u"holdings"].toObject();
    for (auto account = holdings.begin(); account != holdings.end(); ++account) {
        if (!account.value().isObject())
            return std::nullopt;
        const QJsonObject symbols = account.value().toObject();
        for (auto symbol = symbols.begin(); symbol != symbols.end(); ++symbol) {
            const auto quantity = wholeNumber(symbol.value());
            if (!quantity || *quantity == 0)
                return std::nullopt;
            kept.holdings[account.key()].insert(symbol.key(), *quantity);
        }
    }

    const Duration uptime = m_clock.uptime();
    const QDateTime now = m_clock.now();
    const QDate today = Dates::wallTime(now, Dates::newYork()).date;
    for (const QJsonValue value : file[u"orders"].toArray()) {
        const QJsonObject record = value.toObject();
        const auto id = wholeNumber(record[u"id"]);
        const auto account = textOf(record[u"account"]);
        const auto symbol = textOf(record[u"symbol"]);
        const auto quantity = wholeNumber(record[u"quantity"]);
        const auto status = textOf(record[u"status"]);
        const auto placedAt = wholeNumber(record[u"placedAt"]);
        const auto limit = priceOf(record[u"limit"]);
        const auto cancelledAfter = wholeNumber(record[u"cancelledAfter"]);
        // Ids must be unique and below the next one, or a new order could overwrite an old one. An
        // optional key may be missing, but not malformed.
        if (!id || *id < 1 || *id >= kept.nextId || kept.orders.contains(*id) || !account || !symbol || !quantity
            || *quantity < 1 || !status || !placedAt || !record[u"isBuy"].isBool() || !record[u"fills"].isArray()
            || (record.contains(u"limit") && !limit) || (record.contains(u"cancelledAfter") && !cancelledAfter)
            || (record.contains(u"externalIdentifier") && !record[u"externalIdentifier"].isString()))
            return std::nullopt;

        const QDateTime placedOn = QDateTime::fromMSecsSinceEpoch(*placedAt, QTimeZone::utc());
        // The placement may come out negative: an order placed an hour ago, loaded at an uptime of
        // one minute, gets minus 59 minutes. Its 24 hours still run from the true placement.
        Order order{.account = *account,
                    .symbol = *symbol,
                    .isBuy = record[u"isBuy"].toBool(),
                    .quantity = *quantity,
                    .limit = limit,
                    .id = *id,
                    .status = *status,
                    // As long before the uptime of now as it was placed before now, or now if the clock went back.
                    .placedAt = uptime - Duration(std::max<qint64>(0, placedOn.msecsTo(now))),
                    .placedOn = Dates::wallTime(placedOn, Dates::newYork()).date};
        if (record.contains(u"externalIdentifier"))
            order.externalIdentifier = record[u"externalIdentifier"].toString();
        // Without its plan, a cancel is done at once.
        if (cancelledAfter)
            order.cancelledAt = std::min(order.placedAt + Duration(*cancelledAfter), uptime);
        for (const QJsonValue fillValue : record[u"fills"].toArray()) {
            const QJsonObject fill = fillValue.toObject();
            const auto filled = wholeNumber(fill[u"quantity"]);
            const auto price = priceOf(fill[u"price"]);
            const auto attachedAfter = wholeNumber(fill[u"attachedAfter"]);
            if (!filled || *filled < 1 || !price || !attachedAfter)
                return std::nullopt;
            order.fills.append(
                {.quantity = *filled, .price = *price, .attachedAt = order.placedAt + Duration(*attachedAfter)});
        }
        // The open quantity is the difference of the two, and must not be negative.
        if (order.filled() > order.quantity)
            return std::nullopt;
        // A day order ends with its New York day, whether the broker was running then or not.
        if (order.isWorking() && order.placedOn < today)
            order.status = order.cancelledAt ? u"Cancelled"_s : u"Expired"_s;
        kept.orders.insert(order.id, order);
    }
    return kept;
}

} // namespace corvantine
