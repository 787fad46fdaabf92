#pragma once

#include "core/Clock.h"
#include "core/Storage.h"

namespace corvantine {

/// The trader's scanner settings, kept in "scanner-settings.json" and synced both ways.
/// Values are kept exactly as set: whoever needs bounds applies their own.
class ScannerSettings : public QObject
{
    Q_OBJECT

public:
    static inline const QString fileName = u"scanner-settings.json"_s;

    static QStringList defaultWatchlist();

    struct Values {
        QStringList watchlist = defaultWatchlist();
        int minScore = 80;
        /// The widest bid-ask spread of a contract, as a fraction.
        double maxSpreadPct = 0.10;
        int minExpirationDays = 3;
        int maxExpirationDays = 14;
        int minOpenInterest = 500;
        int minVolume = 100;
        bool autoScanEnabled = false;
        int autoScanIntervalSeconds = 30;
        /// Fetch the option chain of every symbol, not only of the high scorers.
        bool scanAllChains = false;
        /// Cap the expiration window at this week's Friday.
        bool currentWeekDTEOnly = false;

        bool operator==(const Values&) const = default;
    };

    ScannerSettings(Storage& storage, const Clock& clock);

    const Values& values() const { return m_values; }

    /// Sets one value and saves: `settings.set(&Values::minScore, 75)`.
    template <typename T>
    void set(T Values::*field, std::type_identity_t<T> value)
    {
        m_values.*field = std::move(value);
        save();
    }

    /// The days from an instant's New York weekday to Friday; a weekend points to the next one.
    static int daysUntilWeeklyExpiry(const QDateTime& from);
    int effectiveMaxExpirationDays() const;

    /// Appends the default tickers that the watchlist lacks, and says how many they were.
    int mergeDefaultsIntoWatchlist();
    void resetToDefaults();
    /// Takes over another device's file. False, with nothing changed, when it does not decode.
    [[nodiscard]] bool applySynced(const QByteArray& bytes);

Q_SIGNALS:
    void changed();

private:
    void save();

    Storage& m_storage;
    const Clock& m_clock;
    Values m_values;
};
BOOST_DESCRIBE_STRUCT(ScannerSettings::Values, (),
                      (watchlist, minScore, maxSpreadPct, minExpirationDays, maxExpirationDays, minOpenInterest,
                       minVolume, autoScanEnabled, autoScanIntervalSeconds, scanAllChains, currentWeekDTEOnly))

} // namespace corvantine
