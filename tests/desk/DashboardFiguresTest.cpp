/*
 * Checks the texts and tones of the dashboard figures, the clock labels and the exported CSV. The
 * tests pass plain values and compare finished strings, so rounding, signs and the edges of the
 * bands show up in the output.
 */
#include "desk/DashboardFigures.h"

#include "desk/AlertStatus.h"
#include "desk/CSVExporter.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

using DashboardFigures::Figure;

TEST(DashboardFigures, DollarsAreUngroupedAndZeroCountsAsAGain)
{
    const PaperAccount::Stats stats{.startingBalance = 12500.75,
                                    .realizedPL = -12.5,
                                    .openCount = 2,
                                    .closedCount = 3,
                                    .winningClosed = 2,
                                    .losingClosed = 1,
                                    .winRate = 2.0 / 3};

    // The unrealized 12.50 cancels the realized loss of 12.50, so the total is zero and equity
    // equals the starting balance. The caption drops the cents, where rounding 12500.75 would show
    // $12501.
    EXPECT_THAT(DashboardFigures::headline(stats.withUnrealized(12.5)),
                testing::ElementsAre(Figure{u"EQUITY"_s, {u"$12500.75"_s}, u"starting $12500"_s},
                                     Figure{u"TOTAL P/L"_s, {u"$0.00"_s, Tone::positive}, u"+0.00%"_s},
                                     Figure{u"REALIZED"_s, {u"-$12.50"_s, Tone::negative}, u"3 closed"_s},
                                     Figure{u"UNREALIZED"_s, {u"$12.50"_s, Tone::positive}, u"2 open"_s}));
    EXPECT_EQ(DashboardFigures::tradeStatistics(stats).first(), (Figure{u"Win Rate"_s, {u"67%"_s}, u"2W / 1L"_s}));
    EXPECT_EQ(DashboardFigures::tradeStatistics({}).first(), (Figure{u"Win Rate"_s, {u"—"_s}, u"0W / 0L"_s}));
}

TEST(DashboardFigures, TheCapIsTestedBeforeTheCautionBand)
{
    struct Case {
        double atRisk;
        double balance;
        double cap;
        TonedText share;
        QString badge;
    };
    // 599 of 10000 is 5.99%, which prints as 6.0% but stays below the band, since the unrounded
    // share is compared. The row with a cap of 2% is at 3%, under the caution band, and still hits
    // the cap. A zero balance gives a share of 0 instead of a division by zero.
    const Case cases[] = {
        {599, 10000, 0.08, {u"6.0%"_s, Tone::positive}, {}},
        {600, 10000, 0.08, {u"6.0%"_s, Tone::warning}, u"Caution"_s},
        {800, 10000, 0.08, {u"8.0%"_s, Tone::negative}, u"Cap hit"_s},
        {300, 10000, 0.02, {u"3.0%"_s, Tone::negative}, u"Cap hit"_s},
        {300, 0, 0.08, {u"0.0%"_s, Tone::positive}, {}},
    };
    for (const Case& one : cases) {
        const auto risk =
            DashboardFigures::openRisk(one.atRisk, {.startingBalance = one.balance, .maxPortfolioRiskPct = one.cap});
        EXPECT_EQ(risk.share, one.share) << one.atRisk;
        EXPECT_EQ(risk.badge, one.badge) << one.atRisk;
    }
}

TEST(AlertStatus, ClockTextsTurnAtNoonAndMidnight)
{
    EXPECT_EQ(AlertStatus::minutesETLabel(0), u"12:00 AM ET"_s);
    EXPECT_EQ(AlertStatus::minutesETLabel(719), u"11:59 AM ET"_s);
    EXPECT_EQ(AlertStatus::minutesETLabel(720), u"12:00 PM ET"_s);
}

TEST(CSVExporter, TextIsQuotedAndCannotBeRunAsAFormula)
{
    // A leading =, +, -, @, tab or carriage return gets an apostrophe, which goes inside the
    // quotes when the field needs those too.
    const std::pair<QString, QString> cases[] = {
        {u"  plain "_s, u"  plain "_s},    {u"a, \"b\"\nc"_s, u"\"a, \"\"b\"\"\nc\""_s},
        {u"=1+1"_s, u"'=1+1"_s},           {u"+25% hit"_s, u"'+25% hit"_s},
        {u"-20% stop"_s, u"'-20% stop"_s}, {u"@SUM(A1,A2)"_s, u"\"'@SUM(A1,A2)\""_s},
        {u"\t=1"_s, u"'\t=1"_s},           {u"\r"_s, u"\"'\r\""_s},
    };
    for (const auto& [reason, field] : cases) {
        const QString csv =
            CSVExporter::auditLogCSV({{.timestamp = newYorkTime("2025-11-17 10:00"), .price = -1, .reason = reason}});
        // The price of -1 keeps its minus without an apostrophe, so it stays a number.
        EXPECT_TRUE(csv.endsWith(u",-1.0000,"_s + field + u",\n"_s)) << csv.toStdString();
    }
}

TEST(CSVExporter, TheFileIsNamedForTheLocalDay)
{
    const ManualClock berlin(newYorkTime("2025-03-20 19:05"), QTimeZone("Europe/Berlin"));
    // 19:05 in New York is 23:05 UTC and 00:05 the next day in Berlin, which is still on winter
    // time.
    EXPECT_EQ(CSVExporter::fileName(u"closed"_s, berlin), u"corvantine-closed-2025-03-21.csv"_s);
}

} // namespace
} // namespace corvantine
