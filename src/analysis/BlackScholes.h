#pragma once

#include "market/SignalDirection.h"

#include <QDateTime>

#include <optional>

/// The price, the Greeks and the implied volatility of a European option on a stock without dividends.
/// Rates and volatilities are annual fractions, the rate continuously compounded; prices are per share.
namespace corvantine::BlackScholes {

enum class Kind { call, put };

/// The rate at which the desk prices every contract.
constexpr double riskFreeRate = 0.045;

struct Greeks {
    double price = 0;
    double delta = 0;
    double gamma = 0;
    /// Per calendar day.
    double theta = 0;
    /// Per 1.00 of volatility, which is 100 points.
    double vega = 0;
};

constexpr Kind kindOf(SignalDirection optionType)
{
    return optionType == SignalDirection::put ? Kind::put : Kind::call;
}

/// The years to 16:00 New York on a "yyyy-MM-dd" date, and half a day once that has passed.
std::optional<double> yearsToExpiry(QStringView expiration, const QDateTime& now);

/// Without a positive spot, strike, time and volatility: the intrinsic value, and Greeks of zero.
Greeks compute(Kind kind, double spot, double strike, double years, double rate, double sigma);

/// The volatility at which the model gives `mid`. Nothing for a mid below the discounted intrinsic value; one that
/// no volatility from 0.1 % to 500 % reaches gives the nearer end of that range.
std::optional<double> solveIV(Kind kind, double mid, double spot, double strike, double years, double rate);

} // namespace corvantine::BlackScholes
