/*
 * Keeps the scanner's settings in memory and mirrors them to storage. The constructor loads the
 * file over the built-in defaults; each later change goes through save(), which writes the file
 * and then emits changed().
 */
#include "analysis/ScannerSettings.h"

#include "core/Dates.h"

namespace corvantine {
namespace {

/// Files written before these settings existed lack them, and must still load.
constexpr std::initializer_list<const char*> laterScannerSettings{"autoScanEnabled", "autoScanIntervalSeconds",
                                                                  "scanAllChains", "currentWeekDTEOnly"};

} // namespace

QStringList ScannerSettings::defaultWatchlist()
{
    static const QStringList tickers =
        u"TSLA AAPL AMZN GOOGL MSFT META NVDA AVGO AMD NFLX CRM ORCL ADBE PLTR SNOW MU "
        "QCOM AMAT ARM INTC COIN MSTR HOOD IBM FDX BA JPM GS MS BAC WFC V MA ABBV LLY "
        "UNH PFE COST WMT HD DIS NKE SBUX XOM CVX SPY QQQ IWM DIA XLE XLF XLK GLD TLT"_s.split(u' ');
    return tickers;
}

ScannerSettings::ScannerSettings(Storage& storage, const Clock& clock)
    : m_storage(storage)
    , m_clock(clock)
{
    m_storage.loadWith(
        fileName, [this](const QByteArray& bytes) { return Json::decodeOver(m_values, bytes, laterScannerSettings); });
}

// Qt numbers the days from Monday 1 to Sunday 7. Saturday gives (5 - 6 + 7) % 7 = 6 and Friday 0;
// without the added 7, Saturday would give -1.
int ScannerSettings::daysUntilWeeklyExpiry(const QDateTime& from)
{
    return (Qt::Friday - Dates::wallTime(from, Dates::newYork()).weekday() + 7) % 7;
}

// The stored maximum is left alone, so switching the weekly option off brings it back.
int ScannerSettings::effectiveMaxExpirationDays() const
{
    return m_values.currentWeekDTEOnly ? daysUntilWeeklyExpiry(m_clock.now()) : m_values.maxExpirationDays;
}

int ScannerSettings::mergeDefaultsIntoWatchlist()
{
    QStringList missing = defaultWatchlist();
    missing.removeIf(
        [this](const QString& ticker) { return m_values.watchlist.contains(ticker, Qt::CaseInsensitive); });
    // With nothing to add, no save happens and no changed() goes out.
    if (!missing.isEmpty())
        set(&Values::watchlist, m_values.watchlist + missing);
    return static_cast<int>(missing.size());
}

void ScannerSettings::resetToDefaults()
{
    m_values = {};
    save();
}

bool ScannerSettings::applySynced(const QByteArray& bytes)
{
    if (!Json::decodeOver(m_values, bytes, laterScannerSettings))
        return false;
    save();
    return true;
}

void ScannerSettings::save()
{
    // A failed write is ignored: the new values stay in force and listeners still hear of them.
    std::ignore = m_storage.save(fileName, m_values);
    Q_EMIT changed();
}

} // namespace corvantine
