#pragma once

#include "discord/ContractDedupe.h"
#include "discord/DetectedSignal.h"
#include "discord/MonitorPrefs.h"
#include "discord/MonitorServices.h"
#include "trading/PaperBuy.h"
#include "trading/ParsedExit.h"

namespace corvantine {

/// Turns an alert into a position: contract, size, risk gate, then the paper book or the live executor.
/// One alert makes at most one order, and whatever may have changed during a wait is asked again before it is sent.
class AlertBuyer : public QObject
{
    Q_OBJECT

public:
    struct Result {
        bool bought = false;
        QString detail;
        std::optional<QString> contractSymbol;
        /// Of the position that was opened or added to.
        std::optional<QUuid> positionId;
    };

    /// An exit that came in while an order was out, and found trading paused when the order filled, or the book
    /// without a price of the contract yet.
    struct HeldExit {
        ParsedExit exit;
        QString messageId;
        /// When the position that it waited for was filled.
        QDateTime filledAt;
        /// That position: no other is its business.
        QUuid positionId;
        /// Trading went on at the fill: it waits only for the book's first look at the contract since.
        std::optional<bool> forPrice;

        bool operator==(const HeldExit&) const = default;
    };

    /// Private to this device, as the catch-up's place in each channel is: the exits were read here. The position's
    /// record carries them too, to the device that trades it.
    static inline const QString heldExitsFileName = u"discord-held-exits.json"_s;

    /// Reads the exits that were held when the desk last quit.
    AlertBuyer(const MonitorServices& services, const MonitorPrefs& prefs);

    bool isBuying(const QUuid& alertId) const { return m_buys.contains(alertId); }
    /// Never throws. Not for an alert that isBuying().
    Task<Result> buy(DetectedSignal alert, bool manual);
    /// Adds to the paper position of a bought alert what its tier earns over that of `earlierConfidence`.
    Task<Result> topUp(DetectedSignal alert, int earlierConfidence);
    /// An exit that overtakes a buy stops it or, once the order is out, has what is left of it cancelled, and is
    /// applied to what filled, and to nothing else. A caught-up exit gives the time it was posted, and leaves alone
    /// the alerts posted after it, however early they were read.
    void noteExit(const ParsedExit& exit, const QString& messageId, const std::optional<QDateTime>& postedAt = {});
    /// Drops the held exits whose position is no longer open, and applies those that may be: once trading is allowed
    /// and the book has a live price of the contract, for without one it would sell at the entry price. Those are this
    /// device's own and those that the book's records carry, held here or on another device. One that trading resumes
    /// for only after the day of its fill is ended unapplied, and said. The book's changes call it too.
    void applyHeldExits();
    const QList<HeldExit>& heldExits() const { return m_heldExits; }
    /// Why the held exits of the last run are not known, with where their file went; empty when they were read.
    const std::optional<QString>& heldExitsUnread() const { return m_heldExitsUnread; }

    ContractDedupe& dedupe() { return m_dedupe; }

Q_SIGNALS:
    /// The risk gate has let an alert pass or refused it.
    void decided(const corvantine::DetectedSignal& alert, bool allowed, const QString& reason);
    /// Held exits were ended without being applied, and why.
    void heldExitsEnded(const QString& reason);

private:
    struct Buy {
        DetectedSignal alert;
        bool manual = false;
        QStringList claims;
        /// While the order is with the broker: what it would add to the book.
        std::optional<PaperPosition> ordered;
        QList<std::pair<ParsedExit, QString>> exits;
        /// The risk gate, run again during the order, has refused it and said so.
        bool refusedAgain = false;
    };

    Task<Result> open(DetectedSignal alert);
    Task<Result> addTo(DetectedSignal alert, int earlierConfidence);
    Task<Result> order(QUuid alertId, PaperBuy buy);
    Task<OptionContract> resolve(DetectedSignal alert);
    Task<OptionContract> quote(QString symbol);
    /// Awaits a buy's work, and then settles what it leaves behind.
    Task<Result> conclude(QUuid alertId, Task<Result> work);

    void claim(const DetectedSignal& alert);
    /// Why the buy of an alert is no longer wanted, if it is not: the trading gate, auto-buy, an exit of the alerter.
    std::optional<QString> unwanted(const QUuid& alertId, bool resting) const;
    /// What the executor reads again after each wait of the order: unwanted(), and the risk gate run again.
    std::optional<QString> stillWanted(const QUuid& alertId, const PaperBuy& buy, bool resting);
    /// Nothing when the entry passes. The book counts the orders of the other buys that are out.
    std::optional<QString> gateRefusal(const DetectedSignal& alert, const OptionContract& contract, qint64 quantity,
                                       double price) const;
    /// These throw Error to refuse.
    void checkStillWanted(const QUuid& alertId) const;
    void passGate(const DetectedSignal& alert, const OptionContract& contract, qint64 quantity, double price);
    qint64 withinCash(qint64 quantity, double price) const;

    qint64 paperSize(int confidence, double price) const;
    Result record(const PaperBuy& buy, const QString& how);

    void loadHeldExits();
    bool mayApply(const HeldExit& held) const;
    void saveHeldExits();

    const MonitorServices& m_services;
    const MonitorPrefs& m_prefs;

    ContractDedupe m_dedupe;
    /// By alert.
    QHash<QUuid, Buy> m_buys;
    QList<HeldExit> m_heldExits;
    std::optional<QString> m_heldExitsUnread;
};

BOOST_DESCRIBE_STRUCT(AlertBuyer::HeldExit, (), (exit, messageId, filledAt, positionId, forPrice))

} // namespace corvantine
