#pragma once

#include <QDateTime>

#include <optional>

namespace corvantine {

/// What the live stream has told of one instrument so far.
struct LiveQuote {
    /// The streamer symbol.
    QString symbol;
    std::optional<double> bidPrice;
    std::optional<double> askPrice;
    std::optional<double> bidSize;
    std::optional<double> askSize;
    std::optional<double> lastPrice;
    std::optional<double> dayVolume;
    std::optional<double> dayHigh;
    std::optional<double> dayLow;
    std::optional<double> dayOpen;
    std::optional<double> prevClose;
    QDateTime updatedAt;

    bool operator==(const LiveQuote&) const = default;
};

} // namespace corvantine
