#pragma once

#include "broker/BrokerRecords.h"
#include "core/Clock.h"
#include "core/ReferenceDate.h"
#include "core/Storage.h"
#include "core/Timer.h"
#include "trading/UnsettledMarks.h"

#include <QHash>

#include <functional>
#include <memory>

namespace corvantine {

class Notifications;
class TastytradeAPI;
class TradingGate;
struct OrderResult;
struct PlacedOrder;

/// The only place from which orders go to the broker: buys as the mode says, and the sales of what was bought live.
/// An order is sent at most once and its outcome is never guessed: when the broker does not say how an order ended,
/// the trader is alerted and nothing more is sent for it. Its files stay on this device.
class LiveOrderExecutor : public QObject
{
    Q_OBJECT

public:
    static inline const QString fileName = u"live-execution.json"_s;
    static inline const QString logFileName = u"live-execution-log.json"_s;
    static inline const QString unsettledFileName = UnsettledMarks::unsettledFileName;
    static constexpr qsizetype maxLogEntries = 300;

    /// Where buys go. Sales are real in every mode.
    enum class Mode { off, dryRun, live };
    friend constexpr auto enumTexts(Mode) { return std::array{u"OFF", u"DRY RUN", u"LIVE"}; }

    struct Values {
        /// LIVE never survives a relaunch.
        Mode mode = Mode::off;
        /// The premium budget of one buy.
        double maxDollarsPerTrade = 100;
        /// How long a buy waits before the rest is cancelled.
        int entryTimeoutSeconds = 60;
        /// How long a sale waits at its limit before the rest goes to market.
        int exitTimeoutSeconds = 20;
        std::optional<QString> accountNumber;

        bool operator==(const Values&) const = default;
    };

    struct LogEntry {
        QUuid id;
        ReferenceDate at;
        /// The text of the mode when the entry was written.
        QString mode;
        /// "BUY" or "SELL", or "ALERT" for an alarm of the executor's own, which has no contract.
        QString side;
        QString symbol;
        qint64 quantity = 0;
        std::optional<double> price;
        /// An accepted dry run, a fill or a complete sale.
        bool ok = false;
        QString detail;

        /// An order, not an alarm.
        bool isOrder() const { return !symbol.isEmpty(); }
        bool operator==(const LogEntry&) const = default;
    };

    using UnsettledOrder = corvantine::UnsettledOrder;

    struct BuyOutcome {
        enum class Kind { filled, dryRunAccepted, failed };

        Kind kind = Kind::failed;
        /// Contracts now held, or accepted by the dry run. It can be fewer than were asked for.
        qint64 quantity = 0;
        /// Of a fill: the price a share, and the account that holds it.
        double price = 0;
        QString account;
        /// Of a failure: one line for the trader.
        QString message;
        /// The broker may hold more than this outcome says. The trader has been alerted; do not buy again.
        bool uncertain = false;
        /// A real order of the buy left this machine, and the broker did not refuse it. Otherwise the broker holds
        /// nothing of it.
        bool sent = false;
    };

    /// Why the caller of a buy no longer wants it, if it does not: what the caller checked before it called, read again
    /// by the buy after each of its waits. `resting` says that the buy's order is with the broker, waiting for a fill.
    using StillWanted = std::function<std::optional<QString>(bool resting)>;

    LiveOrderExecutor(TastytradeAPI& api, Storage& storage, Clock& clock, const TradingGate& gate,
                      Notifications& notifications);

    const Values& values() const { return m_values; }
    Mode mode() const { return m_values.mode; }
    bool isActive() const { return mode() != Mode::off; }

    /// Sets one value and saves: `executor.set(&Values::mode, Mode::live)`.
    template <typename T>
    void set(T Values::*field, std::type_identity_t<T> value)
    {
        m_values.*field = std::move(value);
        save();
    }

    /// Empty until refreshAccounts() has run.
    const QStringList& availableAccounts() const { return m_availableAccounts; }
    /// Newest first.
    const QList<LogEntry>& log() const { return m_log; }
    /// The latest alarm, which stands until the log is cleared, or the error of loading the accounts while that lasts.
    /// The alarm of a lost record ends with that day's doubt too.
    std::optional<QString> lastError() const;
    /// Why the record of today's unsettled orders could not be read, as lastError() put it: it stands while that doubt
    /// lasts, also after a relaunch, until the log is cleared.
    std::optional<QString> lostRecordAlarm() const;

    /// Lists the login's accounts and selects the first if the selected one is not among them. Its error is shown over
    /// an alarm only until the accounts load. Never throws.
    Task<> refreshAccounts();
    /// Clears lastError() and the alarm of a lost record too: the trader has seen them.
    void clearLog();

