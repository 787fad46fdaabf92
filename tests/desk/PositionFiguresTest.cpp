/*
 * Checks what is shown about open and closed positions: ledger rows, sale preview, account
 * summary, exposure, risk profile and risk log. The fixture builds positions at a fixed time, and
 * rows pair them with a quote, either through the row builder or by hand. Summary, exposure and
 * profile then work on those rows. Many cases sit right at a limit or lack a value, where a tone
 * changes or a dash replaces a number.
 */
#include "desk/PositionExposure.h"
#include "desk/PositionLedgerRow.h"
#include "desk/PositionRiskLog.h"
#include "desk/PositionRiskProfile.h"
#include "desk/PositionSale.h"
#include "desk/PositionSummary.h"
#include "desk/StrategyText.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

struct PositionFigures : testing::Test {
    const QDateTime now = newYorkTime("2025-11-17 10:00");

    // The contract symbol is the ticker plus the type, such as XCALL or XPUT, and tests use it as
    // the key of their quotes. Changing the pattern would leave those positions without a price.
    PaperPosition held(const QString& ticker, qint64 quantity, double entry,
                       SignalDirection type = SignalDirection::call) const
    {
        return {.id = QUuid::createUuid(),
                .createdAt = now,
                .ticker = ticker,
                .contractSymbol = ticker + toText(type),
                .expiration = u"2025-12-19"_s,
                .strike = 100,
                .optionType = type,
                .quantity = quantity,
                .entryPrice = entry};
    }
    static TonedText toned(const char* text, Tone tone) { return {QString::fromUtf8(text), tone}; }
};

TEST_F(PositionFigures, CaptionsStateTheStopsThatTheEngineUses)
{
    // The percentages are written out instead of read from the strategy, so a changed caption has
    // to be confirmed here.
    EXPECT_EQ(strategyCaption(ManageStrategy::scalper),
              u"Stop -15% · TP +10/+25% · exit at 70% time elapsed. For 0-3 DTE plays."_s);
    EXPECT_THAT(strategyCaption(ManageStrategy::shortDTE), HasText("Stop -20% · TP +25/+60% · exit at 60% time"));
    EXPECT_THAT(strategyCaption(ManageStrategy::swing), HasText("Stop -20% · TP +20/+50% · exit at 50% time"));
    EXPECT_THAT(strategyCaption(ManageStrategy::runner), HasText("Stop -20% · TP +40/+100% · trailing on"));
}

TEST_F(PositionFigures, RowsAreNewestFirstAndCountWholeDaysToTheClose)
{
    // The position of type none belongs to neither the calls nor the puts, which is why the
    // filters find 3 and 0 of the four.
    QList<PaperPosition> open{held(u"A"_s, 1, 1), held(u"B"_s, 1, 1), held(u"C"_s, 3, 1.2),
                              held(u"D"_s, 1, 1, SignalDirection::none)};
    open[0].expiration = u"2025-11-18"_s;
    open[1].expiration = u"2025-11-16"_s;
    // One second later than the others, C moves to the front. The rest tie and keep their order A,
    // B, D.
    open[2].createdAt = now.addSecs(1);
    open[3].expiration = u"soon"_s;
    const auto rows = PositionRow::listOf(open, {{u"CCALL"_s, {.contractMid = 1.5}}}, now);

    // A gain of 0.30 on 300 shares is 90, less 0.36 in charges, and 89.64 over a cost of 360 is
    // 24.9%.
    EXPECT_EQ(rows[0].plText(), toned("+$89.64 (+24.9%)", Tone::positive));
    // The quote has a mid but no price of the underlying, so there is no delta to show.
    EXPECT_EQ(rows[0].deltaText(), toned("—", Tone::secondary));
    EXPECT_EQ(rows[0].pickerText(), u"C – Dec 19 100 C (Long 3)"_s);
    EXPECT_EQ(rows[1].plText(), toned("—", Tone::secondary));
    EXPECT_EQ(rows[1].dte, 1);
    // An expiration already past counts as 0 days and not as a negative number, while the
    // unreadable date "soon" has no count.
    EXPECT_EQ(rows[2].dte, 0);
    EXPECT_EQ(rows[3].dte, std::nullopt);
    EXPECT_EQ(PositionRow::filtered(rows, PositionRow::Filter::calls).size(), 3);
    EXPECT_EQ(PositionRow::filtered(rows, PositionRow::Filter::puts).size(), 0);
}

