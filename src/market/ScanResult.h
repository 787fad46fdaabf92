#pragma once

#include "market/TickerCandidate.h"

namespace corvantine {

/// The trade plan for a scan's best candidate.
struct ScannerSignal {
    QUuid id = QUuid::createUuid();
    QDateTime timestamp;
    TickerCandidate candidate;
    QString thesis;
    QString entryLogic;
    QString stopLoss;
    QString takeProfit;
    QString timeStop;
    QString failureRisk;
    QString setupType;

    bool operator==(const ScannerSignal&) const = default;
};
BOOST_DESCRIBE_STRUCT(ScannerSignal, (),
                      (id, timestamp, candidate, thesis, entryLogic, stopLoss, takeProfit, timeStop, failureRisk,
                       setupType))

/// One whole scan: every candidate, and either a signal or the reason why there is none.
struct ScanResult {
    QList<TickerCandidate> candidates;
    std::optional<ScannerSignal> bestSignal;
    std::optional<QString> noSignalExplanation;
    std::optional<QString> spyContext;
    std::optional<QString> qqqContext;
    QDateTime timestamp;

    bool operator==(const ScanResult&) const = default;
};
BOOST_DESCRIBE_STRUCT(ScanResult, (), (candidates, bestSignal, noSignalExplanation, spyContext, qqqContext, timestamp))

} // namespace corvantine
