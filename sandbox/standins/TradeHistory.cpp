/*
 * Makes up paper trades from a seed: closed() returns finished ones, open() fresh purchases.
 * HistoryMaker buys a contract, then moves its price in random steps through market hours and lets
 * the trading code's own exit rules decide when it is sold. All draws come from one generator per
 * maker, so adding, removing or reordering a draw changes everything made after it.
 */
#include "standins/TradeHistory.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "market/OCCParser.h"
#include "trading/DiscordExitRules.h"
#include "trading/ExitRules.h"
#include "trading/Expiry.h"
#include "trading/MoonshotLadder.h"
#include "trading/PaperPositions.h"

#include <QRandomGenerator>

#include <cmath>

namespace corvantine::TradeHistory {
namespace {

struct Underlying {
    const char* ticker;
    // The middle of the strikes bought; buy() moves away from it in steps of 5.
    double strike;
};

constexpr std::array tradedUnderlyings{
    Underlying{"SPY", 665},  Underlying{"QQQ", 605},  Underlying{"NVDA", 185}, Underlying{"AAPL", 270},
    Underlying{"TSLA", 410}, Underlying{"AMD", 240},  Underlying{"META", 605}, Underlying{"AMZN", 235},
    Underlying{"MSFT", 505}, Underlying{"PLTR", 170}, Underlying{"IWM", 235},  Underlying{"COIN", 270},
};
// Each completes a sentence that buy() begins with the ticker and ends with a full stop, so they
// have neither subject nor stop.
constexpr std::array callTheses{"broke the morning high on rising volume",
                                "reclaimed its open with the index behind it",
                                "is holding a gap up, and premium is cheap"};
constexpr std::array putTheses{"lost the morning low on rising volume", "was turned back at yesterday's close",
                               "is lagging a weak index, and premium is cheap"};
constexpr int sessionStartMinute = 9 * 60 + 30;
// From 9:30 to 16:00.
constexpr int sessionMinutes = 390;

bool isWeekend(QDate date)
{
    // Qt numbers Monday 1 to Sunday 7. Holidays are not known here and count as trading days.
    return date.dayOfWeek() > Qt::Friday;
}

QDateTime sessionTime(QDate date, int minuteOfSession)
{
    return Dates::instantAt(date, QTime(0, 0).addSecs(60 * (sessionStartMinute + minuteOfSession)), Dates::newYork());
}

// Counts only minutes in which the market is open, and needs a start within a session. From 15:50,
// minute 380, 30 minutes more make 410: one day on and minute 20, so 9:50 the next day, or on
// Monday if that day is a Saturday.
QDateTime afterMarketMinutes(const QDateTime& from, int minutes)
{
    const Dates::WallTime wall = Dates::wallTime(from, Dates::newYork());
    const int minute = wall.minuteOfDay() - sessionStartMinute + minutes;
    QDate date = wall.date.addDays(minute / sessionMinutes);
    while (isWeekend(date))
        date = date.addDays(1);
    return sessionTime(date, minute % sessionMinutes);
}

double inCents(double price)
{
    // Never below one cent, so a price that keeps falling cannot reach zero, from which no factor
    // could raise it again.
    return std::max(0.01, std::round(price * 100) / 100);
}

class HistoryMaker
{
public:
    HistoryMaker(QDateTime now, quint32 seed)
        : m_now(std::move(now))
        , m_random(seed)
    {}

