#pragma once

#include "core/Json.h"

namespace corvantine {

/// The broker's quote of one underlying.
struct EquityQuote {
    QString symbol;
    std::optional<double> last;
    std::optional<double> bid;
    std::optional<double> ask;
    std::optional<double> dayOpen;
    std::optional<double> dayHigh;
    std::optional<double> dayLow;
    std::optional<double> prevClose;
    std::optional<double> dayVolume;
    /// When the reply was read; the broker's own time stamp is not used.
    QDateTime updatedAt;

    /// The change against the previous close, as a fraction.
    std::optional<double> dayChange() const
    {
        if (!last || !prevClose || *prevClose <= 0)
            return std::nullopt;
        return (*last - *prevClose) / *prevClose;
    }

    bool operator==(const EquityQuote&) const = default;
};
BOOST_DESCRIBE_STRUCT(EquityQuote, (),
                      (symbol, last, bid, ask, dayOpen, dayHigh, dayLow, prevClose, dayVolume, updatedAt))

} // namespace corvantine
