#pragma once

#include "market/LivePriceSnapshot.h"

namespace corvantine {

enum class DataQualitySeverity { info, warn, error };

constexpr auto enumTexts(DataQualitySeverity)
{
    return std::array{u"INFO", u"WARN", u"ERROR"};
}

struct DataQualityFinding {
    DataQualitySeverity severity = DataQualitySeverity::info;
    /// Such as "NO_MID". A check gives each code at most once.
    QString code;
    /// One sentence for the trader.
    QString message;
};

/// Lists what is wrong with a contract's quote, from feed glitches that rule a trade out to mere cautions.
namespace DataQualityCheck {

/// The prices of `live`, where it has them, stand in for the contract's own. Empty for a clean quote.
QList<DataQualityFinding> check(const OptionContract& contract, const std::optional<LivePriceSnapshot>& live,
                                const QDateTime& now);

/// True when any finding is an error.
bool blocksFakeBuy(const QList<DataQualityFinding>& findings);

} // namespace DataQualityCheck
} // namespace corvantine
