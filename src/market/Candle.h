#pragma once

#include <QDateTime>

#include <optional>

namespace corvantine {

/// One bar of a price chart.
struct Candle {
    /// When the bar begins. The feed stamps a daily bar 00:00 UTC.
    QDateTime time;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    std::optional<double> volume;

    bool operator==(const Candle&) const = default;
};

} // namespace corvantine
