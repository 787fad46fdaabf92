/*
 * Decides whether automatic buying must halt, from the closed positions and the account's limits.
 * `evaluate` looks first for an unbroken run of losing automatic trades, then for a day's loss
 * beyond the cap, and returns the texts for the first that applies. It sets nothing itself: until
 * the caller marks the account as halted, the same book trips again at the next call.
 */
#include "trading/CircuitBreaker.h"

#include "core/Dates.h"
#include "core/Text.h"

#include <cmath>
#include <limits>

namespace corvantine::CircuitBreaker {
namespace {

/// Results are judged to the cent, as they are shown: float arithmetic leaves a trade that made $0.00 a hair below.
double inCents(double dollars)
{
    // A P/L of -0.004 is -0.4 cents, rounds to zero and is no loss, while -0.006 becomes a cent
    // lost.
    return std::round(dollars * 100) / 100;
}

bool endsInLosingRun(const QList<PaperPosition>& positions, qsizetype length)
{
    struct Exit {
        qint64 time;
        qsizetype index;
    };
    QList<Exit> exits;
    for (qsizetype index = 0; index < positions.size(); ++index) {
        const PaperPosition& position = positions.at(index);
        if (!position.isOpen() && position.autoBought.value_or(false)) {
            // An exit without a time sorts as the oldest, so it enters the run only when timed
            // exits are too few to fill it.
            exits.append(
                {position.exitedAt ? position.exitedAt->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(),
                 index});
        }
    }
    if (exits.size() < length)
        return false;

    // On equal times the lower index counts as newer. The tie needs a rule, since partial_sort
    // does not keep equal elements in order.
    const auto newestFirst = [](Exit a, Exit b) { return a.time != b.time ? a.time > b.time : a.index < b.index; };
    std::partial_sort(exits.begin(), exits.begin() + length, exits.end(), newestFirst);
    // One winning or break-even trade breaks the run, and so does one whose P/L is unknown, as it
    // is read as 0.
    return std::all_of(exits.begin(), exits.begin() + length, [&positions](Exit exit) {
        return inCents(positions.at(exit.index).realizedPLDollars().value_or(0)) < 0;
    });
}

Trip losingRunTrip(int length)
{
    const QString halted = qformat("Auto Paper Buy halted after {} consecutive losses.", length);
    return {.haltReason = qformat("{} consecutive auto-bought losses", length),
            .logReason = qformat("Circuit breaker: {} consecutive auto losses", length),
            .notificationBody = halted + u" Resume manually from the Dashboard."_s,
            .discordTitle = trippedTitle,
            .discordBody = halted + u"\nResume manually from the Corvantine Dashboard."_s};
}

Trip drawdownTrip(double today, double cap, double percent)
{
    return {.haltReason = qformat("Today's realized P/L {:.2f} exceeded daily cap {:.2f} ({:.1f}% of start)", today,
                                  -cap, percent),
            .logReason = u"Circuit breaker: daily drawdown cap hit"_s,
            .notificationBody =
                qformat("Daily drawdown cap hit ({:.0f}% of starting balance). Auto Paper Buy halted.", percent),
            .discordTitle = u"⛔️ Daily drawdown cap hit"_s,
            .discordBody = qformat("Today's realized P/L exceeded {:.0f}% of starting balance.\n"
                                   "Auto Paper Buy halted — resume manually from the Corvantine Dashboard.",
                                   percent)};
}

} // namespace

double realizedOnDay(const QList<PaperPosition>& positions, const QDateTime& now, const QTimeZone& zone)
{
    const QDate day = Dates::wallTime(now, zone).date;
    // Both ends are starts of calendar days and not 24 hours apart, so a day of 23 or 25 hours is
    // covered whole. An exit at the closing midnight belongs to the next day.
    const QDateTime start = Dates::startOfDay(day, zone);
    const QDateTime end = Dates::startOfDay(day.addDays(1), zone);
    double sum = 0;
    for (const PaperPosition& position : positions) {
        if (!position.isOpen() && position.exitedAt && *position.exitedAt >= start && *position.exitedAt < end)
            sum += position.realizedPLDollars().value_or(0);
    }
    return sum;
}

std::optional<Trip> evaluate(const QList<PaperPosition>& positions, const PaperAccount::Values& account,
                             const QDateTime& now, const QTimeZone& localZone)
{
    if (account.autoBuyHalted)
        return std::nullopt;
    // A run of length 0 would be met by an empty book and halt buying at once, so the shortest is
    // 1.
    const int runLength = std::max(1, account.maxConsecutiveAutoBuyLosses);
    if (endsInLosingRun(positions, runLength))
        return losingRunTrip(runLength);

    const double today = realizedOnDay(positions, now, localZone);
    const double cap = account.startingBalance * account.maxDailyDrawdownPct;
    // The cap must be passed, not just met: with 10,000 at the start and a limit of 0.05, a loss
    // of 500.00 goes on and 500.01 trips. Manual trades count towards it too.
    if (inCents(today) < -inCents(cap))
        return drawdownTrip(today, cap, account.maxDailyDrawdownPct * 100);
    return std::nullopt;
}

} // namespace corvantine::CircuitBreaker
