#pragma once

#include "core/Clock.h"
#include "standins/MarketSource.h"

#include <QMap>

namespace corvantine {

/// The orders and holdings of the stand-in broker. It has no timers: orders catch up with the clock and the market
/// whenever they are looked at.
///
/// An order without a plan fills whole as soon as its limit reaches the other side of the quote, at that price. In a
/// contract without a quote it fills at once, at its limit.
///
/// It keeps all in memory, unless it is told to keep it in a file.
class StandInOrderBook
{
public:
    static constexpr qint64 rest = std::numeric_limits<qint64>::max();
    static constexpr Duration never = 24h * 365;

    /// What becomes of one order, whatever the market does. An empty plan rests until it is cancelled.
    struct Plan {
        struct Fill {
            /// From the placement.
            Duration after = 0ms;
            qint64 quantity = rest;
            /// By default the limit; for a market order the quote.
            std::optional<double> price;
        };

        /// In order of time.
        QList<Fill> fills;
        /// How long a fill stays out of the order's replies, though it already counts towards the holding and "Filled".
        Duration attachDelay = 0ms;
        /// Contracts that fill just as a cancel arrives. If they complete the order, the cancel is refused.
        qint64 fillOnCancel = 0;
        /// How long the order reads "Cancel Requested", during which it can still fill.
        Duration cancelDelay = 0ms;
        /// A final status, such as "Rejected", that the broker itself gives the order after `endsAfter`.
        std::optional<QString> endsAs;
        Duration endsAfter = 0ms;
    };

    struct Order {
        struct Fill {
            qint64 quantity = 0;
            double price = 0;
            Duration attachedAt = 0ms;
        };

        QString account;
        QString symbol;
        bool isBuy = true;
        qint64 quantity = 0;
        /// Absent for a market order.
        std::optional<double> limit;
        /// As the placement gave it.
        std::optional<QString> externalIdentifier;

        qint64 id = 0;
        QString status = u"Live"_s;
        QList<Fill> fills;
        /// What is left of the plan. Times are the clock's uptime.
        std::optional<Plan> plan;
        Duration placedAt = 0ms;
        /// The New York date on which it was placed.
        QDate placedOn;
        std::optional<Duration> cancelledAt;

        qint64 filled() const;
        bool isWorking() const { return status == u"Live" || status == u"Cancel Requested"; }
    };

    StandInOrderBook(const Clock& clock, const MarketSource& market);

    /// From now on keeps the holdings, the orders and the next order number in the file at `path`, and first takes up
    /// what that file holds. The file is replaced in one step after each change, before the change is answered. Plans
    /// are not kept: an order taken up working goes on as one without a plan if it was placed on this New York day, and
    /// has ended if it was placed on an earlier one. A file that cannot be read is set aside, never written over, and
    /// the book starts empty: what became of the file is returned then.
    [[nodiscard]] std::optional<QString> keepIn(const QString& path);

    /// Each real order takes the oldest plan that is waiting.
    void planNext(Plan plan) { m_plans.append(std::move(plan)); }
    void clearPlans() { m_plans.clear(); }

    const Order& place(Order order);
    /// False when the order is already final.
    bool cancel(qint64 id);
    std::optional<Order> find(qint64 id);
    /// Oldest first. Only the latest few hundred finished orders are kept.
    QList<Order> orders();
    /// The account's orders placed on this New York day, oldest first.
    QList<Order> ordersOfToday(const QString& account);

    void setHolding(const QString& account, const QString& symbol, qint64 quantity);
    /// Contracts held long, by symbol.
    QMap<QString, qint64> holdings(const QString& account);
    /// The holding less what working sales already offer.
    qint64 closable(const QString& account, const QString& symbol);

private:
    struct Kept;

    void hold(const QString& account, const QString& symbol, qint64 quantity);
    void catchUp();
    /// Writes the file if the book changed since it was last written.
    void keep();
    QByteArray encode() const;
    std::optional<Kept> decode(const QByteArray& bytes) const;
    void followPlan(Order& order, Duration until);
    void followMarket(Order& order);
    std::optional<double> marketPrice(const Order& order) const;
    void fill(Order& order, const Plan::Fill& planned, Duration at);

    const Clock& m_clock;
    const MarketSource& m_market;
    QList<Plan> m_plans;
    QMap<qint64, Order> m_orders;
    QMap<QString, QMap<QString, qint64>> m_holdings;
    qint64 m_nextId = 1001;
    /// Empty while all is kept in memory.
    QString m_fileName;
    bool m_changed = false;
};

} // namespace corvantine
