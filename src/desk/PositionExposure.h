#pragma once

#include "desk/PositionRow.h"

namespace corvantine {

/// What the open positions add up to: net Greeks, concentration, direction and the loss limits.
struct PositionExposure {
    static constexpr qsizetype maxTickers = 5;

    struct Limits {
        double equity = 0;
        double riskPerTradePct = 0;
        /// The Discord monitor's limit, and today's result as the monitor counts it.
        double maxDailyLossDollars = 0;
        double realizedToday = 0;
    };
    struct TickerShare {
        QString ticker;
        /// Of the whole premium.
        double share = 0;
        Tone tone = Tone::accent;

        bool operator==(const TickerShare&) const = default;
    };

    TonedText delta;
    TonedText gamma;
    TonedText theta;
    TonedText vega;
    /// Empty when every position has Greeks.
    QString missingNote;

    /// Largest first.
    QList<TickerShare> topTickers;

    TonedText bias;
    QString biasRatio;
    /// Half full when neutral.
    double biasGauge = 0;
    TonedText deltaDollars;
    TonedText deltaOfEquity;

    TonedText premiumAtRisk;
    QString dailyLossLimit;
    TonedText todayRealized;
    TonedText dailyLimitUsed;
    QString perTradeRisk;
    QString largestPosition;

    static PositionExposure of(const QList<PositionRow>& rows, const Limits& limits);
};

} // namespace corvantine
