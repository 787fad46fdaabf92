#pragma once

#include "market/ScanResult.h"

/// The scanner's words: the plan for its best candidate, or why there is none.
namespace corvantine::TradePlan {

/// A missing input only changes the wording.
ScannerSignal makeSignal(const TickerCandidate& candidate, const QDateTime& now);

QString explainNoSignal(const QList<TickerCandidate>& candidates, int minScore);

/// "2:05:09 PM".
QString timeStringEastern(const QDateTime& instant);

} // namespace corvantine::TradePlan
