#pragma once

#include "analysis/ScoreFactor.h"
#include "market/EquityQuote.h"
#include "market/MarketMetrics.h"
#include "market/OptionContract.h"

namespace corvantine {

enum class AnalysisVerdict { strongBuy, buy, wait, avoid };

constexpr auto enumTexts(AnalysisVerdict)
{
    return std::array{u"STRONG BUY", u"BUY", u"WAIT", u"AVOID"};
}

/// One thing that was checked of a contract. Its label tells it from the other checks of that contract.
struct ContractCheck {
    QString label;
    FactorStatus status = FactorStatus::missing;
    /// What was measured and what was looked for, ready to show.
    QString actual = u"—"_s;
    QString target;
    std::optional<QString> note;

    bool operator==(const ContractCheck&) const = default;
};

/// Everything that one analysis of a ticker found. Never stored.
struct TickerAnalysis {
    QString symbol;
    QDateTime timestamp;
    AnalysisVerdict verdict = AnalysisVerdict::wait;
    QString verdictReason;
    int score = 0;
    /// The side of the typed contract, or else the scored direction.
    SignalDirection direction = SignalDirection::none;
    QList<ScoreFactor> factors;
    QStringList warnings;
    /// The scoring's, and last a failure to get the option data.
    QStringList hardRejects;
    std::optional<EquityQuote> quote;
    std::optional<MarketMetrics> metrics;
    /// The typed contract, or else the recommended one.
    std::optional<OptionContract> contract;
    /// A contract was typed and the chain arrived, whether or not it held that contract.
    bool contractWasRequested = false;
    QList<ContractCheck> contractChecks;
    QString positionSizingNote;
    /// What follows from the verdict.
    QString methodologyNote;

    bool operator==(const TickerAnalysis&) const = default;
};

} // namespace corvantine
