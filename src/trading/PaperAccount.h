#pragma once

#include "core/Clock.h"
#include "core/Storage.h"
#include "trading/ManageStrategy.h"

#include <cmath>

namespace corvantine {

class PaperPositions;

/// The paper account's balance, risk limits and circuit-breaker state, kept in "paper-account.json" and synced both
/// ways. Every "Pct" is a fraction of the starting balance.
class PaperAccount : public QObject
{
    Q_OBJECT

public:
    static inline const QString fileName = u"paper-account.json"_s;

    struct Values {
        double startingBalance = 10000;
        bool autoPaperBuyEnabled = false;
        bool autoManageAutoBuys = true;
        /// The premium that one automatic buy may spend.
        double riskPerTradePct = 0.01;
        /// The premium that all open positions together may reach.
        double maxPortfolioRiskPct = 0.08;
        bool autoBuyHalted = false;
        std::optional<QString> autoBuyHaltReason;
        /// When the trader last switched `autoPaperBuyEnabled`, and when the halt was last set or lifted: what tells a
        /// device's choice from the copy of an account that another device changed before or after it. None until
        /// then, or in a file of an earlier version.
        std::optional<QDateTime> autoPaperBuyChangedAt;
        std::optional<QDateTime> autoBuyHaltChangedAt;
        int maxConsecutiveAutoBuyLosses = 3;
        double maxDailyDrawdownPct = 0.05;
        /// Buy one contract that is over the per-trade limit, if it fits the portfolio limit.
        bool allowSingleContractMinimum = false;
        ManageStrategy defaultManageStrategy = ManageStrategy::shortDTE;

        bool operator==(const Values&) const = default;
    };

    /// In dollars, net of fees. A position without a live mid counts as no gain and no loss.
    struct Stats {
        double startingBalance = 0;
        double realizedPL = 0;
        double unrealizedPL = 0;
        double totalPL = 0;
        double totalPLPct = 0;
        double currentEquity = 0;
        qint64 openCount = 0;
        qint64 closedCount = 0;
        qint64 winningClosed = 0;
        qint64 losingClosed = 0;
        /// A fraction of all closed positions, those that broke even included.
        double winRate = 0;
        double avgWin = 0;
        double avgLoss = 0;
        double biggestWin = 0;
        double biggestLoss = 0;
        /// The deepest fall of realized equity below an earlier peak: zero or negative, like the losses.
        double maxDrawdown = 0;

        /// The same figures at other prices, without another walk over the closed trades.
        Stats withUnrealized(double dollars) const;

        bool operator==(const Stats&) const = default;
    };

    PaperAccount(Storage& storage, const Clock& clock);

    const Values& values() const { return m_values; }

    /// Sets one value and saves: `account.set(&Values::riskPerTradePct, 0.02)`. False for a number that is not
    /// finite, which would keep the file from being saved again.
    template <typename T>
    bool set(T Values::*field, std::type_identity_t<T> value)
    {
        if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(value))
                return false;
        }
        if constexpr (std::is_same_v<T, bool>) {
            if (field == &Values::autoPaperBuyEnabled && m_values.*field != value)
                m_values.autoPaperBuyChangedAt = m_clock.now();
            if (field == &Values::autoBuyHalted && m_values.*field != value)
                m_values.autoBuyHaltChangedAt = m_clock.now();
        }
        m_values.*field = std::move(value);
        save();
        return true;
    }

    void haltAutoBuy(const QString& reason);
    /// Lifts the halt and forgets its reason. Only the trader does this.
    void resumeAutoBuy();

    Stats computeStats(const PaperPositions& book) const;

    /// Takes over another device's file. False, with nothing changed, when it does not decode.
    [[nodiscard]] bool applySynced(const QByteArray& bytes);

Q_SIGNALS:
    void changed();

private:
    bool decode(const QByteArray& bytes);
    void save();

    Storage& m_storage;
    const Clock& m_clock;
    Values m_values;
};

} // namespace corvantine
