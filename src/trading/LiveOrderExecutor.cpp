#include "trading/LiveOrderExecutor.h"

#include "alerts/Notifications.h"
#include "broker/TastytradeAPI.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "market/OCCParser.h"
#include "trading/OrderWatch.h"
#include "trading/PriceSteps.h"
#include "trading/TradingGate.h"

#include <algorithm>
#include <cmath>

namespace corvantine {
namespace {

constexpr Duration marketOrderTimeout = 15s;
/// How long a sale waits for the buys of its contract that it has cut short. Such a buy ends within 4 s, and within
/// 12 s when the broker never confirms its cancel, unless its requests are slow.
constexpr Duration buysEndWait = 15s;
/// How often a buy and a sale of one contract, each waiting for the other to end, look again.
constexpr Duration turnPollInterval = 250ms;
/// How long a buy waits behind sales of its contract, or at all before its order goes out. Its limit was priced before
/// it began, and is old by then.
constexpr std::chrono::seconds salesWaitLimit = 60s;
/// How long after the desk gave up on a placement the broker may still come to list its order. A placement that is not
/// among the account's orders by then was never placed.
constexpr std::chrono::seconds unlistedPlacementWait = 1min;
constexpr qsizetype notifiedReasonCharacters = 80;
const QString budgetLoweredText = u"The budget per trade was lowered while the buy waited"_s;
const QString lostRecordTitle = u"LIVE ORDER RECORD LOST"_s;
/// How often a lost record's alarm looks whether its day is over.
constexpr Duration lostRecordLook = 1min;

LiveOrderExecutor::BuyOutcome failedBuy(QString message)
{
    return {.kind = LiveOrderExecutor::BuyOutcome::Kind::failed, .message = std::move(message)};
}

QString titleAbout(const QString& title, const QString& occSymbol)
{
    return qformat("{} · {}", title, OCCParser::shortSymbol(occSymbol));
}

/// Which order it is, and what was last seen of it.
QString describedUnsettled(const LiveOrderExecutor::UnsettledOrder& order)
{
    const QString which = order.orderId
                              ? qformat("order {}", *order.orderId)
                              : qformat("the {} of {} whose placement went unconfirmed at {} ET",
                                        order.action == OrderLeg::Action::buyToOpen ? "buy" : "sale", order.quantity,
                                        Dates::format(order.at, Dates::newYork(), u"HH:mm:ss"));
    return order.seen ? qformat("{}, which {}", which, *order.seen) : which;
}

} // namespace

/// An order as it was last sent, and what the broker made of it.
struct LiveOrderExecutor::Placement {
    QString account;
    OrderLeg leg;
    std::optional<double> limit;
    QString identifier;
    OrderSubmission submission;
    std::optional<QString> error;
    /// With an error: the order may exist all the same.
    bool mayExist = false;
    /// A check that places nothing. A real buy becomes one when the mode is switched to DRY RUN before its retry.
    bool dryRun = false;
    /// Not sent, since what allowed it no longer held once the client had waited; `error` says why.
    bool withheld = false;

    PlacedOrder placed() const { return {.account = account, .id = *submission.orderId, .quantity = leg.quantity}; }
};

/// A buy or sale of one contract in one account, under way for as long as it lives. A change in that holding can be
/// put down to it only while no other order of the contract in the account has run beside it, nor may still fill there
/// after it was given up on.
///
/// It holds the executor's record of activity weakly: when the executor goes while an order waits, the coroutine that
/// holds this unwinds after the executor is gone, and this must then touch nothing.
class LiveOrderExecutor::ContractWork
{
public:
    enum class Side { buy, sale };

    /// An order of the contract given up on after `begun` was under way beside this work; one given up on before was
    /// left earlier.
    ContractWork(const LiveOrderExecutor& executor, QString account, QString symbol, Side side, QDateTime begun = {})
        : m_activities(executor.m_activity)
        , m_holding(std::move(account), std::move(symbol))
        , m_side(side)
        , m_since(executor.m_clock.now())
    {
        ContractActivity& activity = (*executor.m_activity)[m_holding];
        m_shared = activity.working > 0;
        if (const auto why = executor.m_marks.lostFor(m_holding.first, m_holding.second))
            m_lost = Lost{.why = *why};
        for (UnsettledOrder order : executor.m_marks.today(m_holding.first, m_holding.second)) {
            // What an earlier look saw may be old by the time an alarm would name it.
            order.seen.reset();
            if (begun.isValid() && order.at > begun)
                m_shared = true;
            else
                m_earlier.append(std::move(order));
        }
        ++activity.working;
        m_number = ++activity.begun;
        if (side == Side::buy)
            activity.buys.append(m_buy = std::make_shared<RunningBuy>());
    }
    ~ContractWork()
    {
        if (m_buy)
            m_buy->over = true;
        const auto activities = m_activities.lock();
        if (!activities)
            return;
        ContractActivity& activity = (*activities)[m_holding];
        if (m_buy)
            activity.buys.removeOne(m_buy);
        if (--activity.working == 0)
            activities->remove(m_holding);
    }
    Q_DISABLE_COPY_MOVE(ContractWork)

    bool alone() const { return !besideOthers() && m_earlier.isEmpty() && !m_lost; }

    bool besideOthers() const
    {
        const auto activities = m_activities.lock();
        return !activities || m_shared || activities->value(m_holding).begun != m_number;
    }

    const QList<UnsettledOrder>& earlier() const { return m_earlier; }
    /// Those of the earlier orders that may have moved the holding while this work was under way, as last seen.
    void keepEarlier(QList<UnsettledOrder> earlier) { m_earlier = std::move(earlier); }

