#pragma once

#include "desk/Tone.h"
#include "trading/PaperAccount.h"
#include "trading/PaperPosition.h"

namespace corvantine {

/// The paper account's equity from its first position on. It walks the closed trades once, when it is made; what
/// moves with the prices is asked of live().
class EquityHistory
{
public:
    struct Point {
        QDateTime date;
        double equity = 0;
        /// The highest equity up to and including this point.
        double peak = 0;

        bool operator==(const Point&) const = default;
    };

    struct Live {
        Point point;
        /// The ends of the chart's y axis.
        double yFloor = 0;
        double yCeiling = 0;
        QString equity;
        /// "+$250 vs start".
        TonedText change;
        QString peak;
        QString maxDrawdown;
        QString start;
    };

    EquityHistory() = default;
    /// `stats` are those of the same positions.
    EquityHistory(const QList<PaperPosition>& positions, const PaperAccount::Stats& stats, const QDateTime& now);

    /// "$10,250".
    static QString money(double dollars);

    /// The start, and then one for each closed trade.
    const QList<Point>& series() const { return m_series; }
    bool hasTrades() const { return m_series.size() > 1; }
    double startingBalance() const { return m_stats.startingBalance; }

    Live live(double unrealizedPL, const QDateTime& now) const;

private:
    PaperAccount::Stats m_stats;
    QList<Point> m_series{Point{}};
    double m_lowest = 0;
};

} // namespace corvantine
