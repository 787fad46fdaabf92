#pragma once

#include "core/Error.h"

#include <optional>

/// Puts limits on the steps in which options trade: a cent below 3.00 and five cents from there on. Some options trade
/// in five cents throughout, which only the broker's refusal tells.
namespace corvantine::PriceSteps {

/// The ask, raised to its step.
double buyLimit(double ask);

/// The bid, or without one 90% of `reference`, lowered to its step.
double saleLimit(std::optional<double> bid, double reference);

/// Whether the broker refused `limit` for its step. Only a refusal counts, since only then does no order exist.
bool wantsCoarserStep(const Error& error, double limit);
double raisedToCoarseStep(double limit);
double loweredToCoarseStep(double limit);

} // namespace corvantine::PriceSteps