    /// The day's marks could not be read, and the contract's orders have not been seen since to hold none that can
    /// still fill.
    struct Lost {
        QString why;
        /// What the latest look at the account's orders found, for the alarm.
        std::optional<QString> seen;
    };
    const std::optional<Lost>& lost() const { return m_lost; }
    void keepLost(std::optional<Lost> lost) { m_lost = std::move(lost); }
    Side side() const { return m_side; }
    const Holding& holding() const { return m_holding; }
    /// When it began: an order seen ended before then filled before it.
    const QDateTime& since() const { return m_since; }

    /// Why the holding cannot speak for this work's order, to follow "order … reads … with … filled".
    QString whyNotAlone() const
    {
        QString why;
        if (besideOthers())
            why += u", and another order of the contract ran beside it"_s;
        if (!m_earlier.isEmpty()) {
            QStringList earlier;
            for (const UnsettledOrder& order : m_earlier)
                earlier.append(describedUnsettled(order));
            why += u", and an earlier order of the contract was left without a final status: "_s + earlier.join(u"; ");
        }
        if (m_lost) {
            why += qformat(", and the record of the day's earlier orders could not be read: {}", m_lost->why);
            if (m_lost->seen)
                why += u"; of the account's orders, "_s + *m_lost->seen;
        }
        return why;
    }