TEST_F(PositionFigures, LevelsFollowTheAverageEntryAndLightUpWhenNear)
{
    PaperPosition position = held(u"SPY"_s, 1, 1);
    // Buying one at 3 after one at 1 moves the average entry to 2.00, so the stop of -10% lies at
    // 1.80 and the first target at 2.50.
    position.addContracts(1, 3, {}, now);
    position.stopLossPct = -0.10;
    // The position is captured by reference, so setting tp1Hit further down shows in the rows
    // built after it.
    const auto at = [&](std::optional<double> mid) { return PositionLedgerRow{position, {.contractMid = mid}}; };

    // A level lights up within 5% of itself: the stop up to 1.80 × 1.05 = 1.89, the target from
    // 2.50 × 0.95 = 2.375. Once the target was hit it stays dim, even above its price.
    EXPECT_EQ(at(1.89).stop(), toned("1.80", Tone::negative));
    EXPECT_EQ(at(1.90).stop().tone, Tone::secondary);
    EXPECT_EQ(at({}).stop().tone, Tone::secondary);
    EXPECT_EQ(at({}).value(), u"N/A"_s);
    EXPECT_EQ(at(2.375).takeProfit1(), toned("2.50", Tone::positive));
    EXPECT_EQ(at(2.37).takeProfit1().tone, Tone::secondary);
    position.tp1Hit = true;
    EXPECT_EQ(at(2.60).takeProfit1().tone, Tone::secondary);
}

TEST_F(PositionFigures, ClosedTradesComeByLatestExitAndKeepTheirOrderOnATie)
{
    QList<PaperPosition> book;
    // The reference returned by emplace_back lets close() change the stored position and not a
    // copy.
    for (const auto& [ticker, seconds] : {std::pair{u"none"_s, 0}, {u"early"_s, 0}, {u"tie1"_s, 60}, {u"tie2"_s, 60}})
        book.emplace_back(held(ticker, 1, 2.5)).close(2.3762, u"Stop"_s, now.addSecs(seconds));
    // A closed trade without an exit time is still listed, but after those that have one. The open
    // position added below is left out.
    book[0].exitedAt.reset();
    book[2].notes = u"gap down"_s;
    book.append(held(u"open"_s, 1, 1));

    const auto closed = closedByLatestExit(book);
    QStringList order;
    std::ranges::transform(closed, std::back_inserter(order), &PaperPosition::ticker);
    EXPECT_EQ(order.join(u' '), u"tie1 tie2 early none"_s);
    // The loss of 0.1238 on 100 shares is 12.38, and 0.12 in charges makes it 12.50, which is 5.0%
    // of the 250 paid.
    EXPECT_EQ(closedPLDollars(closed[0]), toned("-12.50", Tone::negative));
    EXPECT_EQ(closedPLPercent(closed[0]), toned("-5.0%", Tone::negative));
    EXPECT_EQ(closedNotes(closed[0]), u"Stop · gap down"_s);
}

TEST_F(PositionFigures, TheSalePreviewUsesTheAverageEntryAndRefusesWhatIsNoPrice)
{
    PaperPosition position = held(u"SPY"_s, 1, 1.0);
    position.addContracts(1, 1.4, {}, now);
    // The average entry is 1.20, so 0.30 on 200 shares gives 60.00. Unlike the figures of a closed
    // trade, the preview takes off no charges.
    EXPECT_EQ(PositionSale::preview(position, u"1.50"_s), toned("+60.00 (+25.0%)", Tone::positive));
    // The preview still works out a negative number as a loss, while exitPrice() below refuses it.
    EXPECT_EQ(PositionSale::preview(position, u"-1"_s).tone, Tone::negative);
    // What is not a price has no figure, and so neither gain nor loss.
    for (const char* typed : {"1,5", "abc", ""})
        EXPECT_EQ(PositionSale::preview(position, QString::fromUtf8(typed)), toned("—", Tone::text)) << typed;
    // An entry of zero leaves nothing to divide by, so only the percentage becomes a dash.
    EXPECT_EQ(PositionSale::preview(held(u"FREE"_s, 1, 0), u"1"_s).text, u"+100.00 (—)"_s);

    // Zero is a valid exit, since an option can end worthless.
    EXPECT_EQ(PositionSale::exitPrice(position, u"0"_s), 0);
    // The text must be a plain number with no trailing space. 1e308 is still finite, but
    // multiplying it by 100 shares would overflow.
    for (const char* typed : {"", "1.5 ", "1,5", "-1", "inf", "nan", "1e308"})
        EXPECT_EQ(PositionSale::exitPrice(position, QString::fromUtf8(typed)), std::nullopt) << typed;
}

