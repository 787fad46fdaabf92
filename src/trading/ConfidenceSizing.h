#pragma once

#include <QtGlobal>

/// How many contracts a signal's confidence earns: the sizing of Generate Signal and of copied alerts.
namespace corvantine::ConfidenceSizing {

/// No trade takes more of the equity than this, whatever its tier's minimum.
constexpr double hardCapFraction = 0.02;

struct Tier {
    double riskFraction;
    qint64 minimumContracts;
};

/// Anything below 80 is in the lowest tier.
Tier tier(int confidence);
/// 0 when one contract at `premium` a share is over the cap.
qint64 contracts(int confidence, double equity, double premium);
qint64 contracts(Tier tier, double equity, double premium);

} // namespace corvantine::ConfidenceSizing