    /// Of a buy: cancelled once a sale of the contract wants the rest of its order cancelled.
    const CancelToken& wanted() const { return m_buy->wanted; }

private:
    std::weak_ptr<QHash<Holding, ContractActivity>> m_activities;
    Holding m_holding;
    bool m_shared = false;
    /// The orders of the contract that were left without a final status before this work began, and may have filled
    /// since.
    QList<UnsettledOrder> m_earlier;
    std::optional<Lost> m_lost;
    Side m_side;
    QDateTime m_since;
    quint64 m_number = 0;
    std::shared_ptr<RunningBuy> m_buy;
};

LiveOrderExecutor::LiveOrderExecutor(TastytradeAPI& api, Storage& storage, Clock& clock, const TradingGate& gate,
                                     Notifications& notifications)
    : m_api(api)
    , m_storage(storage)
    , m_clock(clock)
    , m_gate(gate)
    , m_notifications(notifications)
    , m_log(storage.load<QList<LogEntry>>(logFileName).value_or(QList<LogEntry>()))
    , m_marks(storage, clock)
    , m_lostRecordWatch(clock)
{
    m_storage.loadWith(fileName, [this](const QByteArray& bytes) {
        return Json::decodeOver(m_values, bytes,
                                {"mode", "maxDollarsPerTrade", "entryTimeoutSeconds", "exitTimeoutSeconds"});
    });
    if (m_values.mode == Mode::live)
        m_values.mode = Mode::off;
    if (const auto alarm = lostRecordAlarm()) {
        // Raised at the launch that found the loss. A desktop may refuse the notification, so the log keeps the alarm
        // where the trader reads it.
        if (m_marks.lostAtLaunch()) {
            const QString body = qformat("{}. Until the day ends in New York, check Tastytrade whenever an order ends "
                                         "short: the desk reports it as unknown unless the account's orders show that "
                                         "no earlier order of its contract can still fill.",
                                         *alarm);
            m_notifications.notify(Notifications::Category::breaker, lostRecordTitle, body);
            append({.side = u"ALERT"_s, .detail = qformat("{} — {}", lostRecordTitle, body)});
        }
        // It stands after a relaunch too, while the doubt lasts and the log that holds it is not cleared.
        m_lastError = m_alarm = m_lostRecordAlarm = alarm;
        // A desk may run on past the day's end, which the views are told of.
        m_lostRecordWatch.repeat(lostRecordLook, [this] {
            if (lostRecordAlarm())
                return;
            m_lostRecordWatch.stop();
            Q_EMIT changed();
        });
    }
    save();
}

std::optional<QString> LiveOrderExecutor::lastError() const
{
    if (m_lostRecordAlarm && m_lastError == m_lostRecordAlarm && !lostRecordAlarm())
        return std::nullopt;
    return m_lastError;
}

std::optional<QString> LiveOrderExecutor::lostRecordAlarm() const
{
    const auto why = m_marks.standingAlarm();
    return why ? std::optional(u"The record of today's unsettled orders could not be read: "_s + *why) : std::nullopt;
}

Task<> LiveOrderExecutor::refreshAccounts()
{
    // Its own error shows over the latest alarm only until the accounts load, and an alarm raised while the list
    // loads is not cleared by it.
    const auto showOwn = [this](std::optional<QString> error) {
        if (error) {
            m_lastError = std::move(error);
            m_accountsErrorShown = true;
        } else if (std::exchange(m_accountsErrorShown, false)) {
            m_lastError = m_alarm;
        }
    };
    try {
        m_availableAccounts = co_await m_api.getAccountNumbers();
    } catch (const Error& error) {
        showOwn(u"Could not load accounts: "_s + error.message());
        Q_EMIT changed();
        co_return;
    }
    if (m_availableAccounts.isEmpty()) {
        showOwn(u"No open Tastytrade accounts on this login."_s);
        m_values.accountNumber.reset();
    } else {
        showOwn(std::nullopt);
        if (!m_values.accountNumber || !m_availableAccounts.contains(*m_values.accountNumber))
            m_values.accountNumber = m_availableAccounts.first();
    }
    save();
}

void LiveOrderExecutor::clearLog()
{
    m_log.clear();
    m_lastError.reset();
    m_alarm.reset();
    m_accountsErrorShown = false;
    m_marks.clearAlarm();
    m_lostRecordWatch.stop();
    saveLog();
}

qint64 LiveOrderExecutor::quantityForLimit(double limit) const
{
    if (!(limit > 0) || !(m_values.maxDollarsPerTrade > 0))
        return 0;
    return wholeContracts(m_values.maxDollarsPerTrade, limit * sharesPerContract);
}

bool LiveOrderExecutor::overBudget(const Buying& buying, qint64 quantity, double limit) const
{
    return m_values.maxDollarsPerTrade < buying.budget && quantityForLimit(limit) < quantity;
}

Task<LiveOrderExecutor::Placement> LiveOrderExecutor::place(QString account, OrderLeg leg, std::optional<double> limit,
                                                            bool dryRun, Buying buying)
{
    // Of the order that the broker refused for its price step, before the retry.
    std::optional<QString> refusedBefore;
    for (bool mayRetry = limit.has_value();; mayRetry = false) {
        Placement order{.account = account,
                        .leg = leg,
                        .limit = limit,
                        .identifier = TastytradeAPI::newExternalIdentifier(),
                        .dryRun = dryRun};
        // The client may renew the token before it sends, or after a 401, and that takes time too. It may outlive the
        // executor, so this holds it weakly and keeps what it needs.
        const auto withheld = std::make_shared<std::optional<QString>>();
        const auto maySend = [self = QPointer<const LiveOrderExecutor>(this), account, leg, limit, dryRun, buying,
                              withheld] {
            if (!self)
                return false;
            bool check = dryRun;
            *withheld = self->refusalToResend(account, leg, check, buying);
            if (!*withheld && check != dryRun)
                *withheld = u"Live execution was switched to DRY RUN while the buy waited"_s;
            // What goes again is what was sized on the budget before the wait.
            if (!*withheld && leg.action == OrderLeg::Action::buyToOpen
                && self->overBudget(buying, leg.quantity, *limit))
                *withheld = budgetLoweredText;
            return !*withheld;
        };
        try {
            order.submission = co_await m_api.placeOrder(account, leg, limit, dryRun, order.identifier, maySend);
            if (!dryRun && !order.submission.orderId)
                throw TastyError::outcomeUnknown(TastyError::missing(u"order id"_s));
            co_return order;
        } catch (const Error& error) {
            const auto* failure = dynamic_cast<const TastyError*>(&error);
            if (failure && failure->kind() == TastyError::Kind::notSent) {
                // Nothing of this order left the machine, and of the buy nothing at all unless it is the retry.
                const QString why = withheld->value_or(error.message());
                order.error = refusedBefore ? qformat("{} · {}", *refusedBefore, why) : why;
                order.withheld = !refusedBefore;
                co_return order;
            }
            order.error = error.message();
            order.mayExist = failure && failure->kind() == TastyError::Kind::outcomeUnknown;
            if (*withheld) {
                order.error = qformat("{} · {}", *order.error, **withheld);
                co_return order;
            }
            if (!mayRetry || !PriceSteps::wantsCoarserStep(error, *limit))
                co_return order;
        }

        // The first request took time, and what allowed the order may have changed meanwhile.
        if (const auto refusal = refusalToResend(account, leg, dryRun, buying)) {
            order.error = qformat("{} · {}", *order.error, *refusal);
            co_return order;
        }
        refusedBefore = order.error;
        if (leg.action == OrderLeg::Action::sellToClose) {
            limit = PriceSteps::loweredToCoarseStep(*limit);
            continue;
        }
        limit = PriceSteps::raisedToCoarseStep(*limit);
        leg.quantity = std::min(leg.quantity, quantityForLimit(*limit));
        if (leg.quantity < 1) {
            order.error = qformat("{} · one contract at ${:.2f} is over the budget", *order.error, *limit);
            co_return order;
        }
    }
}

std::optional<QString> LiveOrderExecutor::refusalToResend(const QString& account, const OrderLeg& leg, bool& dryRun,
                                                          const Buying& buying) const
{
    if (leg.action == OrderLeg::Action::sellToClose)
        return m_gate.allowsTrading() ? std::nullopt : std::optional(TradingGate::viewOnlyText);
    if (auto refusal = refusalAfterWait(account, dryRun, buying))
        return refusal;
    if (buying.cutter.cancelled())
        return u"A sale of the contract began while the buy waited"_s;
    if (m_clock.uptime() >= buying.staleAt)
        return qformat("Not sent again within {}s — the price is old by now, not chasing", salesWaitLimit.count());
    return std::nullopt;
}

Task<LiveOrderExecutor::BuyOutcome> LiveOrderExecutor::buy(QString symbol, qint64 quantity, double limit,
                                                           StillWanted stillWanted)
{
    if (!m_gate.allowsTrading())
        co_return failedBuy(TradingGate::viewOnlyText);
    if (quantity < 1)
        co_return failedBuy(u"Quantity 0"_s);
    if (!m_values.accountNumber)
        co_return failedBuy(u"No Tastytrade account selected (LIVE EXECUTION panel → Refresh)."_s);
    if (!isActive())
        co_return failedBuy(u"Live execution is OFF"_s);
    if (!std::isfinite(limit) || limit <= 0)
        co_return failedBuy(u"No usable limit price"_s);

    const OrderLeg leg{.symbol = symbol, .quantity = quantity, .action = OrderLeg::Action::buyToOpen};
    const Buying buying{.caller = std::move(stillWanted),
                        .staleAt = m_clock.uptime() + salesWaitLimit,
                        .budget = m_values.maxDollarsPerTrade};
    if (mode() == Mode::dryRun)
        co_return co_await checkBuy(*m_values.accountNumber, leg, limit, buying);
    co_return co_await placeBuy(*m_values.accountNumber, leg, limit, buying);
}

Task<LiveOrderExecutor::BuyOutcome> LiveOrderExecutor::checkBuy(QString account, OrderLeg leg, double limit,
                                                                Buying buying)
{
    co_return reportCheck(co_await place(account, leg, limit, true, buying), leg.quantity, limit, buying);
}

LiveOrderExecutor::BuyOutcome LiveOrderExecutor::reportCheck(const Placement& check, qint64 quantity, double limit,
                                                             const Buying& buying)
{
    if (check.withheld)
        return refuseBuy(check.leg, limit, *check.error);
    // The broker's answer takes time, and an accepted check is booked as a position.
    bool dryRun = true;
    if (const auto refusal = check.error ? std::nullopt : refusalAfterWait(check.account, dryRun, buying))
        return refuseBuy(check.leg, limit, *refusal);
    if (!check.error && overBudget(buying, check.leg.quantity, *check.limit))
        return refuseBuy(check.leg, limit, budgetLoweredText);
    if (check.error) {
        const QString detail = u"Dry run rejected: "_s + *check.error;
        appendBuy(check.leg.symbol, quantity, limit, false, detail);
        return failedBuy(detail);
    }
    QString detail = u"Dry run accepted by tastytrade"_s;
    if (!check.submission.warnings.isEmpty())
        detail += u" · "_s + check.submission.warnings.join(u"; ");
    appendBuy(check.leg.symbol, check.leg.quantity, *check.limit, true, detail);
    return {.kind = BuyOutcome::Kind::dryRunAccepted, .quantity = check.leg.quantity};
}

Task<LiveOrderExecutor::BuyOutcome> LiveOrderExecutor::placeBuy(QString account, OrderLeg leg, double limit,
                                                                Buying buying)
{
    // Its limit grows old while it waits, and its quantity was sized on the budget of now.
    const Duration staleAt = buying.staleAt;
    const double budget = m_values.maxDollarsPerTrade;
    // A sale of the contract in the account could not tell its own fills from the buy's, so the buy waits for it, and
    // begins again when one comes while it reads the holding.
    std::optional<ContractWork> work;
    std::optional<qint64> heldBefore;
    while (!work) {
        while (sells(account, leg.symbol) && m_clock.uptime() < staleAt)
            co_await m_clock.sleep(turnPollInterval);
        if (m_clock.uptime() >= staleAt) {
            const QString cause =
                sells(account, leg.symbol) ? u"a sale of the contract still runs"_s : u"the price is old by now"_s;
            co_return refuseBuy(
                leg, limit,
                qformat("Not sent within {}s at ${:.2f} — {}, not chasing", salesWaitLimit.count(), limit, cause));
        }
        work.emplace(*this, account, leg.symbol, ContractWork::Side::buy);
        heldBefore = co_await readHolding(account, leg.symbol);
        // The machine may also have slept meanwhile.
        if (sells(account, leg.symbol) || work->wanted().cancelled() || m_clock.uptime() >= staleAt)
            work.reset();
    }
    // The waits and reads take time, and what allowed the buy may have changed meanwhile.
    bool dryRun = false;
    if (const auto refusal = refusalAfterWait(account, dryRun, buying))
        co_return refuseBuy(leg, limit, *refusal);
    if (m_values.maxDollarsPerTrade < budget) {
        if (quantityForLimit(limit) < 1)
            co_return refuseBuy(leg, limit, qformat("One contract at ${:.2f} is over the budget", limit));
        leg.quantity = std::min(leg.quantity, quantityForLimit(limit));
    }
    if (dryRun) {
        work.reset();
        co_return co_await checkBuy(account, leg, limit, buying);
    }
    buying.cutter = work->wanted();
    // From here on a real order goes out, and unless the broker refuses it, it may exist there.
    const auto sent = [](BuyOutcome outcome) {
        outcome.sent = true;
        return outcome;
    };
    const Placement order = co_await place(account, leg, limit, false, buying);
    if (order.withheld)
        co_return refuseBuy(leg, limit, *order.error);
    // A check in place of the retry follows a real order that the broker refused: neither left an order there.
    if (order.dryRun)
        co_return reportCheck(order, leg.quantity, limit, buying);
    if (order.mayExist) {
        leaveUnsettled(order, 0);
        co_return sent(reportUnknownBuy(order, *order.error));
    }
    if (order.error) {
        // Refused, or never delivered: the broker holds no order of it.
        appendBuy(leg.symbol, leg.quantity, limit, false, u"Order failed: "_s + *order.error);
        co_return failedBuy(u"Live order failed: "_s + *order.error);
    }

    // What allowed the buy is read again while its order rests, and once it no longer holds, what is left of the order
    // is cancelled, as for a sale of the contract. The wait may outlive the executor, so this holds it weakly.
    const auto stopped = std::make_shared<std::optional<QString>>();
    const auto stillWanted = [self = QPointer<const LiveOrderExecutor>(this), account, buying, stopped] {
        if (!self || buying.cutter.cancelled())
            return false;
        bool dryRun = false;
        *stopped = self->refusalAfterWait(account, dryRun, buying, true);
        return !*stopped;
    };
    const std::chrono::seconds timeout(m_values.entryTimeoutSeconds);
    OrderResult result = co_await waitForFill(m_api, m_clock, order.placed(), timeout, stillWanted);
    if (result.doubt)
        leaveUnsettled(order, result.filled);
    else if (result.filled < order.leg.quantity)
        result = co_await confirmBuyShortfall(order, result, heldBefore, *work);
    if (result.filled > 0)
        co_return sent(bookBuy(order, result));
    if (result.doubt)
        co_return sent(reportUnknownBuy(order, *result.doubt));

    QString detail;
    if (result.cutShort && *stopped)
        detail = qformat("No fill at ${:.2f} — cancelled · {}", *order.limit, **stopped);
    else if (result.cutShort)
        detail = qformat("No fill at ${:.2f} — cancelled for a sale of the contract", *order.limit);
    else if (result.timedOut)
        detail = qformat("No fill within {}s at ${:.2f} — cancelled, not chasing", timeout.count(), *order.limit);
    else
        detail = qformat("No fill at ${:.2f} · order {} · {}", *order.limit, order.placed().id, result.status);
    appendBuy(leg.symbol, order.leg.quantity, *order.limit, false, detail);
    co_return sent(failedBuy(detail));
}

Task<OrderResult> LiveOrderExecutor::confirmBuyShortfall(Placement order, OrderResult result,
                                                         std::optional<qint64> heldBefore, ContractWork& work)
{
    // A fill that raced the cancel, or that the order shows late or never, would be contracts that nothing manages.
    // Where the holding cannot be read, the order's word stands.
    const PlacedOrder placed = order.placed();
    const std::optional<qint64> heldAfter =
        heldBefore ? co_await readHolding(order.account, order.leg.symbol) : std::nullopt;
    if (heldAfter && !work.alone() && !work.besideOthers())
        co_await lookAtEarlier(work, placed.id);
    if (heldAfter && !work.alone()) {
        // Another order of the contract moved the holding too, so it cannot say what this one bought.
        result = co_await waitForLateFills(m_api, m_clock, placed, result, placed.quantity);
        if (result.filled < placed.quantity)
            result.doubt = qformat("order {} reads {} with {} filled{}", placed.id, result.status, result.filled,
                                   work.whyNotAlone());
        co_return result;
    }
    std::optional<qint64> gained;
    if (heldAfter)
        gained = std::clamp(*heldAfter - *heldBefore, qint64(0), placed.quantity);
    // The broker's positions can answer a moment behind its orders, so the holding may add doubt but never spares
    // the order its reading again.
    result = co_await waitForLateFills(m_api, m_clock, placed, result, placed.quantity);
    if (result.filled < gained.value_or(0)) {
        result.doubt = qformat("order {} reads {} with {} filled, but the account holds {}, up from {}", placed.id,
                               result.status, result.filled, *heldAfter, *heldBefore);
    }
    co_return result;
}

LiveOrderExecutor::BuyOutcome LiveOrderExecutor::bookBuy(const Placement& order, const OrderResult& result)
{
    const double price = result.averagePrice.value_or(*order.limit);
    appendBuy(
        order.leg.symbol, result.filled, price, true,
        qformat("Filled {}/{} · order {} · {}", result.filled, order.leg.quantity, order.placed().id, result.status));
    m_notifications.notify(Notifications::Category::autoBuy, titleAbout(u"LIVE BUY"_s, order.leg.symbol),
                           qformat("×{} @ ${:.2f}", result.filled, price));
    if (result.doubt) {
        Placement rest = order;
        rest.leg.quantity -= result.filled;
        reportUnknownBuy(rest, *result.doubt);
    }
    return {.kind = BuyOutcome::Kind::filled,
            .quantity = result.filled,
            .price = price,
            .account = order.account,
            .uncertain = result.doubt.has_value()};
}

LiveOrderExecutor::BuyOutcome LiveOrderExecutor::reportUnknownBuy(const Placement& order, const QString& doubt)
{
    BuyOutcome outcome = failedBuy(u"OUTCOME UNKNOWN — check Tastytrade now: "_s + doubt);
    outcome.uncertain = true;
    appendBuy(order.leg.symbol, order.leg.quantity, *order.limit, false, outcome.message);
    alert(u"LIVE BUY OUTCOME UNKNOWN"_s, order.leg.symbol,
          qformat("Check Tastytrade now: ×{} may have been bought or may still fill, and would not be managed. {}",
                  order.leg.quantity, doubt));
    return outcome;
}

std::optional<QString> LiveOrderExecutor::refusalAfterWait(const QString& account, bool& dryRun, const Buying& buying,
                                                           bool resting) const
{
    if (!m_gate.allowsTrading())
        return TradingGate::viewOnlyText;
    // The account chosen is where the next orders go, and an order that rests in another one stays there.
    if (!resting && m_values.accountNumber != account)
        return u"The Tastytrade account was changed while the buy waited"_s;
    if (!isActive())
        return u"Live execution was switched OFF while the buy waited"_s;
    if (resting && mode() == Mode::dryRun)
        return u"Live execution was switched to DRY RUN while the buy waited"_s;
    // Nor does a check become a real order.
    dryRun = dryRun || mode() == Mode::dryRun;
    // What the caller checked before it called may have changed too.
    return buying.caller ? buying.caller(resting) : std::nullopt;
}

LiveOrderExecutor::BuyOutcome LiveOrderExecutor::refuseBuy(const OrderLeg& leg, double limit, const QString& detail)
{
    appendBuy(leg.symbol, leg.quantity, limit, false, detail);
    return failedBuy(detail);
}

bool LiveOrderExecutor::sells(const QString& account, const QString& symbol) const
{
    return std::ranges::any_of(m_sellChains.value(symbol),
                               [&account](const LiveSale& sale) { return sale.account == account; });
}

void LiveOrderExecutor::leaveUnsettled(const Placement& order, qint64 known)
{
    m_marks.leave({.account = order.account,
                   .symbol = order.leg.symbol,
                   .action = order.leg.action,
                   .quantity = order.leg.quantity,
                   .externalIdentifier = order.identifier,
                   .orderId = order.submission.orderId,
                   .known = known,
                   .at = m_clock.now()});
}

Task<> LiveOrderExecutor::lookAtEarlier(ContractWork& work, qint64 own)
{
    m_marks.dropEndedDays();
    const QList<UnsettledOrder> earlierOrders = work.earlier();
    QList<UnsettledOrder> open;
    for (const UnsettledOrder& earlier : earlierOrders) {
        // As last seen: a read by another order may have found its order id meanwhile.
        const Look look = co_await lookAgain(m_marks.find(earlier.externalIdentifier).value_or(earlier));
        if (!look.clear)
            open.append(look.order);
        // One that can fill no more moves no holding from now on. The marks may have changed during the read.
        if (look.final)
            m_marks.forget(earlier.externalIdentifier);
        else
            m_marks.update(look.order);
    }
    m_marks.save();
    work.keepEarlier(std::move(open));
    if (work.lost())
        co_await lookAtLost(work, own);
}

Task<> LiveOrderExecutor::lookAtLost(ContractWork& work, qint64 own)
{
    const auto [account, symbol] = work.holding();
    ContractWork::Lost lost = *work.lost();
    QList<ListedOrder> listed;
    try {
        listed = co_await m_api.getLiveOrders(account);
    } catch (const Error& error) {
        lost.seen = u"none could be read: "_s + error.message();
        work.keepLost(lost);
        co_return;
    }
    // Fills of an order of the work's own side show in the holding as more than the work's own, but those of the
    // other side would hide the work's unseen ones: one of them that has ended since the work began may have filled
    // while it ran.
    const OrderLeg::Action ownAction =
        work.side() == ContractWork::Side::buy ? OrderLeg::Action::buyToOpen : OrderLeg::Action::sellToClose;
    QList<qint64> ended;
    QStringList doubts;
    bool noneCanFill = true;
    for (const ListedOrder& order : listed) {
        // The desk sends orders of one leg only, so no other can be among those whose marks were lost.
        if (!order.leg || order.leg->symbol != symbol || order.id == own)
            continue;
        const OrderState& state = order.state;
        // "Filled" can come before the fills.
        const qint64 filled =
            state.status == u"Filled" ? std::max(state.filledQuantity, order.leg->quantity) : state.filledQuantity;
        if (!state.isFinal()) {
            noneCanFill = false;
            doubts.append(qformat("order {} still reads {} with {} filled", order.id, state.status, filled));
            continue;
        }
        ended.append(order.id);
        if (order.leg->action != ownAction && filled > 0 && !m_marks.endedBefore(account, order.id, work.since())) {
            doubts.append(qformat("order {} reads {} with {} filled, which may have come while this one was working",
                                  order.id, state.status, filled));
        }
    }
    // Nor does an order whose placement went unconfirmed show at once.
    if (m_clock.now() < m_marks.lostAt().addSecs(unlistedPlacementWait.count())) {
        noneCanFill = false;
        doubts.append(u"and one whose placement went unconfirmed may not be listed yet"_s);
    }
    m_marks.noteLook(account, symbol, ended, noneCanFill);
    if (doubts.isEmpty()) {
        work.keepLost(std::nullopt);
    } else {
        lost.seen = doubts.join(u"; ");
        work.keepLost(lost);
    }
}

Task<LiveOrderExecutor::Look> LiveOrderExecutor::lookAgain(UnsettledOrder order)
{
    OrderState state;
    try {
        if (order.orderId) {
            state = co_await m_api.getOrderState(order.account, *order.orderId);
        } else {
            const QList<ListedOrder> listed = co_await m_api.getLiveOrders(order.account);
            const auto found =
                std::ranges::find(listed, std::optional(order.externalIdentifier), &ListedOrder::externalIdentifier);
            const bool unidentified = std::ranges::any_of(listed, [&order](const ListedOrder& other) {
                return !other.externalIdentifier && other.leg && other.leg->symbol == order.symbol
                       && other.leg->action == order.action;
            });
            if (found != listed.end()) {
                order.orderId = found->id;
                state = found->state;
            } else if (unidentified) {
                order.seen =
                    u"cannot be told from an order of the contract that the broker lists without an identifier"_s;
                co_return {.order = order};
            } else if (m_clock.now() < order.at.addSecs(unlistedPlacementWait.count())) {
                order.seen = u"is not among the account's orders yet"_s;
                co_return {.order = order};
            } else {
                co_return {.order = order, .final = true, .clear = true};
            }
        }
    } catch (const Error& error) {
        order.seen = (order.orderId ? u"could not be read: "_s : u"could not be looked up: "_s) + error.message();
        co_return {.order = order};
    }
    // "Filled" can come before the fills, and the quantity is then certain.
    const qint64 filled =
        state.status == u"Filled" ? std::max(state.filledQuantity, order.quantity) : state.filledQuantity;
    if (!state.isFinal()) {
        order.seen = qformat("still reads {} with {} filled", state.status, filled);
        co_return {.order = order};
    }
    order.seen = qformat("reads {} with {} filled, of which {} were known", state.status, filled, order.known);
    co_return {.order = order, .final = true, .clear = filled <= order.known};
}

void LiveOrderExecutor::sell(const QString& account, const QString& symbol, qint64 quantity, std::optional<double> bid,
                             double reference, const QString& reason)
{
    QList<LiveSale>& queue = m_sellChains[symbol];
    queue.append({account, symbol, quantity, bid, reference, reason});
    if (queue.size() == 1)
        spawn(runSales(symbol));
}

Task<> LiveOrderExecutor::runSales(QString symbol)
{
    while (!m_sellChains[symbol].isEmpty()) {
        co_await runSell(m_sellChains[symbol].first());
        m_sellChains[symbol].removeFirst();
    }
    m_sellChains.remove(symbol);
}

Task<> LiveOrderExecutor::runSell(LiveSale sale)
{
    if (!m_gate.allowsTrading()) {
        refuseViewOnly(sale);
        co_return;
    }
    // An order of the contract given up on from now was under way beside the sale.
    const QDateTime begun = m_clock.now();
    // The holding cannot tell the sale's fills from a buy's. Sales of a contract never overlap and buys wait for
    // them, so only a buy that was under way when this began could run beside it: it ends first.
    co_await endBuysBeside(sale.account, sale.symbol);
    // That takes time, and the lease may lapse meanwhile.
    if (!m_gate.allowsTrading()) {
        refuseViewOnly(sale);
        co_return;
    }

    // A buy that is not over by now counts as beside the sale.
    ContractWork work(*this, sale.account, sale.symbol, ContractWork::Side::sale, begun);
    qint64 held = 0;
    try {
        held = co_await m_api.getLongQuantity(sale.account, sale.symbol);
    } catch (const Error& error) {
        failSale(sale, error.message());
        co_return;
    }
    if (std::min(held, sale.quantity) < 1)
        appendUnsold(sale, qformat("Account holds 0 — nothing to sell ({})", sale.reason));
    else if (!m_gate.allowsTrading()) // The read takes time too.
        refuseViewOnly(sale);
    else
        co_await sellHeld(sale, held, work);
}

Task<> LiveOrderExecutor::endBuysBeside(QString account, QString symbol)
{
    const QList<std::shared_ptr<RunningBuy>> buys = m_activity->value({account, symbol}).buys;
    for (const auto& buy : buys)
        buy->cutter.cancel();
    const auto over = [](const std::shared_ptr<RunningBuy>& buy) { return buy->over; };
    const Duration deadline = m_clock.uptime() + buysEndWait;
    while (!std::ranges::all_of(buys, over) && m_clock.uptime() < deadline)
        co_await m_clock.sleep(turnPollInterval);
}

void LiveOrderExecutor::refuseViewOnly(const LiveSale& sale)
{
    appendUnsold(sale, qformat("{} ({})", TradingGate::viewOnlyText, sale.reason));
    alert(u"LIVE SELL NOT SENT"_s, sale.symbol,
          qformat("This device is view only — close {} × {} in Tastytrade.", sale.quantity,
                  OCCParser::shortSymbol(sale.symbol)));
}

void LiveOrderExecutor::refuseRestViewOnly(const LiveSale& sale, qint64 sold, qint64 rest, std::optional<double> price,
                                           const QString& progress)
{
    append({.side = u"SELL"_s,
            .symbol = sale.symbol,
            .quantity = sold,
            .price = price,
            .detail = qformat("{} · market not sent: {} · {}", progress, TradingGate::viewOnlyText, sale.reason)});
    alert(
        u"LIVE SELL INCOMPLETE"_s, sale.symbol,
        qformat("This device is view only — close {} × {} in Tastytrade.", rest, OCCParser::shortSymbol(sale.symbol)));
}

Task<> LiveOrderExecutor::sellHeld(LiveSale sale, qint64 held, ContractWork& work)
{
    const qint64 offered = std::min(held, sale.quantity);
    OrderLeg leg{.symbol = sale.symbol, .quantity = offered, .action = OrderLeg::Action::sellToClose};
    const Placement limitOrder =
        co_await place(sale.account, leg, PriceSteps::saleLimit(sale.bid, sale.reference), false, {});
    // Only the gate withholds a sale.
    if (limitOrder.withheld) {
        refuseViewOnly(sale);
        co_return;
    }
    auto atLimit = co_await awaitSale(sale, limitOrder, std::chrono::seconds(m_values.exitTimeoutSeconds), 0);
    if (atLimit && atLimit->filled < offered)
        atLimit = co_await confirmShortfall(sale, limitOrder.placed(), *atLimit, held, 0, work);
    if (!atLimit)
        co_return;

    qint64 sold = atLimit->filled;
    QString progress = qformat("Limit ${:.2f} filled {}/{}", *limitOrder.limit, sold, offered);
    if (sold < offered) {
        if (!atLimit->timedOut)
            progress += qformat(" ({})", atLimit->status);
        leg.quantity = offered - sold;
        // The wait at the limit is long, and the lease may lapse meanwhile.
        if (!m_gate.allowsTrading()) {
            refuseRestViewOnly(sale, sold, leg.quantity, atLimit->averagePrice, progress);
            co_return;
        }
        const Placement marketOrder = co_await place(sale.account, leg, std::nullopt, false, {});
        if (marketOrder.withheld) {
            refuseRestViewOnly(sale, sold, leg.quantity, atLimit->averagePrice, progress);
            co_return;
        }
        auto atMarket = co_await awaitSale(sale, marketOrder, marketOrderTimeout, sold);
        if (atMarket && atMarket->filled < leg.quantity)
            atMarket = co_await confirmShortfall(sale, marketOrder.placed(), *atMarket, held - sold, sold, work);
        if (!atMarket)
            co_return;
        sold += std::min(atMarket->filled, leg.quantity);
        progress += qformat(" · market {}/{} ({})", atMarket->filled, leg.quantity, atMarket->status);
    }
    finishSale(sale, sold, offered, atLimit->averagePrice, progress);
}

Task<std::optional<OrderResult>> LiveOrderExecutor::confirmShortfall(LiveSale sale, PlacedOrder order,
                                                                     OrderResult result, qint64 heldBefore,
                                                                     qint64 soldBefore, ContractWork& work)
{
    if (!work.alone() && !work.besideOthers())
        co_await lookAtEarlier(work, order.id);
    if (!work.alone()) {
        // Another order of the contract that may still fill ran beside the sale, and what it moves would hide what
        // the sale sold unseen.
        result = co_await waitForLateFills(m_api, m_clock, order, result, order.quantity);
        if (result.filled >= order.quantity)
            co_return result;
        reportUnknownSale(
            sale, soldBefore + result.filled,
            qformat("order {} reads {} with {} filled{}", order.id, result.status, result.filled, work.whyNotAlone()));
        co_return std::nullopt;
    }
    // A second opinion that cannot be had must not hold up a stop: the order's own word then stands.
    std::optional<qint64> gone;
    if (const auto held = co_await readHolding(sale.account, sale.symbol))
        gone = std::min(heldBefore - *held, order.quantity);
    // Nor does a holding that lags behind the order spare it its reading again.
    result = co_await waitForLateFills(m_api, m_clock, order, result, order.quantity);
    if (result.filled >= gone.value_or(0))
        co_return result;
    reportUnknownSale(sale, soldBefore + result.filled,
                      qformat("order {} reads {} with {} filled, but {} left the account", order.id, result.status,
                              result.filled, *gone));
    co_return std::nullopt;
}

Task<std::optional<OrderResult>> LiveOrderExecutor::awaitSale(LiveSale sale, Placement order, Duration timeout,
                                                              qint64 soldBefore)
{
    if (order.mayExist) {
        leaveUnsettled(order, 0);
        reportUnknownSale(sale, soldBefore, *order.error);
    } else if (order.error) {
        failSale(sale, *order.error);
    } else {
        const OrderResult result = co_await waitForFill(m_api, m_clock, order.placed(), timeout);
        if (!result.doubt)
            co_return result;
        leaveUnsettled(order, result.filled);
        reportUnknownSale(sale, soldBefore + result.filled, *result.doubt);
    }
    co_return std::nullopt;
}

Task<std::optional<qint64>> LiveOrderExecutor::readHolding(QString account, QString symbol)
{
    try {
        co_return co_await m_api.getLongQuantity(account, symbol);
    } catch (const Error&) {
        co_return std::nullopt;
    }
}

void LiveOrderExecutor::finishSale(const LiveSale& sale, qint64 sold, qint64 offered, std::optional<double> price,
                                   const QString& progress)
{
    append({.side = u"SELL"_s,
            .symbol = sale.symbol,
            .quantity = sold,
            .price = price,
            .ok = sold == offered,
            .detail = qformat("{} · {}", progress, sale.reason)});
    m_notifications.notify(
        Notifications::Category::autoSell,
        titleAbout(sold == offered ? u"LIVE SELL"_s : u"LIVE SELL INCOMPLETE"_s, sale.symbol),
        qformat("Sold {}/{} · {}", sold, offered, firstCharacters(sale.reason, notifiedReasonCharacters)));
}

void LiveOrderExecutor::failSale(const LiveSale& sale, const QString& error)
{
    appendUnsold(sale, qformat("SELL FAILED — check Tastytrade now: {} · {}", error, sale.reason));
    alert(u"LIVE SELL FAILED"_s, sale.symbol, u"Close it manually in Tastytrade. "_s + error);
}

void LiveOrderExecutor::reportUnknownSale(const LiveSale& sale, qint64 sold, const QString& doubt)
{
    const QString known = qformat("{}/{} known sold · {}", sold, sale.quantity, doubt);
    appendUnsold(sale, qformat("OUTCOME UNKNOWN — check Tastytrade now: {} · {}", known, sale.reason));
    alert(u"LIVE SELL OUTCOME UNKNOWN"_s, sale.symbol,
          u"Check Tastytrade now, before selling by hand: the order may have filled or may still fill. "_s + known);
}

void LiveOrderExecutor::appendBuy(const QString& symbol, qint64 quantity, double price, bool ok, const QString& detail)
{
    append({.side = u"BUY"_s, .symbol = symbol, .quantity = quantity, .price = price, .ok = ok, .detail = detail});
}

void LiveOrderExecutor::appendUnsold(const LiveSale& sale, const QString& detail)
{
    append({.side = u"SELL"_s, .symbol = sale.symbol, .quantity = sale.quantity, .ok = false, .detail = detail});
}

void LiveOrderExecutor::alert(const QString& title, const QString& symbol, const QString& body)
{
    m_notifications.notify(Notifications::Category::breaker, titleAbout(title, symbol), body);
}

void LiveOrderExecutor::append(LogEntry entry)
{
    entry.id = QUuid::createUuid();
    entry.at = m_clock.now();
    entry.mode = toText(mode());
    if (!entry.ok) {
        m_lastError = m_alarm = qformat("{} {}: {}", entry.side, OCCParser::shortSymbol(entry.symbol), entry.detail);
        m_accountsErrorShown = false;
    }
    m_log.prepend(std::move(entry));
    m_log.resize(std::min(m_log.size(), maxLogEntries));
    saveLog();
}

void LiveOrderExecutor::save()
{
    std::ignore = m_storage.save(fileName, m_values);
    Q_EMIT changed();
}

void LiveOrderExecutor::saveLog()
{
    std::ignore = m_storage.save(logFileName, m_log);
    Q_EMIT changed();
}

} // namespace corvantine
