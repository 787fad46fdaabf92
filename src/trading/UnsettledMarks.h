#pragma once

#include "broker/BrokerRecords.h"
#include "core/Clock.h"
#include "core/ReferenceDate.h"
#include "core/Storage.h"

namespace corvantine {

/// An order that was given up on without a final status. A day order can fill until its day ends, so until it is
/// seen to have ended, the holding of its contract in its account cannot speak for any other order.
struct UnsettledOrder {
    QString account;
    QString symbol;
    OrderLeg::Action action = OrderLeg::Action::buyToOpen;
    qint64 quantity = 0;
    /// What its placement carried, by which it is found among the account's orders.
    QString externalIdentifier;
    /// Absent while it is not known whether its placement reached the broker.
    std::optional<qint64> orderId;
    /// Its contracts that were booked, or reported as sold, when it was given up on.
    qint64 known = 0;
    /// When it was given up on. The mark lasts until its order is seen to have ended, or that New York day ends.
    ReferenceDate at;
    /// What the latest look at it found, for the alarm.
    std::optional<QString> seen;

    bool operator==(const UnsettledOrder&) const = default;
};

/// The marks of the orders given up on without a final status, kept in their file until their New York day ends, so
/// that they outlast a relaunch.
///
/// When that file cannot be read, what it held is unknown: until that day ends, any order of any contract may have been
/// among them. That doubt is kept in a file of its own, so that a second relaunch does not forget it, and it lifts for
/// a holding once the account's orders of the day are seen to hold none of the contract that can still fill.
class UnsettledMarks
{
public:
    static inline const QString unsettledFileName = u"live-execution-unsettled.json"_s;
    static inline const QString lostFileName = u"live-execution-unsettled-lost.json"_s;

    /// From a look at the account's orders on. An account and a contract symbol.
    struct Cleared {
        QString account;
        QString symbol;
        ReferenceDate at;

        bool operator==(const Cleared&) const = default;
    };
    /// Its fills came before `at`.
    struct Ended {
        QString account;
        qint64 orderId = 0;
        ReferenceDate at;

        bool operator==(const Ended&) const = default;
    };
    /// Marks that could not be read.
    struct Lost {
        /// The doubt lasts until this New York day ends.
        ReferenceDate at;
        /// Why they could not be read, and where their file went, for the alarms.
        QString why;
        /// Holdings that no lost order can move from then on.
        QList<Cleared> cleared;
        /// Orders of the day seen ended since.
        QList<Ended> ended;
        /// When the trader cleared the order log that held its alarm. The doubt stays; the alarm has been seen.
        std::optional<ReferenceDate> alarmCleared;

        bool operator==(const Lost&) const = default;
    };

    UnsettledMarks(Storage& storage, Clock& clock);
    Q_DISABLE_COPY_MOVE(UnsettledMarks)

    /// What the trader is to be told once: why the marks could not be read at this launch. Absent when they could, or
    /// when their loss was found at an earlier launch.
    const std::optional<QString>& lostAtLaunch() const { return m_lostAtLaunch; }

    /// The marks of the contract in the account that were left today.
    QList<UnsettledOrder> today(const QString& account, const QString& symbol) const;
    /// By what its placement carried.
    std::optional<UnsettledOrder> find(const QString& externalIdentifier) const;
    void leave(UnsettledOrder order);
    /// Takes what a look found, if the mark is still there.
    void update(const UnsettledOrder& order);
    void forget(const QString& externalIdentifier);

    /// Why the holding cannot speak for an order of it that begins now: the day's marks could not be read, and its
    /// orders have not been seen since to hold none that can still fill.
    std::optional<QString> lostFor(const QString& account, const QString& symbol) const;
    /// Why today's marks could not be read, while that doubt lasts and the trader has not cleared its alarm.
    std::optional<QString> standingAlarm() const;
    /// The trader has seen the alarm of today's lost marks. What they left in doubt stays in doubt.
    void clearAlarm();
    /// When today's marks that could not be read were last written, at the latest.
    QDateTime lostAt() const { return m_lost.isEmpty() ? QDateTime() : QDateTime(m_lost.first().at); }
    /// An order seen ended at a look, before `since`: its fills came before then.
    bool endedBefore(const QString& account, qint64 orderId, const QDateTime& since) const;
    /// What a look at the account's orders of the day found: the orders of the contract that have ended, and whether
    /// none of them can still fill.
    void noteLook(const QString& account, const QString& symbol, const QList<qint64>& ended, bool noneCanFill);

    /// Forgets the marks of earlier days, and saves when any went.
    void dropEndedDays();
    void save();

private:
    /// Loads the marks, and what is known of marks that were lost today; what cannot be read is lost from now.
    void load();
    /// Why a file of the marks that is there cannot be read, and the instant from which the doubt runs.
    std::optional<Lost> damage(const QString& name, const std::function<bool(const QByteArray&)>& accept);
    bool lostToday() const;
    void saveLost();

    Storage& m_storage;
    Clock& m_clock;
    /// Oldest first; kept in unsettledFileName.
    QList<UnsettledOrder> m_orders;
    /// At most one, of today; kept in lostFileName.
    QList<Lost> m_lost;
    std::optional<QString> m_lostAtLaunch;
};
BOOST_DESCRIBE_STRUCT(UnsettledOrder, (),
                      (account, symbol, action, quantity, externalIdentifier, orderId, known, at, seen))
BOOST_DESCRIBE_STRUCT(UnsettledMarks::Cleared, (), (account, symbol, at))
BOOST_DESCRIBE_STRUCT(UnsettledMarks::Ended, (), (account, orderId, at))
BOOST_DESCRIBE_STRUCT(UnsettledMarks::Lost, (), (at, why, cleared, ended, alarmCleared))

} // namespace corvantine
