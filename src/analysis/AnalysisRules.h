#pragma once

#include "analysis/ContractInputParser.h"
#include "analysis/OptionsSelector.h"
#include "analysis/SignalScoring.h"
#include "analysis/TickerAnalysis.h"

/// The ticker analyzer's decisions: which contract is meant, how good it is, and the verdict.
namespace corvantine::AnalysisRules {

/// The contract that an analysis is about, and how it came by it.
struct ContractChoice {
    /// What the trader typed, if anything.
    std::optional<ContractRequest> request;
    std::optional<OptionContract> contract;
    bool chainArrived = false;
    /// Why the chain, or the prices of its options, could not be had.
    std::optional<QString> chainError;
};

struct Decision {
    AnalysisVerdict verdict = AnalysisVerdict::wait;
    QString reason;
    QString followUp;
};

/// The listed date nearest to the typed one; without one, the first inside the window, or else the chain's first.
std::optional<RawChain::Expiration> pickExpiration(const ContractRequest& request, const RawChain& chain,
                                                   const OptionsSelector::Constraints& limits);

QList<ContractCheck> makeContractChecks(const OptionContract& contract, const SignalScoring::Result& scoring,
                                        std::optional<double> spot, const OptionsSelector::Constraints& limits);

Decision decideVerdict(const SignalScoring::Result& scoring, const ContractChoice& choice,
                       const QList<ContractCheck>& checks);

/// How many contracts 1 % of a few account sizes buys.
QString positionSizingNote(const std::optional<OptionContract>& contract);

} // namespace corvantine::AnalysisRules