    /// The contracts that the budget buys at a limit.
    qint64 quantityForLimit(double limit) const;
    /// One buy-to-open limit order, waited for and cancelled at the time-out, or as soon as `stillWanted` gives a
    /// reason while it rests. Where that reason comes before the order goes out, the buy fails with it. Never throws.
    Task<BuyOutcome> buy(QString symbol, qint64 quantity, double limit, StillWanted stillWanted = {});
    /// Queues a real sale behind the earlier ones of the same contract and returns at once: at the bid first, then
    /// at market. `reference` is the paper price. The outcome shows in the log, lastError() and a notification.
    void sell(const QString& account, const QString& symbol, qint64 quantity, std::optional<double> bid,
              double reference, const QString& reason);

Q_SIGNALS:
    void changed();

private:
    struct Placement;
    class ContractWork;
    /// What a buy reads again after each wait, beside what it checked itself at its start.
    struct Buying {
        StillWanted caller;
        /// Cancelled once a sale of the contract wants what is left of the buy's order cancelled.
        CancelToken cutter;
        /// Its limit was priced before it began, and is old by then.
        Duration staleAt = Duration::max();
        /// The budget per trade when it began, by which its quantity was sized.
        double budget = 0;
    };
    struct LiveSale {
        QString account;
        QString symbol;
        qint64 quantity = 0;
        std::optional<double> bid;
        double reference = 0;
        QString reason;
    };

    /// Sends an order, and once more on a coarser price step if the broker refuses it for that, or after a 401, if what
    /// allowed it still holds: the gate, and for a buy what `buying` reads again. That is read again too before the
    /// order goes out after the client renewed the token. Never throws.
    Task<Placement> place(QString account, OrderLeg leg, std::optional<double> limit, bool dryRun, Buying buying);
    /// Why a buy may not go on after a wait, if it may not: the gate and, for a buy, refusalAfterWait() and that no
    /// sale has cut it short. A buy that goes on as a dry run sets `dryRun`.
    std::optional<QString> refusalToResend(const QString& account, const OrderLeg& leg, bool& dryRun,
                                           const Buying& buying) const;

    /// The budget was lowered since the buy began, and buys fewer contracts at the limit now.
    bool overBudget(const Buying& buying, qint64 quantity, double limit) const;
    Task<BuyOutcome> checkBuy(QString account, OrderLeg leg, double limit, Buying buying);
    /// `quantity` and `limit` are those of the check that was asked for. What allowed it is read again first.
    BuyOutcome reportCheck(const Placement& check, qint64 quantity, double limit, const Buying& buying);
    Task<BuyOutcome> placeBuy(QString account, OrderLeg leg, double limit, Buying buying);
    /// Reads again, after a wait, what a buy in `account` checked at its start, and what its caller checked: why it
    /// may not go on, if it may not. Otherwise it goes on as a dry run where its start or the mode now says so. While
    /// its order rests, DRY RUN stops it too, and another account chosen does not.
    std::optional<QString> refusalAfterWait(const QString& account, bool& dryRun, const Buying& buying,
                                            bool resting = false) const;
    BuyOutcome refuseBuy(const OrderLeg& leg, double limit, const QString& detail);
    /// Checks a buy that ended short against what the account gained since it held `heldBefore`. Where it gained
    /// more than the fills say, or another order of the contract in the account ran beside it, the result carries the
    /// doubt.
    Task<OrderResult> confirmBuyShortfall(Placement order, OrderResult result, std::optional<qint64> heldBefore,
                                          ContractWork& work);
    BuyOutcome bookBuy(const Placement& order, const OrderResult& result);
    BuyOutcome reportUnknownBuy(const Placement& order, const QString& doubt);

    /// Whether a sale of the contract in the account is under way or queued.
    bool sells(const QString& account, const QString& symbol) const;
    /// The order may fill after it was given up on, with `known` of its contracts booked or reported as sold.
    void leaveUnsettled(const Placement& order, qint64 known);
    /// Reads again, once the order `own` of `work` has ended, the earlier orders that keep the holding from speaking
    /// for it. Each that has ended with no fills but those known when it was left cannot have moved the holding since,
    /// and `work` no longer counts it; each that can fill no more is forgotten. Never throws.
    Task<> lookAtEarlier(ContractWork& work, qint64 own);
    /// Where the day's marks could not be read: whether the account's orders of the day show that none of the
    /// contract's but `own` can still fill, nor has filled unseen while `work` ran. Never throws.
    Task<> lookAtLost(ContractWork& work, qint64 own);
    struct Look {
        /// With what the broker now says of it.
        UnsettledOrder order;
        /// It can fill no more.
        bool final = false;
        /// It has ended with no fills but those known, or was never placed.
        bool clear = false;
    };
    Task<Look> lookAgain(UnsettledOrder order);