TEST_F(PositionFigures, TheSummaryAddsUpAndGuardsItsDivisions)
{
    // Dividing by 100 makes one contract cost exactly the given dollars. Against the cap of 800,
    // 640 is 80% and still positive, 700 is 87.5% and a warning, and 900 is over the limit.
    const auto withCost = [&](double cost) { return PositionSummary::of({{held(u"SPY"_s, 1, cost / 100)}}, {}, {}); };
    EXPECT_EQ(withCost(900).budgetText, toned("112.5%", Tone::negative));
    EXPECT_EQ(withCost(700).budgetTone, Tone::warning);
    EXPECT_EQ(withCost(640).budgetTone, Tone::positive);
    EXPECT_EQ(withCost(640).cap, u"Cap $800 (8%)"_s);

    const QList<PositionRow> rows{{held(u"SPY"_s, 3, 1.2), 1.5}};
    const auto summary = PositionSummary::of(rows, {}, {.total = -500, .today = -100});
    // Equity is the starting 10,000 less the realized 500 plus the open gain of 89.64. The day's
    // result joins today's -100 with that same open gain.
    EXPECT_EQ(summary.equity.value.text, u"$9,589.64"_s);
    EXPECT_EQ(summary.dayPL.value, toned("-$10.36", Tone::negative));
    EXPECT_EQ(summary.unrealized.sub, toned("+24.90%", Tone::positive));
    EXPECT_EQ(summary.premium.sub.text, u"3.8% of equity"_s);

    // Starting from zero the equity is negative and the cap is nothing, so the percentages of
    // equity are blank and the budget reads 0.0%.
    const auto broke = PositionSummary::of(rows, {.startingBalance = 0}, {.total = -500});
    EXPECT_EQ(broke.dayPL.sub.text + broke.premium.sub.text, QString());
    EXPECT_EQ(broke.budgetText.text, u"0.0%"_s);
}

