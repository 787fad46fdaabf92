/*
 * Checks the figures and short texts that the feed, order ticket, chart, market figures and
 * activity list build from plain data. The helpers supply a fixed clock, one scanner idea and a
 * flat text form of the results, so whole rows can be compared as strings. An idea becomes a feed
 * row first, and the ticket and the chart header are worked out from that row. Times are offsets
 * from one fixed moment, so they do not depend on when the tests run.
 */
#include "desk/ActivityItem.h"
#include "desk/OrderTicket.h"
#include "desk/OverviewFigures.h"
#include "desk/SignalChart.h"
#include "support/TradingRig.h"

namespace corvantine {
namespace {

using testing::ElementsAre;

// A negative argument gives a later moment, which some tests use to put records after the fixed
// time.
QDateTime overviewTime(int secondsAgo = 0)
{
    return newYorkTime("2025-11-17 10:00").addSecs(-secondsAgo);
}

GeneratedSignal overviewIdea(int age, const QString& contractSymbol = {})
{
    return {.createdAt = overviewTime(age),
            .ticker = u"aapl"_s,
            .contractSymbol = contractSymbol,
            .expiration = u"2025-11-21"_s,
            .strike = 232.5,
            .mid = 2,
            .underlyingLast = 231,
            .suggestedStopPremium = 1.5,
            .suggestedTakeProfitPremium = 2.8};
}

// Calling first() needs a non-empty feed, so the builder has to keep a lone idea.
FeedSignal overviewRow(const GeneratedSignal& idea)
{
    return FeedSignal::build({}, {idea}, {}, overviewTime()).first();
}

QStringList activityLines(const ActivityItem::Sources& sources, ActivityItem::Filter filter = {})
{
    QStringList lines;
    for (const ActivityItem& item : ActivityItem::newest(sources, filter))
        lines.append(item.details + u" | "_s + item.status.text + u" | "_s + item.note);
    return lines;
}

TEST(FeedSignal, MergesBothSourcesNewestFirstAndSaysWhatCanStillBeBought)
{
    const PaperPosition held = TradingRig::spyCall(1, 2).toPosition(overviewTime());
    // The first alert and the oldest idea both name the held contract, but only the idea turns
    // Filled. The alert stays New and can still be bought.
    const QList<DetectedSignal> alerts{
        {.timestamp = overviewTime(1800), .authorName = u"ada"_s, .contractSymbol = held.contractSymbol},
        {.timestamp = overviewTime(5), .outcome = DetectedSignal::Outcome::failed}};
    // The ages straddle a limit: at 1799 seconds an idea is Active, at 1800 it is Expired yet
    // still actionable. The alert that is also 1800 seconds old comes before the idea it ties
    // with. At 4000 seconds Filled wins over Expired.
    const auto feed =
        FeedSignal::build(alerts, {overviewIdea(1800), overviewIdea(1799), overviewIdea(4000, held.contractSymbol)},
                          {held}, overviewTime());

    QStringList rows;
    for (const FeedSignal& row : feed)
        rows.append(row.source + u' ' + row.status.text + (row.actionable ? u"!"_s : QString()));
    EXPECT_THAT(rows, ElementsAre(u"Parsed alert Blocked"_s, u"Scanner Active!"_s, u"Alert · ada New!"_s,
                                  u"Scanner Expired!"_s, u"Scanner Filled"_s));

    EXPECT_EQ(FeedSignal::selected(feed, feed[4].id).value().id, feed[4].id);
    // An unknown id falls back to the first actionable row, here index 1 because row 0 is Blocked.
    // With no actionable row the first one is taken, and an empty feed gives nothing.
    EXPECT_EQ(FeedSignal::selected(feed, QUuid::createUuid()).value().id, feed[1].id);
    EXPECT_EQ(FeedSignal::selected({feed[0], feed[4]}, {}).value().id, feed[0].id);
    EXPECT_FALSE(FeedSignal::selected({}, {}));
}

TEST(OrderTicket, PricesThePlanAndGivesOddsOnlyForAStopBelowTheEntry)
{
    GeneratedSignal idea = overviewIdea(0);
    const OrderTicket::Plan plan = OrderTicket::plan(overviewRow(idea), 5);
    // Five contracts of 100 shares at 2.00 cost 1,000, and the maximum loss is that whole cost,
    // not the loss at the stop. The ratio is 0.80 to gain over 0.50 to lose, hence 1.6.
    EXPECT_THAT((QStringList{plan.cost, plan.maxLoss, plan.stop, plan.target, plan.riskReward}),
                ElementsAre(u"$1,000.00"_s, u"-$1,000.00 (100%)"_s, u"1.50   -25%"_s, u"2.80   +40%"_s, u"1 : 1.6"_s));
    EXPECT_EQ(OrderTicket::suggestedQuantity(overviewRow(idea)), 1);

    // A stop at the entry leaves zero to lose, so there is no ratio to divide out and the text
    // stays blank.
    idea.suggestedStopPremium = idea.mid;
    EXPECT_TRUE(OrderTicket::plan(overviewRow(idea), 1).riskReward.isEmpty());
}

TEST(SignalChart, HeaderFallsBackToThePriceAtTheScan)
{
    const FeedSignal signal = overviewRow(overviewIdea(0));
    const SignalChart::Header unquoted = SignalChart::header(signal, {});
    EXPECT_EQ(unquoted.contract, u"AAPL Nov 21 232.5 Call"_s);
    // Without a quote the price is the idea's underlyingLast in a neutral tone, and there is no
    // previous close to measure a change from.
    EXPECT_EQ(unquoted.price, (TonedText{u"$231.00"_s, Tone::text}));
    EXPECT_TRUE(unquoted.change.text.isEmpty());

    const SignalChart::Header quoted = SignalChart::header(signal, {.last = 198, .prevClose = 200});
    EXPECT_EQ(quoted.price, (TonedText{u"$198.00"_s, Tone::negative}));
    EXPECT_EQ(quoted.change, (TonedText{u"-1.00%"_s, Tone::negative}));
}

TEST(SignalChart, ScaleReachesForAStrikeOnlyWithinHalfItsSpan)
{
    const Candle bar{.time = Dates::parseIso(u"2025-11-17T00:00:00Z").value(), .high = 200, .low = 100};
    const QList<Candle> bars(90, bar);
    // The padding is 6% of the bars' own span of 100, even when the strike widens the range: 249 +
    // 6 = 255 and 51 - 6 = 45. At 250 or 50 the strike is exactly half a span away and is dropped.
    EXPECT_DOUBLE_EQ(SignalChart::scale(bars, 249).top, 255);
    EXPECT_DOUBLE_EQ(SignalChart::scale(bars, 51).bottom, 45);
    EXPECT_DOUBLE_EQ(SignalChart::scale(bars, 250).top, 206);
    EXPECT_FALSE(SignalChart::scale(bars, 50).strike);
    EXPECT_EQ(SignalChart::scale(bars, {}).labelStep, 15);

    const SignalChart::Scale flat = SignalChart::scale({{.high = 5, .low = 5}}, {});
    // A range of zero height could not place a price, so it is opened to 0.02.
    EXPECT_NEAR(flat.top - flat.bottom, 0.02, 1e-9);
    EXPECT_EQ(flat.labelStep, 1);
    EXPECT_EQ(SignalChart::body({.open = 5, .high = 5, .low = 5, .close = 5}, flat), (SignalChart::Body{5, 5}));
    // The bar starts at midnight UTC, which is still November 16 in New York, so the label has to
    // take the UTC date.
    EXPECT_EQ(SignalChart::dayLabel(bar), u"Nov 17"_s);
}

TEST(SignalChart, ADojiHasABodyAndEveryBodyIsLiftedTheSameWay)
{
    const QList<Candle> bars{{.open = 150, .high = 200, .low = 100, .close = 150},
                             {.open = 120, .high = 130, .low = 110, .close = 125},
                             {.open = 125, .high = 130, .low = 110, .close = 120}};
    const SignalChart::Scale scale = SignalChart::scale(bars, {});
    // The lift is 0.2% of the 100 that the bars span together. It goes on the upper end of a body,
    // so 125 becomes 125.2 whether it is the close or the open, and a doji gains a visible height.
    EXPECT_DOUBLE_EQ(scale.bodyLift, 0.2);
    EXPECT_EQ(SignalChart::body(bars[0], scale), (SignalChart::Body{150, 150.2})) << "drawn rising";
    EXPECT_EQ(SignalChart::body(bars[1], scale), (SignalChart::Body{120, 125.2}));
    EXPECT_EQ(SignalChart::body(bars[2], scale), (SignalChart::Body{125.2, 120}));
}

TEST(SignalChart, MarkersOutsideTheDayWidenItsStrip)
{
    const auto range = SignalChart::dayRange({.last = 105, .dayHigh = 110, .dayLow = 100}, 120).value();
    // The price 120 lies above the day's high, so the strip runs from 100 to 120. The high then
    // sits at 10/20, the last price at 5/20 and the outside marker at the end. A day with no range
    // has no strip at all.
    EXPECT_DOUBLE_EQ(range.highPlace, 0.5);
    ASSERT_EQ(range.markers.size(), 2);
    EXPECT_DOUBLE_EQ(range.markers[0].place, 0.25);
    EXPECT_DOUBLE_EQ(range.markers[1].place, 1);
    EXPECT_FALSE(SignalChart::dayRange({.last = 100, .dayHigh = 100, .dayLow = 100}, 120));
}

TEST(OverviewFigures, BreadthCountsOnlyWhatMoved)
{
    // The score is the share of risers among the quotes that moved: 1 of 8 is 12.5, shown as 13.
    // Scores of 60 and 40 already count as Bullish and Bearish. Quotes that all stand still give
    // 50, which differs from having no usable quote.
    const QList<std::pair<QList<double>, QString>> cases{{{}, u"No data —"_s},
                                                         {{1, 1, 1, -1, -1}, u"Bullish 60"_s},
                                                         {{1, 1, -1, -1, -1}, u"Bearish 40"_s},
                                                         {{1, -1, 0, 0, 0}, u"Neutral 50"_s},
                                                         {{0, 0}, u"Neutral 50"_s},
                                                         {{1, -1, -1, -1, -1, -1, -1, -1}, u"Bearish 13"_s}};
    for (const auto& [moves, expected] : cases) {
        QHash<QString, EquityQuote> quotes{{u"UNQUOTED"_s, {}}};
        for (const double move : moves)
            quotes.insert(QString::number(quotes.size()), {.last = 100 + move, .prevClose = 100});
        const OverviewFigures::Breadth breadth = OverviewFigures::breadth(quotes);
        EXPECT_EQ(breadth.verdict.text + u' ' + breadth.score, expected);
    }
}

TEST(OverviewFigures, BotStatusPutsAHaltFirstAndKeepsTheToneOfAnError)
{
    using enum DiscordMonitor::State;
    // The first flag outranks even a ready monitor. With both flags off the text is Stopped,
    // although the state is an error.
    EXPECT_EQ(OverviewFigures::botStatus(true, false, ready), (TonedText{u"Halted"_s, Tone::warning}));
    EXPECT_EQ(OverviewFigures::botStatus(false, false, error), (TonedText{u"Stopped"_s, Tone::warning}));
    EXPECT_EQ(OverviewFigures::botStatus(false, true, error).text, u"Error"_s);
    EXPECT_EQ(OverviewFigures::botStatus(false, true, identifying).text, u"Connecting"_s);
}

TEST(OverviewFigures, ListsAreCutBeforeTheyAreShown)
{
    // The lower-case spy matches a leading index symbol and is not listed twice, while h falls off
    // the end.
    EXPECT_EQ(OverviewFigures::watchedSymbols(u"spy a b c d e f g h"_s.split(u' ')).join(u' '),
              u"SPY QQQ IWM DIA A B C D E F G"_s);

    QList<PaperPosition> book;
    // Integer division gives neighbours the same second, such as 48 and 49. Newest first, with
    // ties in book order, starts 48, 49, 46, 47, so the fortieth is 11.
    for (int index = 0; index < 50; ++index)
        book.append({.createdAt = overviewTime(-index / 2), .quantity = index});
    const QList<PaperPosition> newest = OverviewFigures::newestTrades(book);
    ASSERT_EQ(newest.size(), 40);
    EXPECT_EQ(newest.first().quantity, 48);
    EXPECT_EQ(newest.last().quantity, 11);
}

TEST(OverviewFigures, AverageReturnSkipsTradesThatHaveNone)
{
    PaperPosition unpriced{.quantity = 1, .entryPrice = 1, .status = PaperPosition::Status::closed};
    PaperPosition doubled = unpriced;
    doubled.exitPrice = 2;
    EXPECT_EQ(OverviewFigures::averageReturn({unpriced}), (TonedText{u"—"_s, Tone::secondary}));
    // The trade without an exit price must stay out of the divisor too. Counted as zero, it would
    // halve the average to about 50%.
    EXPECT_EQ(OverviewFigures::averageReturn({unpriced, doubled}), (TonedText{u"+99.9%"_s, Tone::positive}));
}

TEST(ActivityItem, APartialSaleAddsASaleButNoBuy)
{
    const PaperPosition bought = TradingRig::spyCall(4, 2).toPosition(overviewTime(60));
    // One purchase is now two records, 1 sold at 3.00 and 3 left over. The list has to join them
    // into a single buy of 4 and still show both sales.
    PartialSale sale = PartialSale::split(bought, 1, 3, overviewTime(30), u"TP1 partial of position "_s);
    sale.rest.close(2.5, u"Trailing stop"_s, overviewTime());
    // The word "partial" in a free note must not make the remainder look like a partial sale and
    // lose its buy.
    sale.rest.notes = u"took a partial of it earlier"_s;

    EXPECT_THAT(activityLines({.book = {sale.sold, sale.rest}}),
                ElementsAre(u"Sold 3 SPY Dec 19 580 C @ 2.50 | Filled | Trailing stop"_s,
                            u"Sold 1 SPY Dec 19 580 C @ 3.00 | Filled | "_s,
                            u"Bought 4 SPY Dec 19 580 C @ 2.00 | Filled | Manual"_s));
}

TEST(ActivityItem, ShowsTheNewestEightOfAKindAndKeepsTheOrderOfTheSourcesInATie)
{
    const QDateTime now = overviewTime();
    // The records share one moment, so the expected order is that of the sources: book, detected,
    // gate log, orders. The allowed gate entry gives no line, missing values show as "?" or a
    // dash, and the 61-character source text is cut to 60.
    ActivityItem::Sources sources{
        .book = {TradingRig::spyCall(1, 2).toPosition(now)},
        .detected = {{.timestamp = now, .ticker = u"AMD"_s, .confidence = 70, .sourceText = QString(61, u'x')}},
        .gateLog = {{.at = now, .ticker = u"OK"_s, .allowed = true},
                    {.at = now, .ticker = u"AMD"_s, .reason = u"Late"_s}},
        .orders = {
            {.at = now, .mode = u"LIVE"_s, .side = u"BUY"_s, .symbol = u"X"_s, .quantity = 2, .detail = u"No"_s}}};
    const QString block = u"Risk gate blocked AMD | Blocked | Late"_s;
    EXPECT_THAT(activityLines(sources),
                ElementsAre(HasText("Bought 1 SPY"),
                            u"AMD — ? C @ —  (Confidence: 70%) | Pending | "_s + QString(60, u'x'), block,
                            u"BUY 2 X @ — | Failed | LIVE · No"_s));

    // These orders are 1 to 9 seconds later than the rest, so the newest eight end at second 2.
    for (int later = 1; later <= 9; ++later)
        sources.orders.append({.at = overviewTime(-later), .quantity = later});
    const QList<ActivityItem> shown = ActivityItem::newest(sources, ActivityItem::Filter::all);
    ASSERT_EQ(shown.size(), 8);
    EXPECT_EQ(shown.last().time, overviewTime(-2));
    // The filter has to run before the cut to eight. Otherwise the nine newer orders would push
    // the older block out of the list.
    EXPECT_THAT(activityLines(sources, ActivityItem::Filter::alerts), ElementsAre(block));
}

} // namespace
} // namespace corvantine