    Task<> runSales(QString symbol);
    Task<> runSell(LiveSale sale);
    /// Has the buys of the contract in the account cancel what is left of their orders, and waits for their ends, for
    /// `buysEndWait` at most.
    Task<> endBuysBeside(QString account, QString symbol);
    void refuseViewOnly(const LiveSale& sale);
    /// The gate closed while the sale's limit order waited: what is left of it goes nowhere.
    void refuseRestViewOnly(const LiveSale& sale, qint64 sold, qint64 rest, std::optional<double> price,
                            const QString& progress);
    Task<> sellHeld(LiveSale sale, qint64 held, ContractWork& work);
    /// Checks an order that ended short against how far the holding has fallen from `heldBefore`, so that no contract
    /// is sold twice or sold unseen. Nothing when the two cannot be squared, or another order of the contract that may
    /// still fill ran beside the sale, which has then been reported with the `soldBefore` of earlier orders of the
    /// sale.
    Task<std::optional<OrderResult>> confirmShortfall(LiveSale sale, PlacedOrder order, OrderResult result,
                                                      qint64 heldBefore, qint64 soldBefore, ContractWork& work);
    /// Nothing when the order failed or its end is unknown, which has then been reported.
    Task<std::optional<OrderResult>> awaitSale(LiveSale sale, Placement order, Duration timeout, qint64 soldBefore);
    /// Contracts of `symbol` held long in `account`; nothing when that cannot be read.
    Task<std::optional<qint64>> readHolding(QString account, QString symbol);
    void finishSale(const LiveSale& sale, qint64 sold, qint64 offered, std::optional<double> price,
                    const QString& progress);
    void failSale(const LiveSale& sale, const QString& error);
    void reportUnknownSale(const LiveSale& sale, qint64 sold, const QString& doubt);

    void appendBuy(const QString& symbol, qint64 quantity, double price, bool ok, const QString& detail);
    void appendUnsold(const LiveSale& sale, const QString& detail);
    /// Raises a critical notification: the trader has to look at the broker.
    void alert(const QString& title, const QString& symbol, const QString& body);
    /// Stamps and logs an entry. One that is not ok becomes lastError().
    void append(LogEntry entry);
    void save();
    void saveLog();

    TastytradeAPI& m_api;
    Storage& m_storage;
    Clock& m_clock;
    const TradingGate& m_gate;
    Notifications& m_notifications;
    Values m_values;
    QStringList m_availableAccounts;
    QList<LogEntry> m_log;
    std::optional<QString> m_lastError;
    /// The latest alarm, which lastError() shows again once the accounts' own error goes.
    std::optional<QString> m_alarm;
    /// lastError() is the error of loading the accounts.
    bool m_accountsErrorShown = false;
    /// By contract; the first of each queue is the one running.
    QHash<QString, QList<LiveSale>> m_sellChains;
    /// What a sale of its contract needs to know of a buy under way.
    struct RunningBuy {
        CancelSource cutter;
        /// Cancelled when a sale wants what is left of the buy's order cancelled now.
        CancelToken wanted = cutter.token();
        bool over = false;
    };
    struct ContractActivity {
        int working = 0;
        /// Orders of the contract begun since none was working.
        quint64 begun = 0;
        QList<std::shared_ptr<RunningBuy>> buys;
    };
    /// An account and a contract symbol.
    using Holding = std::pair<QString, QString>;
    /// By holding: the buys and sales under way, whose holding checks could mistake each other's fills for their own.
    /// Shared only so that an order's work can tell, as its coroutine unwinds, that the executor is gone.
    std::shared_ptr<QHash<Holding, ContractActivity>> m_activity = std::make_shared<QHash<Holding, ContractActivity>>();
    UnsettledMarks m_marks;
    /// The alarm of a lost record that this launch raised or showed again, and what looks for the end of its doubt.
    std::optional<QString> m_lostRecordAlarm;
    Timer m_lostRecordWatch;
};
BOOST_DESCRIBE_STRUCT(LiveOrderExecutor::Values, (),
                      (mode, maxDollarsPerTrade, entryTimeoutSeconds, exitTimeoutSeconds, accountNumber))
BOOST_DESCRIBE_STRUCT(LiveOrderExecutor::LogEntry, (), (id, at, mode, side, symbol, quantity, price, ok, detail))

} // namespace corvantine
