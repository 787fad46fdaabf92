/*
 * Checks the texts of the generate and monitor pages: watchlist tiles, countdowns, ages,
 * confidence tiers, order lines and limits. The functions are given both the moment and the
 * present time, so a test can place itself exactly on a limit. Many cases come in pairs around a
 * rounding step or a change of unit.
 */
#include "desk/GenerateText.h"
#include "desk/MonitorText.h"
#include "support/Rig.h"

#include <gmock/gmock.h>

namespace corvantine {
namespace {

// Fractions are kept to the millisecond, since tests such as 89.9 against 90 seconds depend on
// them.
QDateTime pagesNoon(double secondsLater = 0)
{
    return newYorkTime("2025-11-17 12:00").addMSecs(qRound64(secondsLater * 1000));
}

TEST(GenerateText, RanksTheWatchlistByMoveWithUnknownsAsAHundredPercent)
{
    const QHash<QString, EquityQuote> quotes{{u"UP"_s, {.last = 102, .bid = 1.5, .ask = 1.55, .prevClose = 100}},
                                             {u"DOWN"_s, {.last = 98, .bid = 1.5, .prevClose = 100}},
                                             {u"FLAT"_s, {.last = 100, .bid = 0, .ask = 1, .prevClose = 100}},
                                             {u"MOON"_s, {.last = 250, .prevClose = 100}},
                                             {u"NEW"_s, {.last = 5, .prevClose = 0}}};
    // The keys of a hash come in no fixed order, so the ranking has to settle ties itself: GONE is
    // added last and still comes before NEW.
    const auto tiles = GenerateText::watchlistTiles(quotes.keys() << u"GONE"_s, quotes);
    QStringList lines;
    for (const auto& tile : tiles)
        lines.append(QStringList{tile.ticker, tile.change.text, tile.price, tile.bidAsk}.join(u' '));

    // Ranking goes by the size of the move, whatever its sign. GONE has no quote and NEW no
    // previous close, so both rank as 100%, below MOON at 150%. Bid and ask appear only when both
    // are above zero, and so FLAT with a bid of 0 shows dashes.
    EXPECT_EQ(lines, (QStringList{u"MOON +150.00% $250.00 —/—"_s, u"GONE — — —/—"_s, u"NEW — $5.00 —/—"_s,
                                  u"DOWN -2.00% $98.00 —/—"_s, u"UP +2.00% $102.00 1.50/1.55"_s,
                                  u"FLAT +0.00% $100.00 —/—"_s}));
    EXPECT_EQ(tiles.last().change.tone, Tone::positive);
}

TEST(GenerateText, RoundsTheCountdownAndCutsTheAge)
{
    // The countdown rounds 2.5 up to 3 and stops at 0 once the time has passed, whereas an age of
    // 4.9 seconds is cut to 4.
    EXPECT_EQ(GenerateText::countdown(pagesNoon(2.5), pagesNoon(), true).text, u"next: 3s");
    EXPECT_EQ(GenerateText::countdown(pagesNoon(-4), pagesNoon(), true).text, u"next: 0s");
    EXPECT_EQ(GenerateText::countdown(pagesNoon(9), pagesNoon(), false).text, u"paused · signed out");
    EXPECT_EQ(GenerateText::freshness(pagesNoon(), pagesNoon(4.9), false), u"updated 4s ago");
}

TEST(GenerateText, NamesTheTierAndTheLiveMove)
{
    // Each tier begins at its round number: 90, 80 and 70 belong to the higher tier, 89, 79 and 69
    // to the one below.
    for (const auto& [confidence, tier] : {std::pair{90, u"HIGH"},
                                           {89, u"ELEVATED"},
                                           {80, u"ELEVATED"},
                                           {79, u"STANDARD"},
                                           {70, u"STANDARD"},
                                           {69, u"BASE"}})
        EXPECT_EQ(GenerateText::sizing({.confidence = confidence}).tier, QStringView(tier));
    EXPECT_EQ(
        GenerateText::sizing({.confidence = 85, .suggestedContracts = 2}).tip,
        u"Confidence tier ELEVATED → TP1 trim · TP2 close. Auto-manager will trim at TP1 and close the remainder at TP2.");
    // The move of -0.04% is shown as -0.0%, but the tone follows the unrounded value and stays
    // negative.
    EXPECT_EQ(GenerateText::liveLine({.contractMid = 1.234, .pnlPctVsEntry = -0.0004}),
              (TonedText{u"Live mid $1.23 · -0.0% vs entry"_s, Tone::negative}));
    EXPECT_EQ(GenerateText::liveLine({}).text, QString());
}

TEST(MonitorText, CutsAgesToWholeUnits)
{
    // A unit changes only when it is full, so 3599 seconds are 59 minutes and not an hour. A time
    // in the future is shown as negative seconds, without an error.
    for (const auto& [seconds, text] : {std::pair{-5.0, u"-5s ago"},
                                        {59.9, u"59s ago"},
                                        {60, u"1m ago"},
                                        {3599, u"59m ago"},
                                        {3600, u"1h ago"},
                                        {86'399, u"23h ago"},
                                        {86'400, u"1d ago"}})
        EXPECT_EQ(MonitorText::relativeTime(pagesNoon(), pagesNoon(seconds)), QStringView(text));
    EXPECT_EQ(MonitorText::supervisorChip(pagesNoon(), pagesNoon(89.9)),
              (TonedText{u"SUPERVISOR OK 89s"_s, Tone::positive}));
    // The chip is positive below 90 seconds and warns from exactly 90 on.
    EXPECT_EQ(MonitorText::supervisorChip(pagesNoon(), pagesNoon(90)).tone, Tone::warning);
}

TEST(MonitorText, WritesContractsOrdersAndLimits)
{
    // A part that is absent is left out of the line. A date that cannot be read, such as 11/06
    // without a year, is shown as it was written.
    EXPECT_EQ(MonitorText::contractLine({.strike = 190, .expiration = u"2025-11-06"_s}), u"Call 190 · Nov 6");
    EXPECT_EQ(MonitorText::contractLine({.strike = 12.25}), u"Call 12.25");
    EXPECT_EQ(MonitorText::contractLine({.direction = SignalDirection::put, .expiration = u"11/06"_s}), u"Put · 11/06");

    const auto lines = MonitorText::orderLogLines({{.at = pagesNoon(),
                                                    .mode = u"LIVE"_s,
                                                    .side = u"BUY"_s,
                                                    .symbol = u"SPY   251219C00600000"_s,
                                                    .quantity = 2,
                                                    .price = 1.5}},
                                                  pagesNoon());
    // The run of spaces that pads the symbol shrinks to one. Only the first three cells are
    // compared, so later ones may change freely.
    EXPECT_EQ(lines.first().cells.first(3),
              (QList<TonedText>{
                  {u"BUY"_s, Tone::warning}, {u"LIVE"_s, Tone::negative}, {u"SPY 251219C00600000 ×2 @ 1.50"_s}}));

    // With no limits set the text speaks of mirror mode. Setting a minimum confidence alone is
    // enough to list the limits, with the others at their defaults.
    EXPECT_THAT(MonitorText::riskSummary({}).text, HasText("Mirror mode"));
    EXPECT_EQ(MonitorText::riskSummary({.minConfidence = 60}).text,
              u"slip ≤1000% · prem ≤100.00 · 100 open · 1000000000/day");
}

} // namespace
} // namespace corvantine
