#pragma once

#include "discord/DetectedSignal.h"
#include "market/RawChain.h"

/// From what an alert names to a contract that can be ordered.
namespace corvantine::AlertContract {

/// The OCC symbol. The nearest expiration and the strike nearest to `spot` stand in for those that the alert leaves
/// open. One that it names is never replaced: throws Error when it is not listed.
QString choose(const DetectedSignal& alert, const RawChain& chain, std::optional<double> spot, QDate today);

} // namespace corvantine::AlertContract
