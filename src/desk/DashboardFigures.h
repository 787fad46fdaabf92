#pragma once

#include "desk/Tone.h"
#include "trading/PaperAccount.h"

/// The figures of the risk dashboard. It writes dollars without grouping, and counts zero as a gain.
namespace corvantine::DashboardFigures {

struct Figure {
    QString label;
    TonedText value;
    QString sub = {};

    bool operator==(const Figure&) const = default;
};

/// "$12500.00", "-$12.50".
QString dollars(double amount);

/// Each of these gives the same labels in the same order, whatever the figures.
QList<Figure> headline(const PaperAccount::Stats& stats);
QList<Figure> tradeStatistics(const PaperAccount::Stats& stats);
/// What equity is made of, and what that comes to.
QList<Figure> breakdownTerms(const PaperAccount::Stats& stats);
QList<Figure> breakdownTotals(const PaperAccount::Stats& stats);
QList<Figure> managerActivity(const PaperPositions& book);

/// The premium at risk, against the starting balance and its cap.
struct OpenRisk {
    QString amount;
    TonedText share;
    QString balance;
    /// Empty while the risk is low. It takes the tone of the share.
    QString badge;

    bool operator==(const OpenRisk&) const = default;
};
OpenRisk openRisk(double atRisk, const PaperAccount::Values& account);

/// What the automatic manager is doing, and whether its prices can be trusted.
struct ManagerState {
    TonedText title;
    bool running = false;
    bool stale = false;
    QString warning;
};
ManagerState managerState(const PaperPositions& book);

QString exportCounts(const PaperPositions& book);
/// The colour of an action in the auto-trade log.
Tone actionTone(const QString& action);

} // namespace corvantine::DashboardFigures
