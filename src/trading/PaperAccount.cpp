/*
 * Holds the paper account's settings in memory, writes them out after each change and derives the
 * performance figures from the book. Loading and syncing both go through decode, which lays a file
 * over the current values and replaces them only if it could be read. Changes end in save, which
 * writes and then emits changed(). The statistics are computed afresh from the positions and are
 * not stored.
 */
#include "trading/PaperAccount.h"

#include "trading/PaperPositions.h"

namespace corvantine {
namespace {

/// The file holds the strategy as a text, and one that this version does not know must not spoil the rest.
struct PersistedAccount : PaperAccount::Values {
    std::optional<QString> defaultManageStrategyRaw;
};
// The inherited defaultManageStrategy is left out on purpose of this list: it travels as
// defaultManageStrategyRaw, which save fills and decode translates back.
BOOST_DESCRIBE_STRUCT(PersistedAccount, (),
                      (startingBalance, autoPaperBuyEnabled, autoManageAutoBuys, riskPerTradePct, maxPortfolioRiskPct,
                       autoBuyHalted, autoBuyHaltReason, autoPaperBuyChangedAt, autoBuyHaltChangedAt,
                       maxConsecutiveAutoBuyLosses, maxDailyDrawdownPct, allowSingleContractMinimum,
                       defaultManageStrategyRaw))

/// The halt reason is not among them: a file without one clears it.
constexpr std::initializer_list<const char*> keptWhenAbsent{
    "autoPaperBuyEnabled", "autoManageAutoBuys",          "riskPerTradePct",     "maxPortfolioRiskPct",
    "autoBuyHalted",       "maxConsecutiveAutoBuyLosses", "maxDailyDrawdownPct", "allowSingleContractMinimum"};

struct TimedResult {
    qint64 exitTime;
    double dollars;
};

// Walks the results in order of exit and keeps the widest gap below the running peak. From 10000,
// results of +500, -800 and +100 give 10500, 9700 and 9800, so the answer is -800.
double maxDrawdown(QList<TimedResult> results, double startingBalance)
{
    std::ranges::stable_sort(results, {}, &TimedResult::exitTime);
    double equity = startingBalance;
    // The starting balance is the first peak, so a loss on the very first trade counts as a fall.
    double peak = startingBalance;
    double deepest = 0;
    for (const TimedResult& result : std::as_const(results)) {
        equity += result.dollars;
        peak = std::max(peak, equity);
        deepest = std::min(deepest, equity - peak);
    }
    return deepest;
}

double perCount(double total, qint64 count)
{
    return count > 0 ? total / static_cast<double>(count) : 0;
}

} // namespace

PaperAccount::PaperAccount(Storage& storage, const Clock& clock)
    : m_storage(storage)
    , m_clock(clock)
{
    // Goes to decode rather than applySynced, so that loading does not write the file straight
    // back.
    m_storage.loadWith(fileName, [this](const QByteArray& bytes) { return decode(bytes); });
}

void PaperAccount::haltAutoBuy(const QString& reason)
{
    m_values.autoBuyHalted = true;
    m_values.autoBuyHaltReason = reason;
    m_values.autoBuyHaltChangedAt = m_clock.now();
    save();
}

void PaperAccount::resumeAutoBuy()
{
    // A resume of buying that was not halted is no choice that should outweigh a halt of another device.
    if (m_values.autoBuyHalted)
        m_values.autoBuyHaltChangedAt = m_clock.now();
    // Cleared only after the check above, which needs the old flag.
    m_values.autoBuyHalted = false;
    m_values.autoBuyHaltReason.reset();
    save();
}

PaperAccount::Stats PaperAccount::computeStats(const PaperPositions& book) const
{
    Stats stats{.startingBalance = m_values.startingBalance};
    double won = 0;
    double lost = 0;
    QList<TimedResult> results;
    for (const PaperPosition& position : book.positions()) {
        ++(position.isOpen() ? stats.openCount : stats.closedCount);
        // A closed position without an exit price still counts in closedCount, and so lowers the
        // win rate, but adds no dollars.
        if (position.isOpen() || !position.exitPrice)
            continue;
        // Dereferenced unchecked: this relies on a closed position with an exit price having a
        // result.
        const double dollars = *position.realizedPLDollars();
        stats.realizedPL += dollars;
        stats.winningClosed += dollars > 0 ? 1 : 0;
        stats.losingClosed += dollars < 0 ? 1 : 0;
        (dollars > 0 ? won : lost) += dollars;
        stats.biggestWin = std::max(stats.biggestWin, dollars);
        stats.biggestLoss = std::min(stats.biggestLoss, dollars);
        // A result without an exit time has no place in the sequence, so it counts in the totals
        // but not in the drawdown.
        if (position.exitedAt)
            results.append({position.exitedAt->toMSecsSinceEpoch(), dollars});
    }
    stats.winRate = perCount(static_cast<double>(stats.winningClosed), stats.closedCount);
    stats.avgWin = perCount(won, stats.winningClosed);
    stats.avgLoss = perCount(lost, stats.losingClosed);
    stats.maxDrawdown = maxDrawdown(std::move(results), stats.startingBalance);
    return stats.withUnrealized(book.unrealizedTotal());
}

PaperAccount::Stats PaperAccount::Stats::withUnrealized(double dollars) const
{
    // Everything that depends on open prices is recomputed here. With a start of 10000, 300
    // realized and -100 unrealized, the total is 200, the fraction 0.02 and the equity 10200.
    Stats stats = *this;
    stats.unrealizedPL = dollars;
    stats.totalPL = stats.realizedPL + stats.unrealizedPL;
    stats.totalPLPct = stats.startingBalance > 0 ? stats.totalPL / stats.startingBalance : 0;
    stats.currentEquity = stats.startingBalance + stats.totalPL;
    return stats;
}

bool PaperAccount::applySynced(const QByteArray& bytes)
{
    if (!decode(bytes))
        return false;
    save();
    return true;
}

bool PaperAccount::decode(const QByteArray& bytes)
{
    // Starts from the current values, so that the keys in keptWhenAbsent have something to keep,
    // and works on a copy, so that a failed decode changes nothing.
    PersistedAccount stored{m_values};
    if (!Json::decodeOver(stored, bytes, keptWhenAbsent))
        return false;
    const auto strategy = fromText<ManageStrategy>(stored.defaultManageStrategyRaw.value_or(QString()));
    // A missing or unknown strategy text leaves the current one in place.
    stored.defaultManageStrategy = strategy.value_or(m_values.defaultManageStrategy);
    // Copies only the Values part; the raw strategy text has done its work.
    m_values = stored;
    return true;
}

void PaperAccount::save()
{
    // The outcome of the write is dropped: the new values stand in memory, and changed() is
    // emitted either way.
    std::ignore = m_storage.save(fileName, PersistedAccount{m_values, toText(m_values.defaultManageStrategy)});
    Q_EMIT changed();
}

} // namespace corvantine
