/*
 * Checks the arithmetic of single positions, expirations and buy sizes against numbers worked out
 * by hand. Positions start as a paper order turned into a record, so the fees booked at the buy
 * take part. The current moment is passed in wherever time matters, which lets a row pick the
 * exact second at which an answer changes.
 */
#include "support/TradingRig.h"
#include "trading/Expiry.h"
#include "trading/MoonshotSizing.h"
#include "trading/Sale.h"

namespace corvantine {
namespace {

TEST(PaperPosition, ProfitIsNetOfBothFees)
{
    PaperPosition position = TradingRig::spyCall(2, 1.50).toPosition({});
    EXPECT_EQ(position.realizedPLPct(), std::nullopt);
    EXPECT_EQ(position.unrealizedPLDollars(std::nullopt), std::nullopt);
    // A rise from 1.50 to 2.00 on two contracts is 100 dollars; the entry fee of 2.24 and the exit
    // fee of 0.24 leave 97.52. An open position already counts the fee of its future exit.
    EXPECT_NEAR(*position.unrealizedPLDollars(2.00), 97.52, 1e-9);

    position.exitPrice = 2.00;
    EXPECT_NEAR(*position.realizedPLDollars(), 97.52, 1e-9);
    EXPECT_NEAR(*position.realizedPLPct(), 97.52 / 300, 1e-9);
    position.entryFees.reset();
    EXPECT_NEAR(*position.realizedPLDollars(), 99.76, 1e-9);
    position.entryPrice = 0;
    EXPECT_EQ(position.realizedPLPct(), std::nullopt);
}

TEST(PaperPosition, TheAverageEntryWeighsEveryFillWhateverIsLeft)
{
    PaperPosition position = TradingRig::spyCall(4, 1.00).toPosition({});
    position.originalQuantity.reset();
    position.addContracts(2, 1.60, {}, {});
    // (4 × 1.00 + 2 × 1.60) / 6 = 1.20. Contracts sold later must not shift the average, and with
    // none at all the entry price stands in for a division by zero.
    EXPECT_DOUBLE_EQ(position.weightedAvgEntry(), 1.20);
    position.quantity = 1;
    EXPECT_DOUBLE_EQ(position.weightedAvgEntry(), 1.20);
    EXPECT_EQ((PaperPosition{.quantity = 0, .entryPrice = 1.5}).weightedAvgEntry(), 1.5);
}

TEST(PaperPosition, AnOverrideWinsOverThePreset)
{
    PaperPosition position{.peakMidSinceOpen = 2.00, .manageStrategyRaw = u"Runner"_s};
    // The trail hangs below the peak by the stop loss in force: 2.00 × 0.80 for Runner, then 2.00
    // × 0.85 for Scalper once the override turns it on, then 2.00 × 0.70 under the override of
    // -0.30.
    EXPECT_DOUBLE_EQ(*position.trailingStopLevel(), 1.60);
    position.manageStrategyRaw = u"Scalper"_s;
    EXPECT_EQ(position.trailingStopLevel(), std::nullopt);
    position.trailingStopEnabled = true;
    EXPECT_DOUBLE_EQ(*position.trailingStopLevel(), 1.70);
    position.stopLossPct = -0.30;
    EXPECT_DOUBLE_EQ(*position.trailingStopLevel(), 1.40);

    // Raw names match by case, so this one falls back to the shortDTE preset.
    EXPECT_EQ((PaperPosition{.manageStrategyRaw = u"runner"_s}).thresholds(), presetOf(ManageStrategy::shortDTE));
}

TEST(PaperPosition, ASaleIsNeverStampedBeforeItsBuy)
{
    const QDateTime bought = newYorkTime("2025-11-17 11:18");
    const PaperPosition position = TradingRig::spyCall(4, 1.00).toPosition(bought);
    // A clock set back, as when a desk starts again on a home that a later clock wrote.
    for (const QDateTime& now : {newYorkTime("2025-11-17 10:30"), bought, newYorkTime("2025-11-17 11:20")}) {
        const QDateTime expected = std::max(now, bought);
        PaperPosition closed = position;
        closed.close(0.80, u"Stop loss"_s, now);
        EXPECT_EQ(closed.exitedAt, expected) << Dates::isoText(now);
        EXPECT_EQ(PartialSale::split(position, 2, 1.25, now, u"TP1 partial of "_s).sold.exitedAt, expected)
            << Dates::isoText(now);
    }
}

TEST(Expiry, CountsWholeDaysAndCutsOffAtAQuarterToFour)
{
    struct Row {
        const char* time;
        int days;
        bool cutoff;
        bool expired;
    };
    const QString friday = u"2025-11-21"_s;
    for (const Row& row : {Row{"2025-11-17 10:00", 3, false, false},
                           {"2025-11-19 10:00", 1, false, false},
                           {"2025-11-20 23:00", 0, false, false},
                           {"2025-11-21 15:44:59", 0, false, false},
                           {"2025-11-21 15:45", 0, true, false},
                           {"2025-11-21 23:59", 0, true, false},
                           {"2025-11-22 09:00", -1, true, true}}) {
        const QDateTime now = newYorkTime(row.time);
        // Whole days run to the midnight in New York that begins the expiration day, and the
        // fraction is dropped: 3 days 14 hours give 3, and 33 hours past give -1. Counting dates
        // in the Tokyo zone passed here would already give -1 at 15:45 on the 21st.
        EXPECT_EQ(Expiry::daysToExp(friday, now, QTimeZone("Asia/Tokyo")), row.days) << row.time;
        EXPECT_EQ(Expiry::isLiveExpiryCutoff(friday, now), row.cutoff) << row.time;
        EXPECT_EQ(Expiry::hasExpired(friday, now), row.expired) << row.time;
    }
    EXPECT_EQ(Expiry::daysToExp(u"soon"_s, newYorkTime("2025-11-17 10:00"), Dates::newYork()), 99);
    EXPECT_EQ(Expiry::prettyExpiration(u"soon"_s), u"soon"_s);
}

TEST(MoonshotSizing, TheTightestCapSetsTheQuantity)
{
    struct Row {
        double mid, equity, openRisk;
        qint64 qty;
        const char* words;
    };
    // At a -20% stop a contract at 1.50 risks 30 dollars, so 2% of 10000 allows 6. With 2400
    // deployed, the 25% cap leaves 100 dollars, or 2 contracts at 0.50. Ten is the ceiling, which
    // also bounds the huge quotient of the tiny mid.
    for (const Row& row :
         {Row{1.00, 10000, 0, 10, "—"},
          {1.50, 10000, 0, 6, "stop-risk cap (2% of equity at -20% stop)"},
          {2.00, 10000, 0, 5,
           "below floor of 6 — stop-risk cap (2% of equity at -20% stop) (ladder rungs may not all fire)"},
          {0.50, 10000, 2400, 2,
           "below floor of 6 — portfolio cap (25% of equity deployed) (ladder rungs may not all fire)"},
          {0.50, 10000, 9000, 0, "portfolio cap (25% of equity deployed)"},
          {1e-300, 10000, 0, 10, "—"},
          {1.00, 0, 0, 0, "no live mid"},
          {qQNaN(), 10000, 0, 0, "no live mid"}}) {
        const auto suggestion = MoonshotSizing::suggest(row.mid, row.equity, row.openRisk);
        EXPECT_EQ(suggestion.qty, row.qty) << row.words;
        EXPECT_EQ(suggestion.tightenedBy, QString::fromUtf8(row.words));
    }
    EXPECT_DOUBLE_EQ(MoonshotSizing::suggest(2.00, 10000, 0).totalCost, 1000);
    EXPECT_DOUBLE_EQ(MoonshotSizing::suggest(2.00, 10000, 0).stopRiskDollars, 200);
}

} // namespace
} // namespace corvantine
