#pragma once

#include "trading/PaperPosition.h"

namespace corvantine {

/// What PaperPositions::fakeBuy() is asked to open.
struct PaperBuy {
    QString ticker;
    OptionContract contract;
    /// Anything below 1 buys 1.
    qint64 quantity = 1;
    double entryPrice = 0;
    QString thesis;
    QString stopPlan;
    QString takeProfitPlan;
    int score = 0;
    bool autoBought = false;
    bool autoManageEnabled = false;
    /// The account's default when absent.
    std::optional<ManageStrategy> strategy;
    /// The broker account, when a real order was filled.
    std::optional<QString> liveAccount;
    /// Of a copied alert.
    std::optional<QDateTime> alertPostedAt;

    /// The new open record, with an id of its own.
    PaperPosition toPosition(const QDateTime& now, ManageStrategy defaultStrategy = ManageStrategy::shortDTE) const;
};

} // namespace corvantine