    /// Adds the closed records of one trade, no more than `room`; none if it would still be open now.
    void addTrade(QList<PaperPosition>& records, qsizetype room, int days)
    {
        QDateTime time = openingTime(days);
        PaperPosition position = buy(time, m_random.bounded(4, 12), m_random.bounded(-2, 3));
        double mid = position.entryPrice;
        // Remembers where this trade's records begin. The loop ends only through a full sale or by
        // reaching the present.
        for (const qsizetype before = records.size();;) {
            time = afterMarketMinutes(time, m_random.bounded(8, 70));
            if (time >= m_now) {
                // Takes back the parts already sold, so that no trade shows up half finished. The
                // caller notices that nothing was added and tries another.
                records.resize(before);
                return;
            }
            // One step multiplies the price by about 0.87 to 1.14, with hardly any drift.
            mid = inCents(mid * std::exp(between(-0.135, 0.133)));
            // Raised before nextSale() so that the decision already sees the new high.
            if (const auto peak = ExitRules::raisedPeak(position, mid))
                position.peakMidSinceOpen = peak;

            std::optional<Sale> sale = nextSale(position, mid, time);
            // A partial sale would use up the last free place and leave the remainder without a
            // record, so everything is sold instead. This keeps the list from growing beyond
            // `room`.
            if (sale && room == 1 && std::holds_alternative<PartialSale>(*sale))
                sale = FullSale{position, mid, PaperPositions::manualSellReason};
            if (!sale)
                continue;
            if (auto* full = std::get_if<FullSale>(&*sale)) {
                full->position.close(full->price, full->reason, time);
                records.append(full->position);
                return;
            }
            auto& part = std::get<PartialSale>(*sale);
            // The sold part is a record of its own and needs its own id; the rest goes round the
            // loop again, with one place less.
            part.sold.id = newId();
            records.append(part.sold);
            position = part.rest;
            --room;
        }
    }

    PaperPosition buy(const QDateTime& time, int leastDaysLeft, qsizetype strikeStep)
    {
        const Underlying underlying = pick(tradedUnderlyings);
        const QString ticker = QString::fromLatin1(underlying.ticker);
        const bool isCall = chance(0.65);
        const QDate earliest = Dates::wallTime(time, Dates::newYork()).date.addDays(leastDaysLeft);
        // The first Friday on or after the earliest day. From a Wednesday it adds (5 - 3 + 7) % 7
        // = 2 days, from a Saturday 6, from a Friday none. The 7 added keeps the remainder from
        // going negative.
        const QDate friday = earliest.addDays((Qt::Friday - earliest.dayOfWeek() + 7) % 7);

        OptionContract contract{.underlying = ticker,
                                .expiration = Dates::dayText(friday),
                                .strike = underlying.strike + 5 * static_cast<double>(strikeStep),
                                .optionType = isCall ? SignalDirection::call : SignalDirection::put};
        contract.symbol = OCCParser::symbol(ticker, friday, contract.optionType, contract.strike);
        // Counted from the purchase, not from now, so an old trade shows the days it had left when
        // it was opened.
        contract.daysToExpiration = Expiry::daysToExp(contract.expiration, time, Dates::newYork());

        const ManageStrategy strategy = pick(allCases<ManageStrategy>());
        const bool isMoonshot = strategy == ManageStrategy::moonshot;
        // Moonshots are cheap contracts bought 6 to 10 at a time; the other strategies pay more
        // and take 1 to 4.
        const double price = inCents(isMoonshot ? between(0.25, 0.7) : between(0.6, 2.6));
        // Both percentages are signed fractions added to 1: a stop of -0.25 on a price of 2.00
        // would read $1.50.
        PaperPosition position =
            PaperBuy{.ticker = ticker,
                     .contract = contract,
                     .quantity = isMoonshot ? m_random.bounded(6, 11) : m_random.bounded(1, 5),
                     .entryPrice = price,
                     .thesis = qformat("{} {}.", ticker, pick(isCall ? callTheses : putTheses)),
                     .stopPlan = qformat("Stop at ${:.2f} premium", price * (1 + presetOf(strategy).stopLossPct)),
                     .takeProfitPlan =
                         qformat("First target ${:.2f} premium", price * (1 + presetOf(strategy).takeProfit1Pct)),
                     .score = m_random.bounded(72, 97),
                     .autoBought = chance(0.55),
                     .autoManageEnabled = true,
                     .strategy = strategy}
                .toPosition(time);
        position.id = newId();
        return position;
    }

private:
    double between(double low, double high) { return low + m_random.bounded(high - low); }
    bool chance(double probability) { return m_random.generateDouble() < probability; }
    // Derived from a draw rather than from the system's randomness, so the same seed gives the
    // same ids again.
    QUuid newId() { return QUuid::createUuidV5({}, qformat("{}", m_random.generate64())); }

