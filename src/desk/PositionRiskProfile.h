#pragma once

#include "desk/PositionRow.h"

#include <QPointF>

namespace corvantine {

/// What the open positions would gain if every underlying moved by the same percentage, up to ten either way.
/// While no position has a quote, every text is a dash.
struct PositionRiskProfile {
    static constexpr std::array readoutMoves{0.05, -0.05, 0.10, -0.10};

    /// Dollars against the move in percent.
    QList<QPointF> series;
    double current = 0;
    TonedText currentText;
    /// One for each of readoutMoves.
    QList<TonedText> readouts;
    QString breakeven;

    static PositionRiskProfile of(const QList<PositionRow>& rows);
    /// The moves at which a series crosses zero, or which side of zero it stays on.
    static QString breakevenOf(const QList<QPointF>& series);
};

} // namespace corvantine
