/*
 * Checks how scanner settings load from an older file, merge with a synced one, take in default
 * tickers and cap the days to expiration for the current week.
 */
#include "analysis/ScannerSettings.h"

#include "support/Rig.h"

namespace corvantine {
namespace {

struct ScannerSettingsTest : testing::Test, Rig {
    using Values = ScannerSettings::Values;

    // Has no autoScanIntervalSeconds; the other keys serve as the required ones.
    const QByteArray olderFile = R"({"watchlist":["aapl","XYZ"],"minScore":70,"maxSpreadPct":0.2,)"
                                 R"("minExpirationDays":1,"maxExpirationDays":9,"minOpenInterest":5,"minVolume":6})";
    ScannerSettings settings{storage, clock};

    Values afterRestart() { return ScannerSettings(storage, clock).values(); }
};

TEST_F(ScannerSettingsTest, AnOlderFileLoadsButOneWithoutARequiredKeyDoesNot)
{
    writeFile(ScannerSettings::fileName, olderFile);
    EXPECT_EQ(afterRestart().minScore, 70);
    EXPECT_EQ(afterRestart().autoScanIntervalSeconds, 30);

    writeFile(ScannerSettings::fileName, QByteArray(olderFile).replace("minVolume", "other"));
    // One missing key rejects the whole file, so even the readable minScore falls back to its
    // default.
    EXPECT_EQ(afterRestart(), Values());
}

TEST_F(ScannerSettingsTest, ASyncedFileKeepsTheSettingsThatItLacks)
{
    settings.set(&Values::autoScanIntervalSeconds, 45);
    EXPECT_FALSE(settings.applySynced("{}"));
    EXPECT_TRUE(settings.applySynced(olderFile));
    EXPECT_EQ(afterRestart().minScore, 70);
    // A plain load fills the gap with the default of 30, whereas syncing keeps the 45 already set.
    EXPECT_EQ(afterRestart().autoScanIntervalSeconds, 45);
}

TEST_F(ScannerSettingsTest, MergingDefaultsOnlyAppends)
{
    settings.set(&Values::watchlist, {u"aapl"_s, u"XYZ"_s});
    // The lower-case aapl counts as present, so AAPL is not added again; existing entries keep
    // their spelling and place.
    EXPECT_EQ(settings.mergeDefaultsIntoWatchlist(), 53);
    EXPECT_EQ(afterRestart().watchlist.first(4), (QStringList{u"aapl"_s, u"XYZ"_s, u"TSLA"_s, u"AMZN"_s}));
    EXPECT_EQ(settings.mergeDefaultsIntoWatchlist(), 0);
}

TEST_F(ScannerSettingsTest, TheWeeklyCapEndsOnNewYorksFriday)
{
    settings.set(&Values::currentWeekDTEOnly, true);
    // Friday 23:30 in New York is already Saturday in UTC but must still give 0. From Saturday the
    // count runs to the next Friday, 6 days on.
    for (const auto& [time, days] : {std::pair{"2025-11-17 10:00", 4},
                                     {"2025-11-21 23:30", 0},
                                     {"2025-11-22 09:00", 6},
                                     {"2025-11-23 09:00", 5}}) {
        clock.setNow(newYorkTime(time));
        EXPECT_EQ(settings.effectiveMaxExpirationDays(), days) << time;
    }
}

} // namespace
} // namespace corvantine