    template <typename T, size_t size>
    T pick(const std::array<T, size>& choices)
    {
        return choices.at(m_random.bounded(static_cast<quint32>(size)));
    }

    /// In a session, and at least a minute ago.
    QDateTime openingTime(int days)
    {
        // Goes back 0 to days - 1 days; the lower limit of 1 keeps the range from being empty.
        QDate date = Dates::wallTime(m_now, Dates::newYork()).date.addDays(-m_random.bounded(std::max(days, 1)));
        // From 9:35 to 15:29, so at least half an hour of the session is left.
        const int minute = m_random.bounded(5, sessionMinutes - 30);
        // Stepping back over weekends and times not yet reached may end earlier than `days`
        // allows.
        while (isWeekend(date) || sessionTime(date, minute + 1) > m_now)
            date = date.addDays(-1);
        return sessionTime(date, minute);
    }

    std::optional<Sale> nextSale(const PaperPosition& position, double mid, const QDateTime& time)
    {
        // The ordinary exit rules come first; what follows applies only when they keep the
        // position.
        if (auto sale = ExitRules::decide(position, mid, time, Dates::newYork()))
            return sale;
        if (position.strategy() == ManageStrategy::moonshot) {
            // Moonshots end here either way and never meet the random exits below. Only the first
            // due rung is fired; others wait for the next step and the price it brings.
            // ladderRungsHit must be set for this strategy.
            const auto due = MoonshotLadder::dueRungs(position.gainAt(mid), *position.ladderRungsHit);
            return due.isEmpty() ? std::nullopt : std::optional(MoonshotLadder::fire(position, due.first(), mid, time));
        }
        // A sale by hand, at 1.5 % for each step.
        if (chance(0.015))
            return FullSale{position, mid, PaperPositions::manualSellReason};
        // Only runners draw this chance; for them an exit message naming the ticker is put through
        // the Discord rules, which may still decline.
        if (position.strategy() != ManageStrategy::runner || !chance(0.06))
            return std::nullopt;
        const ParsedExit exit{.ticker = position.ticker, .sourceText = qformat("All out of {} here", position.ticker)};
        return DiscordExitRules::decide({exit}, position, {.contractMid = mid, .refreshedAt = time}, {}, time);
    }

    QDateTime m_now;
    QRandomGenerator m_random;
};

} // namespace

QList<PaperPosition> closed(qsizetype count, const QDateTime& now, quint32 seed, int days)
{
    HistoryMaker maker(now, seed);
    QList<PaperPosition> records;
    records.reserve(count);
    // A trade may add several records or none, so the loop counts records, not trades. The room
    // passed on makes it end at exactly `count`.
    while (records.size() < count)
        maker.addTrade(records, count - records.size(), days);
    // Newest first; records with the same creation time stay in the order they were sold.
    std::ranges::stable_sort(records, std::greater(), &PaperPosition::createdAt);
    return records;
}

QList<PaperPosition> open(qsizetype count, const QDateTime& now, quint32 seed)
{
    // Another stream than that of closed(), or the two would share ids.
    HistoryMaker maker(now, ~seed);
    QList<PaperPosition> records;
    // Bought one minute apart, the newest a minute ago, whether or not the market was open then.
    // The index also serves as strike step, so two positions in the same ticker never share a
    // strike.
    for (qsizetype index = 0; index < count; ++index)
        records.append(maker.buy(now.addSecs(-60 * (index + 1)), 10, index));
    return records;
}

} // namespace corvantine::TradeHistory
