#pragma once

#include <QList>
#include <QStringList>

#include <optional>

/// Reads the trend of one underlying from its daily bars: five classic indicators each cast a vote.
namespace corvantine::TrendAnalyzer {

enum class TrendDirection { bullish, bearish, neutral };

/// An indicator is absent when the history is too short for it.
struct Indicators {
    double lastClose = 0;
    std::optional<double> sma20;
    std::optional<double> sma50;
    std::optional<double> rsi14;
    /// With the periods 12, 26 and 9.
    std::optional<double> macd;
    std::optional<double> macdSignal;
    std::optional<double> macdHistogram;
    std::optional<double> adx14;
    std::optional<double> diPlus;
    std::optional<double> diMinus;
};

struct Result {
    TrendDirection direction = TrendDirection::neutral;
    /// 0 to 100: how many indicators took a side and how strongly, whichever side it was.
    int score = 0;
    Indicators indicators;
    QStringList reasons;
    /// The price that would break a bullish or bearish verdict, and its name.
    std::optional<double> invalidationLevel;
    std::optional<QString> invalidationLabel;
};

/// The lists are oldest first. Nothing without closes; neutral with a score of 0 for fewer than 50 bars, or for lists
/// of unequal length.
std::optional<Result> analyze(const QList<double>& highs, const QList<double>& lows, const QList<double>& closes);

} // namespace corvantine::TrendAnalyzer
