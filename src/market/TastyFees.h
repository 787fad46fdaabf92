#pragma once

#include <QtGlobal>

/// The broker's fees for equity options, in dollars. The paper book charges the same.
namespace corvantine::TastyFees {

/// Charged on opening only, and for at most `commissionCapContracts` of one order.
constexpr double commissionPerContract = 1.00;
constexpr qint64 commissionCapContracts = 10;
/// Charged on opening and on closing.
constexpr double clearingPerContract = 0.12;

/// The fees of one order; 0 for a quantity below 1.
double openingFees(qint64 quantity);
double closingFees(qint64 quantity);

/// The most contracts that `cash` opens at `premium` a share, opening fees included.
qint64 maxAffordableQuantity(double cash, double premium);

} // namespace corvantine::TastyFees
