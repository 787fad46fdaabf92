/*
 * Sorts closed trades into buckets by setup, by entry window and by day, and derives the journal's
 * rankings, mistakes, weekly review and coaching lines from them. Bucket does the shared counting.
 * The coaching helpers return an empty string when they have nothing to say, and coaching()
 * removes those. Time of day and trading day mean those of the entry, in New York.
 */
#include "desk/JournalAnalytics.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "desk/Fmt.h"

#include <QHash>

namespace corvantine::Journal {
namespace {

constexpr qsizetype podiumPlaces = 3;
// Entry times are compared as minutes since midnight, so this is 900 and the next limit is 585.
constexpr int lateEntryMinute = 15 * 60;
constexpr int settledEntryMinute = 9 * 60 + 45;
// Lower than the ratio used for coaching, so the mistake list reacts first: losers held 125
// minutes on average against 100 for winners are listed as a mistake but bring no advice.
constexpr double mistakenHoldRatio = 1.2;

constexpr qsizetype leastTradesToCoach = 5;
// The least number of trades a single window or setup needs before it is criticised, so that one
// bad trade does not condemn it.
constexpr qint64 leastTradesToJudge = 3;
constexpr qint64 weakWindowGapPercent = 15;
constexpr double coachedHoldRatio = 1.3;
constexpr qint64 busyDayTrades = 6;

struct EntryWindow {
    const char16_t* label;
    int from;
    /// Excluded.
    int to;
};

// Minutes since midnight in New York. The end is excluded, so an entry at 10:30, minute 630, falls
// in the second window only.
constexpr std::array<EntryWindow, 4> entryWindows{{
    {u"9:30 – 10:30", 570, 630},
    {u"10:30 – 12:00", 630, 720},
    {u"12:00 – 2:00", 720, 840},
    {u"2:00 – 4:00", 840, 960},
}};

Dates::WallTime entryTime(const ClosedTrade& trade)
{
    return Dates::wallTime(trade.p->createdAt, Dates::newYork());
}

/// Of the winners or of the losers, in seconds. Nothing when there are none.
std::optional<double> averageHold(const Trades& trades, bool won)
{
    double seconds = 0;
    double count = 0;
    for (const ClosedTrade& trade : trades) {
        if (trade.won() == won) {
            seconds += trade.holdSeconds();
            ++count;
        }
    }
    return count > 0 ? std::optional(seconds / count) : std::nullopt;
}

bool closedFor(const ClosedTrade& trade, QStringView word)
{
    // A trade without a recorded reason matches no word.
    return trade.p->closeReason && trade.p->closeReason->contains(word, Qt::CaseInsensitive);
}

QString weakWindowLine(const Trades& trades)
{
    QList<Bucket> windows = hourBuckets(trades);
    windows.removeIf([](const Bucket& window) { return window.total < leastTradesToJudge; });
    if (windows.isEmpty())
        return {};
    // Of equal rates the earlier window is taken. If one window is left, it is both best and
    // worst, the gap is 0 and no line results. With 7 of 20 against 4 of 20 the test below
    // compares 100 * (140 - 80) = 6000 with 15 * 400 = 6000, so a gap of exactly 15 points is
    // reported.
    const Bucket best = std::ranges::max(windows, {}, &Bucket::winRate);
    const Bucket worst = std::ranges::min(windows, {}, &Bucket::winRate);
    // In whole numbers, since as doubles 0.35 - 0.2 falls short of 0.15.
    if (100 * (best.wins * worst.total - worst.wins * best.total) < weakWindowGapPercent * best.total * worst.total)
        return {};
    return qformat("Win rate is {} in {} vs {} in {}. Consider trading less in the weaker window.",
                   Fmt::pct(worst.winRate(), 0), worst.label, Fmt::pct(best.winRate(), 0), best.label);
}

QString leadingSetupLine(const QList<Bucket>& setups)
{
    // Needs a list that is not empty and is sorted by result, as setupBuckets() returns it for at
    // least one trade.
    const Bucket& leader = setups.first();
    if (leader.pl <= 0)
        return {};
    double grossProfit = 0;
    // Adds up the setups that are ahead on balance, not the single winning trades. Setups at 300,
    // 100 and -200 make 400, and the leader is given 75%. The leader is above zero here, so the
    // sum cannot be zero.
    for (const Bucket& setup : setups)
        grossProfit += std::max(setup.pl, 0.0);
    return qformat("{} accounts for {} of your gross profit. Keep sizing toward it.", leader.label,
                   Fmt::pct(leader.pl / grossProfit, 0));
}

QString losingSetupLine(const Bucket& worst)
{
    if (worst.pl >= 0 || worst.total < leastTradesToJudge)
        return {};
    return qformat("{} is net {} over {} trades. Review or pause it.", worst.label,
                   Fmt::signedUSD(worst.pl, Fmt::whole), worst.total);
}

QString heldLosersLine(const Trades& trades)
{
    const std::optional<double> losers = averageHold(trades, false);
    const std::optional<double> winners = averageHold(trades, true);
    // With no winners or no losers there is nothing to compare, and the line is left out.
    if (!losers || !winners || *losers <= *winners * coachedHoldRatio)
        return {};
    return qformat("Losers are held {} on average vs {} for winners. Cut faster when the stop is hit.",
                   holdText(*losers), holdText(*winners));
}

QString overtradingLine(const Trades& trades)
{
    QHash<QDate, Bucket> days;
    for (const ClosedTrade& trade : trades)
        days[entryTime(trade).date].add(trade);
    // A day counts only if it was both busy and negative: six trades that net -10 count, five that
    // net -500 do not.
    const auto redDays = std::count_if(days.cbegin(), days.cend(),
                                       [](const Bucket& day) { return day.total >= busyDayTrades && day.pl < 0; });
    if (redDays == 0)
        return {};
    return qformat("{} day(s) with 6+ trades ended red. A daily trade cap could curb overtrading.", redDays);
}

} // namespace

void Bucket::add(const ClosedTrade& trade)
{
    wins += trade.won() ? 1 : 0;
    ++total;
    pl += trade.pl;
}

double Bucket::winRate() const
{
    // An empty bucket has a rate of 0 rather than a NaN, which would upset the sorts that use the
    // rate.
    return total > 0 ? static_cast<double>(wins) / static_cast<double>(total) : 0;
}

QString Bucket::recordText() const
{
    // Wins and then the rest, so 3 wins in 5 trades read "3–2 (60.0%)", while rateText() gives the
    // same bucket as "60.0% (3/5)".
    return qformat("{}–{} ({})", wins, total - wins, Fmt::pct(winRate(), 1));
}

QString Bucket::rateText() const
{
    return total > 0 ? qformat("{} ({}/{})", Fmt::pct(winRate(), 1), wins, total) : Fmt::dash;
}

QList<Bucket> setupBuckets(const Trades& trades)
{
    QList<Bucket> setups;
    // One bucket for each strategy, in the order of the enumeration. The loop below uses the
    // strategy's value as the index, so the values must run from 0 without gaps, in the order of
    // allCases().
    for (const ManageStrategy setup : allCases<ManageStrategy>())
        setups.append({toText(setup)});
    for (const ClosedTrade& trade : trades)
        setups[static_cast<qsizetype>(trade.p->strategy())].add(trade);
    // Must wait until all trades are counted, because removing a bucket shifts the indices of
    // those after it.
    setups.removeIf([](const Bucket& setup) { return setup.total == 0; });
    std::ranges::stable_sort(setups, std::greater(), &Bucket::pl);
    return setups;
}

QList<Bucket> bestSetups(const Trades& trades)
{
    return setupBuckets(trades).mid(0, podiumPlaces);
}

QList<Bucket> winRateBySetup(const Trades& trades)
{
    QList<Bucket> setups = setupBuckets(trades);
    // Starts from the order by result, and the stable sort keeps it among setups with the same win
    // rate.
    std::ranges::stable_sort(setups, std::greater(), &Bucket::winRate);
    return setups;
}

QList<Bucket> hourBuckets(const Trades& trades)
{
    std::array<Bucket, entryWindows.size()> buckets;
    std::ranges::transform(entryWindows, buckets.begin(),
                           [](const EntryWindow& window) { return Bucket{QString::fromUtf16(window.label)}; });
    for (const ClosedTrade& trade : trades) {
        const int minute = entryTime(trade).minuteOfDay();
        // An entry outside 9:30 to 16:00 fits no window and is left out, so the totals can add up
        // to less than the number of trades. Windows without trades are kept.
        for (size_t index = 0; index < buckets.size(); ++index) {
            if (minute >= entryWindows[index].from && minute < entryWindows[index].to)
                buckets[index].add(trade);
        }
    }
    return {buckets.begin(), buckets.end()};
}

QList<Mistake> mistakes(const Trades& trades)
{
    // Every rule looks at trades that were not won, and one trade can fall under several: a loser
    // entered at 15:10 and stopped out counts twice.
    const auto lostWhere = [&](const auto& rule) {
        return std::ranges::count_if(trades, [&](const ClosedTrade& trade) { return !trade.won() && rule(trade); });
    };
    const double winnersHold = averageHold(trades, true).value_or(0);
    // Two steps: the averages decide whether the habit exists at all, and the rule below then
    // counts the single losers held longer than the average winner. Averages of 130 minutes for
    // losers and 100 for winners pass, as 130 is above 120.
    const bool holdsLosers = averageHold(trades, false).value_or(0) > winnersHold * mistakenHoldRatio;
    QList<Mistake> made{
        {u"Stopped out"_s, lostWhere([](const auto& trade) { return closedFor(trade, u"stop"); })},
        {u"Late-day entry (after 3:00 PM) that lost"_s,
         lostWhere([](const auto& trade) { return entryTime(trade).minuteOfDay() >= lateEntryMinute; })},
        {u"Entered in first 15 min and lost"_s,
         lostWhere([](const auto& trade) { return entryTime(trade).minuteOfDay() < settledEntryMinute; })},
        {u"Held losers longer than winners"_s,
         lostWhere([&](const auto& trade) { return holdsLosers && trade.holdSeconds() > winnersHold; })},
        {u"Expired into time stop"_s, lostWhere([](const auto& trade) { return closedFor(trade, u"time"); })},
    };
    made.removeIf([](const Mistake& mistake) { return mistake.count == 0; });
    std::ranges::stable_sort(made, std::greater(), &Mistake::count);
    return made;
}

QList<RankedMistake> topMistakes(const Trades& trades)
{
    QList<RankedMistake> top;
    for (const Mistake& mistake : mistakes(trades).mid(0, podiumPlaces)) {
        // A share of all trades, not of the losing ones: 3 of 12 reads "25.0%". Without trades
        // there are no mistakes either, so the division is never reached with zero.
        const double share = static_cast<double>(mistake.count) / static_cast<double>(trades.size());
        top.append({qformat("{}", top.size() + 1), mistake.label,
                    qformat("{} trades ({})", mistake.count, Fmt::pct(share, 1))});
    }
    return top;
}

WeeklyReview weeklyReview(const Trades& all, const QDateTime& now, const QTimeZone& zone)
{
    // Read below without a check, which relies on the week range having a cut-off.
    const std::optional<QDateTime> since = cutOff(Range::week, now, zone);
    const QString span = qformat("{} – {}", Fmt::shortDay(*since), Fmt::shortDay(now));
    const Trades trades = periodSince(all, since).trades;
    if (trades.isEmpty())
        return {span, u"No closed trades in the last 7 days."_s};

    Bucket week;
    for (const ClosedTrade& trade : trades)
        week.add(trade);
    // There is at least one trade at this point, so at least one setup has a bucket and the first
    // is the one with the best result.
    const Bucket best = setupBuckets(trades).constFirst();
    return {span, qformat("{} week: {} over {} trades, {} winners ({}). Best setup: {} ({}/{}, {}).",
                          week.pl >= 0 ? "Green" : "Red", Fmt::signedUSD(week.pl, Fmt::whole), week.total, week.wins,
                          Fmt::pct(week.winRate(), 0), best.label, best.wins, best.total,
                          Fmt::signedUSD(best.pl, Fmt::whole))};
}

QStringList coaching(const Trades& trades)
{
    if (trades.size() < leastTradesToCoach)
        return {};
    const QList<Bucket> setups = setupBuckets(trades);
    // The list is sorted by result, so its last setup is the weakest. With a single setup, first
    // and last are the same bucket, but one line needs a profit and the other a loss, so they
    // never appear together for it.
    QStringList lines{weakWindowLine(trades), leadingSetupLine(setups), losingSetupLine(setups.last()),
                      heldLosersLine(trades), overtradingLine(trades)};
    lines.removeAll(QString());
    return lines;
}

QString noCoachingNote(const Trades& trades)
{
    // Uses the same limit as coaching(), so the note tells too few trades apart from trades that
    // gave no advice.
    return trades.size() < leastTradesToCoach ? u"Need at least 5 closed trades."_s : u"Nothing stands out."_s;
}

} // namespace corvantine::Journal
