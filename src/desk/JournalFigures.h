#pragma once

#include "desk/JournalTrades.h"

namespace corvantine::Journal {

struct KeyFigure {
    TonedText value;
    QString caption;

    bool operator==(const KeyFigure&) const = default;
};

/// Here a trade that broke even is neither a winner nor a loser.
struct KeyFigures {
    KeyFigure totalReturn;
    KeyFigure winRate;
    KeyFigure profitFactor;
    KeyFigure avgWinner;
    KeyFigure avgLoser;
    KeyFigure count;
};

KeyFigures kpis(const Period& period);

struct CurvePoint {
    QDateTime date;
    double equity = 0;
    /// Dollars below the highest equity so far: zero or negative.
    double drawdown = 0;
};

struct EquityCurve {
    /// The start, dated at the opening of the first trade, and then one a trade.
    QList<CurvePoint> points;
    TonedText start;
    TonedText end;
    TonedText change;
    /// Measured against the starting equity, not against the peak.
    TonedText maxDrawdown;
};

EquityCurve equityCurve(const Period& period, const QDateTime& now);

struct DayTotal {
    QDate day;
    /// Of this day and all earlier ones.
    double cumulative = 0;

    bool operator==(const DayTotal&) const = default;
};

/// One for each New York day on which a trade closed.
QList<DayTotal> dailyPL(const Trades& trades);

/// "+$1,235", in the colour of its sign.
TonedText signedDollars(double amount);

struct ReturnBucket {
    QString label;
    qint64 count = 0;
    bool isLoss = false;
};

/// Always six, from the worst returns to the best.
QList<ReturnBucket> distribution(const Trades& trades);

} // namespace corvantine::Journal
