/*
 * Checks the trade journal from closed positions to finished text: figures, buckets, mistakes,
 * coaching, calendar and equity curve. Many tests start from handCheckedBook, whose results total
 * +538; closedTrades drops what has no exit time and sorts the rest by it. Where exact results or
 * holding times matter, tradesOf builds bare trades instead.
 */
#include "core/Dates.h"
#include "desk/EquityHistory.h"
#include "desk/JournalAnalytics.h"
#include "desk/JournalCalendar.h"
#include "desk/JournalFigures.h"
#include "desk/JournalIdeas.h"
#include "support/Printers.h"

#include <gmock/gmock.h>

namespace corvantine::Journal {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// New York time in March 2025, when the clocks went forward on Sunday the 9th.
QDateTime march(int day, int hour, int minute = 0)
{
    return Dates::instantAt({2025, 3, day}, {hour, minute}, Dates::newYork());
}

const QDateTime wednesdayNoon = march(12, 12);

/// The entry fees bring the fees of the round trip to exactly $2.
PaperPosition soldPosition(const QString& ticker, const QString& setup, qint64 quantity, double entry, double exit,
                           const QDateTime& opened, const QDateTime& closed, const QString& reason)
{
    PaperPosition position{.id = QUuid::createUuid(),
                           .createdAt = opened,
                           .ticker = ticker,
                           .quantity = quantity,
                           .entryPrice = entry,
                           .manageStrategyRaw = setup,
                           .entryFees = 2 - 0.12 * static_cast<double>(quantity)};
    position.close(exit, reason, closed);
    return position;
}

/// By exit: SPY +498, AAPL -102, NVDA +398, TSLA +98, AMD -302, QQQ -52.
QList<PaperPosition> handCheckedBook()
{
    // Scaled in: one at 2.00 and one at 4.00.
    PaperPosition nvda = soldPosition(u"NVDA"_s, u"Swing"_s, 1, 2, 5, march(6, 10, 30), march(6, 11, 30), u"TP2"_s);
    // The average entry becomes (2 + 4) / 2 = 3, so two contracts make (5 - 3) * 200 - 2 = 398.
    nvda.addContracts(1, 4, u"Scale-in"_s, march(6, 11));
    // soldPosition set the fees for one contract; for two, 2 - 0.12 * 2 = 1.76 keeps the total at
    // $2. This follows addContracts so that its value is the one that stays.
    nvda.entryFees = 1.76;
    nvda.thesis = u"Breakout over the high"_s;
    // One of three sold, and two still held.
    PaperPosition tslaSold = soldPosition(u"TSLA"_s, u"Runner"_s, 1, 5, 6, march(7, 14), march(7, 15), u"TP1"_s);
    tslaSold.originalQuantity = 3;
    const PaperPosition tslaHeld{.createdAt = march(7, 14), .ticker = u"TSLA"_s, .quantity = 2, .entryPrice = 5};
    PaperPosition undated = soldPosition(u"META"_s, u"Swing"_s, 1, 1, 2, march(4, 10), {}, {});
    undated.exitedAt.reset();
    // The list is not in order of exit, so closedTrades has to sort it. tslaHeld and undated have
    // no exit time and must yield no trade.
    return {soldPosition(u"QQQ"_s, u"unknown"_s, 1, 1, 0.5, march(11, 15), march(11, 23, 30), u"Time STOP"_s),
            soldPosition(u"AMD"_s, u"Short-DTE"_s, 3, 2, 1, march(10, 9, 44), march(11, 9, 44), u"Stop loss"_s),
            tslaSold,
            tslaHeld,
            nvda,
            soldPosition(u"AAPL"_s, u"Short-DTE"_s, 1, 4, 3, march(5, 9, 45), march(5, 12), u"Manual"_s),
            undated,
            soldPosition(u"SPY"_s, u"Swing"_s, 5, 1, 2, march(3, 10), march(5, 11, 30), u"Trailing stop"_s)};
}

Trades handCheckedTrades()
{
    return closedTrades(handCheckedBook());
}

/// Trades with these results, all opened at `opened` and held for `minutes`.
Trades tradesOf(const QList<double>& results, const QDateTime& opened = march(10, 11), qint64 minutes = 10)
{
    Trades trades;
    for (const double pl : results) {
        // The position carries no setup, so these trades count as Short-DTE. The return is pl /
        // 100, so a result of 50 means 50%.
        trades.append({std::make_shared<const PaperPosition>(PaperPosition{.createdAt = opened}),
                       opened.addSecs(minutes * 60), pl, pl / 100});
    }
    return trades;
}

QString tickersOf(const QList<ClosedTrade>& trades)
{
    QStringList tickers;
    for (const ClosedTrade& trade : trades)
        tickers.append(trade.p->ticker);
    return tickers.join(u' ');
}

QStringList ratesOf(const QList<Bucket>& buckets)
{
    QStringList rates;
    for (const Bucket& bucket : buckets)
        rates.append(bucket.label + u' ' + bucket.rateText());
    return rates;
}

TEST(Journal, TheWeekBeginsAtTheSameWallTimeAcrossAChangeOfTheClocks)
{
    const Trades all = handCheckedTrades();
    EXPECT_EQ(tickersOf(periodSince(all, cutOff(Range::all, wednesdayNoon, Dates::newYork())).trades),
              u"SPY AAPL NVDA TSLA AMD QQQ"_s);

    // 167 hours ago. AAPL closed at that very instant, and SPY half an hour before it.
    const Period week = periodSince(all, cutOff(Range::week, wednesdayNoon, Dates::newYork()), 10000);
    EXPECT_EQ(tickersOf(week.trades), u"AAPL NVDA TSLA AMD QQQ"_s);
    // Only SPY falls before the cut-off, so its +498 is added to the 10000 the week starts from.
    EXPECT_DOUBLE_EQ(week.startEq, 10498);
}

TEST(Journal, EqualExitTimesKeepTheBooksOrder)
{
    QList<PaperPosition> book = handCheckedBook().first(3);
    for (PaperPosition& position : book)
        position.exitedAt = wednesdayNoon;
    EXPECT_EQ(tickersOf(closedTrades(book)), u"QQQ AMD TSLA"_s);
}

TEST(Journal, KeyFiguresSumUpThePeriod)
{
    // In the first row wins are 498 + 398 + 98 = 994 and losses 102 + 302 + 52 = 456, hence 994 /
    // 456 = 2.18. A starting equity of 0 leaves no percentage, and a lack of losses makes the
    // factor infinite. A flat trade lowers the win rate but enters neither average.
    const std::pair<Period, QString> cases[] = {
        {{handCheckedTrades(), 10000}, u"+5.4% +$538|50.0% (3 / 6 trades)|2.18 ($994 / $456)|+$331|-$152|6"_s},
        {{{}, 10000}, u"+0.0% +$0|— (0 / 0 trades)|— ($0 / $0)|—|—|0"_s},
        {{tradesOf({100, 50}), 0}, u"— +$150|100.0% (2 / 2 trades)|∞ ($150 / $0)|+$75|—|2"_s},
        {{tradesOf({100, 0, -40}), 10000}, u"+0.6% +$60|33.3% (1 / 3 trades)|2.50 ($100 / $40)|+$100|-$40|3"_s},
        {{tradesOf({-230}), 10000}, u"-2.3% -$230|0.0% (0 / 1 trades)|0.00 ($0 / $230)|—|-$230|1"_s},
    };
    for (const auto& [period, expected] : cases) {
        const KeyFigures all = kpis(period);
        QStringList cards;
        for (const KeyFigure& card :
             {all.totalReturn, all.winRate, all.profitFactor, all.avgWinner, all.avgLoser, all.count})
            cards.append((card.value.text + u' ' + card.caption).trimmed());
        EXPECT_EQ(cards.join(u'|'), expected);
    }
}

TEST(Journal, TheCurveMeasuresDrawdownAgainstTheStartingEquity)
{
    // Equity runs 10000, 12000, 9000, 9500. The worst drop, 3000 from the peak of 12000, is
    // divided by the starting 10000 and gives -30%, where dividing by the peak would give -25%.
    const EquityCurve curve = equityCurve({tradesOf({2000, -3000, 500}), 10000}, wednesdayNoon);
    ASSERT_EQ(curve.points.size(), 4);
    EXPECT_EQ(curve.points.first().date, march(10, 11));
    EXPECT_EQ(curve.points.last().drawdown, -2500);
    EXPECT_EQ(curve.end.text, u"$9,500"_s);
    EXPECT_EQ(curve.change, (TonedText{u"-5.0%"_s, Tone::negative}));
    EXPECT_EQ(curve.maxDrawdown, (TonedText{u"-30.0%"_s, Tone::negative}));
    EXPECT_EQ(equityCurve({{}, 10000}, wednesdayNoon).maxDrawdown, (TonedText{u"+0.0%"_s, Tone::text}));
}

TEST(Journal, DailyTotalsAccumulateByNewYorkDay)
{
    const auto total = [](int day, double dollars) {
        return testing::FieldsAre(QDate(2025, 3, day), testing::DoubleNear(dollars, 1e-9));
    };
    // The running total is 498 - 102 = 396 on the 5th, then +398, +98 and -354. QQQ closed at
    // 23:30 on the 11th, which is already the 12th in UTC. Days without a close get no entry.
    EXPECT_THAT(dailyPL(handCheckedTrades()), ElementsAre(total(5, 396), total(6, 794), total(7, 892), total(11, 538)));
}

TEST(Journal, AReturnOnAnEdgeFallsIntoTheLowerBucket)
{
    QList<std::pair<qint64, bool>> counted;
    for (const ReturnBucket& bucket : distribution(tradesOf({-100, -50, -20, 0, 20, 50, 51, 900, 60})))
        counted.append({bucket.count, bucket.isLoss});
    using testing::Pair;
    // Results of -100 and -50 share the first bucket, while 50 and 51 are parted. A return of
    // exactly 0 lands in the last loss bucket, and 900 shows that the top one has no near upper
    // limit.
    EXPECT_THAT(counted, ElementsAre(Pair(2, true), Pair(1, true), Pair(1, true), Pair(1, false), Pair(1, false),
                                     Pair(3, false)));
}

TEST(Journal, ARowShowsTheAverageEntryAndTheNetResult)
{
    const ClosedTrade nvda = handCheckedTrades().at(2);
    EXPECT_EQ(entryToExit(nvda), u"3.00 → 5.00"_s);
    EXPECT_EQ(tradeOutcome(nvda), (TonedText{u"+$398.00 (+66.3%)"_s, Tone::positive}));
    EXPECT_EQ(tradeNote(nvda), u"TP2"_s);
    EXPECT_EQ(tradeSource(nvda).text, u"Manual"_s);
    const PaperPosition live{.autoBought = true, .liveAccount = QString()};
    EXPECT_EQ(tradeSource({std::make_shared<const PaperPosition>(live)}), (TonedText{u"Live"_s, Tone::negative}));
    // Minutes are cut down, so 3599 seconds is 59m, while hours are rounded: 86399 seconds is
    // under a day but reads 24.0h.
    EXPECT_THAT((QStringList{holdText(3599), holdText(3600), holdText(86399), holdText(86400)}),
                ElementsAre(u"59m"_s, u"1.0h"_s, u"24.0h"_s, u"1.0d"_s));
}

TEST(Journal, TheSearchIgnoresCaseAndBlanksAndListsTheNewestFirst)
{
    const TradeSearch search(handCheckedTrades());
    EXPECT_EQ(tickersOf(search.matching(u" "_s)), u"QQQ AMD TSLA NVDA AAPL SPY"_s);
    // QQQ is found because its setup, unknown, is treated as Short-DTE.
    EXPECT_EQ(tickersOf(search.matching(u" sHoRt\t"_s)), u"QQQ AMD AAPL"_s);
    EXPECT_EQ(tickersOf(search.matching(u"stop"_s)), u"QQQ AMD SPY"_s);
    EXPECT_EQ(tickersOf(search.matching(u"breakout"_s)), u"NVDA"_s);
    // A match may not run from the ticker into the setup.
    EXPECT_EQ(tickersOf(search.matching(u"nvdaswing"_s)), u""_s);
}

TEST(Journal, TradesAreRankedBySetupAndByTimeOfEntry)
{
    const Trades trades = handCheckedTrades();
    EXPECT_THAT(ratesOf(setupBuckets(trades)),
                ElementsAre(u"Swing 100.0% (2/2)"_s, u"Runner 100.0% (1/1)"_s, u"Short-DTE 0.0% (0/3)"_s));
    EXPECT_EQ(bestSetups(trades).last().recordText(), u"0–3 (0.0%)"_s);
    // The added win of 5000 puts Short-DTE ahead in dollars, but 1 win in 4 keeps it last by rate.
    EXPECT_EQ(winRateBySetup(trades + tradesOf({5000})).last().label, u"Short-DTE"_s);
    // Windows include their start and exclude their end: NVDA at 10:30 is in the second, and the
    // entries at 16:00 and 9:29 are in none.
    EXPECT_THAT(ratesOf(hourBuckets(trades + tradesOf({1}, march(10, 16)) + tradesOf({1}, march(10, 9, 29)))),
                ElementsAre(u"9:30 – 10:30 33.3% (1/3)"_s, u"10:30 – 12:00 100.0% (1/1)"_s, u"12:00 – 2:00 —"_s,
                            u"2:00 – 4:00 50.0% (1/2)"_s));
}

TEST(Journal, MistakesAreCountedAmongTheTradesThatLost)
{
    using testing::FieldsAre;
    // AMD and QQQ stopped out; SPY's trailing stop made money and is left out. QQQ is counted
    // three times, since an entry at 15:00 is already late and its reason also names a time stop.
    // AMD at 9:44 is within the first 15 minutes, AAPL at 9:45 is not.
    EXPECT_THAT(mistakes(handCheckedTrades()),
                ElementsAre(FieldsAre(u"Stopped out"_s, 2), FieldsAre(u"Late-day entry (after 3:00 PM) that lost"_s, 1),
                            FieldsAre(u"Entered in first 15 min and lost"_s, 1),
                            FieldsAre(u"Expired into time stop"_s, 1)));
    EXPECT_EQ(topMistakes(handCheckedTrades()).size(), 3);

    const Trades winner = tradesOf({10}, march(10, 11), 540);
    EXPECT_THAT(mistakes(winner + tradesOf({0}, march(10, 11), 600)), IsEmpty());
    // The loser's 420 minutes alone are fewer than the winner's 540. The flat trade's 900 bring
    // the average to 660, and so the mistake shows.
    EXPECT_THAT(topMistakes(winner + tradesOf({0}, march(10, 11), 900) + tradesOf({-1}, march(10, 11), 420)),
                ElementsAre(FieldsAre(u"1"_s, u"Held losers longer than winners"_s, u"1 trades (33.3%)"_s)));
}

TEST(Journal, TheWeeklyReviewCoversTheLastSevenDays)
{
    const auto review = [](const QDateTime& now) { return weeklyReview(handCheckedTrades(), now, Dates::newYork()); };
    EXPECT_EQ(review(wednesdayNoon).span, u"Mar 5 – Mar 12"_s);
    // SPY has left the week, so 538 - 498 = 40 remains, and Swing is left with NVDA alone.
    EXPECT_EQ(review(wednesdayNoon).text,
              u"Green week: +$40 over 5 trades, 2 winners (40%). Best setup: Swing (1/1, +$398)."_s);
    EXPECT_EQ(review(march(17, 12)).text,
              u"Red week: -$354 over 2 trades, 0 winners (0%). Best setup: Short-DTE (0/2, -$354)."_s);
    EXPECT_EQ(review(march(25, 12)).text, u"No closed trades in the last 7 days."_s);
}

TEST(Journal, CoachingGivesALineForEachRuleThatFires)
{
    EXPECT_THAT(coaching(handCheckedTrades()),
                ElementsAre(u"Swing accounts for 90% of your gross profit. Keep sizing toward it."_s,
                            u"Short-DTE is net -$456 over 3 trades. Review or pause it."_s));
    // The six trades share one setup and one day, netting 9 - 10 = -1. The losers were held (30 +
    // 3 * 110) / 4 = 90 minutes on average.
    EXPECT_THAT(
        coaching(tradesOf({5, 5, -1}, march(10, 10), 30) + tradesOf({-4, -3, -3}, march(10, 14), 110)),
        ElementsAre(
            u"Win rate is 0% in 2:00 – 4:00 vs 67% in 9:30 – 10:30. Consider trading less in the weaker window."_s,
            u"Short-DTE is net -$1 over 6 trades. Review or pause it."_s,
            u"Losers are held 1.5h on average vs 30m for winners. Cut faster when the stop is hit."_s,
            u"1 day(s) with 6+ trades ended red. A daily trade cap could curb overtrading."_s));

    const auto namesAWindow = [](qsizetype winsOfTwenty) {
        // The afternoon wins 1 in 5, or 20%. Seven morning wins in 20 make 35%, and the gap of 15
        // points is named; six make 30%, and 10 points are not enough.
        const Trades morning = tradesOf(QList<double>(winsOfTwenty, 1) + QList<double>(20 - winsOfTwenty, 0));
        return coaching(morning + tradesOf({1, 0, 0, 0, 0}, march(10, 14))).first().startsWith(u"Win rate");
    };
    EXPECT_TRUE(namesAWindow(7));
    EXPECT_FALSE(namesAWindow(6));
}

TEST(Journal, CoachingAsksForMoreTradesOnlyWhenThereAreTooFew)
{
    EXPECT_THAT(coaching(tradesOf({1, 1, 1, 1})), IsEmpty());
    EXPECT_EQ(noCoachingNote(tradesOf({1, 1, 1, 1})), u"Need at least 5 closed trades."_s);
    EXPECT_THAT(coaching(tradesOf({1, 1, 1, 1, -4})), IsEmpty());
    EXPECT_EQ(noCoachingNote(tradesOf({1, 1, 1, 1, -4})), u"Nothing stands out."_s);
}

TEST(Journal, TheCalendarShowsTheWholeMonthInTheLocalZone)
{
    const auto calendar = [](const QDateTime& now, const QTimeZone& zone = Dates::newYork()) {
        // SPY is left out of the trades but not of the book. The 5th still turns green, as the
        // book gives 498 - 102 = 396, while the closed count is 5 and the trades per day are 5 / 7
        // = 0.7.
        return activityCalendar(handCheckedTrades().mid(1), handCheckedBook(), now, zone);
    };
    using enum DayActivity;
    const ActivityCalendar tuesday = calendar(march(11, 23, 45));
    EXPECT_EQ(tuesday.month, u"March 2025"_s);
    EXPECT_EQ(tuesday.leadingBlanks, 6);
    EXPECT_EQ(tuesday.days.size(), 31);
    EXPECT_THAT(tuesday.days.mid(1, 11),
                ElementsAre(none, opened, opened, green, green, green, none, none, opened, red, none));
    // The streak of 7 runs from the 3rd to the 11th, and the weekend between does not break it.
    EXPECT_THAT((QStringList{tuesday.tradingDays, tuesday.greenDays, tuesday.streak, tuesday.closedThisMonth,
                             tuesday.tradesPerDay}),
                ElementsAre(u"7"_s, u"3"_s, u"7 days"_s, u"5"_s, u"0.7"_s));

    EXPECT_EQ(calendar(march(3, 12)).streak, u"1 day"_s);
    // Saturday itself has no activity, so the streak is 0 despite the active week before it.
    EXPECT_EQ(calendar(march(8, 12)).streak, u"0 days"_s);
    // QQQ's exit is at 04:30 on the 12th in Berlin, so the loss moves to that day.
    EXPECT_EQ(calendar(wednesdayNoon, QTimeZone("Europe/Berlin")).days.at(11), red);
    const ActivityCalendar june = calendar(wednesdayNoon.addMonths(3));
    EXPECT_EQ(june.leadingBlanks, 0);
    EXPECT_EQ(june.tradesPerDay, u"—"_s);
}

TEST(Journal, AnIdeasResultNeedsAnEntryAndAFiniteExit)
{
    EXPECT_EQ(parsePremium(u" 2.5\t"_s), 2.5);
    // QString can read inf and nan as numbers, so parsing alone would not keep them out.
    for (const char* text : {"", "2,5", "abc", "inf", "nan", "1e999"})
        EXPECT_EQ(parsePremium(QString::fromUtf8(text)), std::nullopt) << text;
    EXPECT_EQ(premiumChange({.entryPremium = 2, .exitPremium = 1.5}), (TonedText{u"-25.0%"_s, Tone::negative}));
    EXPECT_EQ(premiumChange({.entryPremium = 2, .exitPremium = 2}), (TonedText{u"+0.0%"_s, Tone::positive}));
    EXPECT_EQ(premiumChange({.entryPremium = 0, .exitPremium = 2}).text, u"—"_s);
    EXPECT_EQ(premiumChange({.entryPremium = 2}).text, u"—"_s);
}

TEST(EquityHistory, StepsByEachCloseAndEndsAtTheLiveMarks)
{
    const EquityHistory history(handCheckedBook(), {.startingBalance = 10000, .realizedPL = 538, .maxDrawdown = -354},
                                wednesdayNoon);
    ASSERT_EQ(history.series().size(), 7);
    EXPECT_EQ(history.series().first().date, march(3, 9, 59));
    EXPECT_DOUBLE_EQ(history.series().last().equity, 10538);
    EXPECT_DOUBLE_EQ(history.series().last().peak, 10892);

    // 10538 - 788 = 9750, which is 250 under the start. The peak stays that of the history, and
    // the drawdown stays the -354 passed in with the account's figures.
    const EquityHistory::Live down = history.live(-788, wednesdayNoon);
    EXPECT_THAT((QStringList{down.equity, down.change.text, down.peak, down.maxDrawdown}),
                ElementsAre(u"$9,750"_s, u"−$250 vs start"_s, u"$10,892"_s, u"−$354"_s));
    // The range is 10892 - 9750 = 1142; the margin is 15% of it below and 10% above.
    EXPECT_NEAR(down.yFloor, 9750 - 171.3, 1e-6);
    EXPECT_NEAR(down.yCeiling, 10892 + 114.2, 1e-6);
    EXPECT_EQ(history.live(462, wednesdayNoon).peak, u"$11,000"_s);

    const EquityHistory::Live flat =
        EquityHistory({}, {.startingBalance = 10000}, wednesdayNoon).live(0, wednesdayNoon);
    EXPECT_EQ(flat.change, (TonedText{u"+$0 vs start"_s, Tone::positive}));
    EXPECT_EQ(flat.maxDrawdown, u"$0"_s);
    // A flat line has no range, so a height of 2 keeps the axis from collapsing.
    EXPECT_EQ(flat.yCeiling - flat.yFloor, 2);
}

} // namespace
} // namespace corvantine::Journal