TEST_F(PositionFigures, ExposureCountsAnUnquotedPositionInThePremiumOnly)
{
    const PositionGreeks put{.delta = -0.4, .gamma = 0.03, .theta = -0.05, .vega = 12, .spot = 100};
    const QList<PositionRow> rows{{held(u"SPY"_s, 2, 1, SignalDirection::put), 1, put}, {held(u"QQQ"_s, 1, 6)}};
    const auto exposure = PositionExposure::of(
        rows, {.equity = 100'000, .riskPerTradePct = 0.01, .maxDailyLossDollars = 200, .realizedToday = -101});

    // Two contracts make 200 shares, so a delta of -0.4 becomes -80. Vega is already per contract
    // and is only doubled, from 12 to 24.
    EXPECT_EQ(exposure.delta, toned("-80.00", Tone::negative));
    EXPECT_EQ(exposure.gamma.text + exposure.theta.text + exposure.vega.text, u"+6.00-10.00+24.00"_s);
    EXPECT_EQ(exposure.missingNote, u"1 position(s) missing live data"_s);
    // Shares are taken of the total premium of 800, where QQQ has 600. It counts here although it
    // has no greeks.
    EXPECT_EQ(exposure.topTickers,
              (QList<PositionExposure::TickerShare>{{u"QQQ"_s, 0.75, Tone::warning}, {u"SPY"_s, 0.25, Tone::accent}}));
    EXPECT_EQ(exposure.bias, toned("Bearish", Tone::negative));
    EXPECT_DOUBLE_EQ(exposure.biasGauge, 0.3);
    EXPECT_EQ(exposure.premiumAtRisk.text, u"-$800"_s);
    // Today's realized loss of 101 is 50.5% of the limit of 200. Without a limit there is a dash,
    // and a limit with no loss gives 0.0%.
    EXPECT_EQ(exposure.dailyLimitUsed, toned("50.5%", Tone::warning));
    EXPECT_EQ(exposure.perTradeRisk, u"-$1,000"_s);
    EXPECT_EQ(exposure.largestPosition, u"QQQ $600"_s);

    const auto empty = PositionExposure::of({}, {});
    EXPECT_EQ(empty.bias.text, u"Neutral"_s);
    EXPECT_EQ(empty.premiumAtRisk.text + empty.dailyLimitUsed.text + empty.largestPosition, u"$0——"_s);
    EXPECT_EQ(PositionExposure::of({}, {.maxDailyLossDollars = 200}).dailyLimitUsed, toned("0.0%", Tone::positive));
}

TEST_F(PositionFigures, TheProfileFindsBreakevensAndClaimsNothingWithoutQuotes)
{
    const QList<PaperPosition> straddle{held(u"X"_s, 1, 3.5), held(u"X"_s, 1, 3.5, SignalDirection::put)};
    const LivePriceSnapshot quote{.underlyingLast = 100, .contractMid = 3};
    const auto priced =
        PositionRiskProfile::of(PositionRow::listOf(straddle, {{u"XCALL"_s, quote}, {u"XPUT"_s, quote}}, now));
    // One point for each whole percent from -10 to +10, both ends included.
    EXPECT_EQ(priced.series.size(), 21);
    EXPECT_EQ(priced.currentText, toned("-$100", Tone::negative));
    // A straddle loses at the present price and gains from a large move either way, so a breakeven
    // is expected on both sides.
    EXPECT_THAT(priced.breakeven.toStdString(), testing::MatchesRegex(R"(-[0-9.]+% / \+[0-9.]+%)"));

    const auto unpriced = PositionRiskProfile::of(PositionRow::listOf(straddle, {}, now));
    EXPECT_EQ(unpriced.breakeven, u"—"_s);
    // A mid, but no implied volatility to move it by: the P&L is the same at every move.
    EXPECT_EQ(PositionRiskProfile::of({{straddle.first(), 5}}).breakeven, u"Profitable across ±10%"_s);
    // The entry was 3.5, so a fixed mid of 2 is a loss at every move, just as 5 was a gain.
    EXPECT_EQ(PositionRiskProfile::of({{straddle.first(), 2}}).breakeven, u"Not within ±10%"_s);
    EXPECT_EQ(unpriced.readouts.first().text, u"—"_s);

    // The line from -10 to 30 crosses zero a quarter of the way, at 1.25, which is shown as +1.2%.
    // A result of exactly zero counts as profitable and not as a crossing.
    EXPECT_EQ(PositionRiskProfile::breakevenOf({{1, -10}, {2, 30}}), u"+1.2%"_s);
    EXPECT_EQ(PositionRiskProfile::breakevenOf({{1, 0}, {2, 30}}), u"Profitable across ±10%"_s);
    EXPECT_EQ(PositionRiskProfile::breakevenOf({{1, -10}, {2, -1}}), u"Not within ±10%"_s);
}

TEST_F(PositionFigures, TheRiskLogPutsHaltsFirstAndKeepsTheNewest)
{
    PositionRiskLog::Sources sources{.account = {.autoBuyHalted = true}, .monitorHalted = true};
    sources.gateLog = {{.at = now, .ticker = u"OK"_s, .allowed = true}, {.at = now, .ticker = u"NVDA"_s}};
    for (int age = 0; age < 12; ++age)
        sources.autoLog.append({.timestamp = now.addSecs(-age),
                                .ticker = u"SPY"_s,
                                .action = u"AUTO SELL"_s,
                                .price = 1.2,
                                .reason = u"Target"_s});

    const auto entries = PositionRiskLog::entries(sources);
    // The two halts and the NVDA block leave room for six of the twelve sales, so the last entry
    // is 5 seconds old. The allowed gate entry is not listed.
    ASSERT_EQ(entries.size(), 9);
    EXPECT_EQ(entries[0].body, u"Circuit breaker tripped."_s);
    EXPECT_EQ(entries[1].title, u"Monitor halted"_s);
    EXPECT_EQ(entries[2].title, u"Risk gate: NVDA"_s);
    EXPECT_EQ(entries[3], (PositionRiskLog::Entry{PositionRiskLog::Entry::Kind::sale, now, u"Auto Sell · SPY"_s,
                                                  u"Target @ 1.20"_s}));
    EXPECT_EQ(entries[8].time, now.addSecs(-5));
}

} // namespace

} // namespace corvantine
