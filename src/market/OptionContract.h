#pragma once

#include "core/Json.h"
#include "core/Numbers.h"
#include "market/SignalDirection.h"

namespace corvantine {

/// Premiums are quoted per share.
constexpr double sharesPerContract = 100;

/// The whole contracts that `dollars` pay for, cut toward zero but not by float noise: at 0.07 a share a contract
/// costs a hair more than $7, which would make $70 pay for 9.
inline qint64 wholeContracts(double dollars, double dollarsPerContract)
{
    constexpr double quotientSlack = 1e-9;
    return saturatingInteger(dollars / dollarsPerContract + quotientSlack);
}

/// Whether `dollars` stay within `cap`, which float arithmetic must not deny by a hair: 3 × 1.10 × 100 + 70 comes out
/// a hair above 400.
inline bool isWithin(double dollars, double cap)
{
    constexpr double dollarSlack = 1e-6;
    return dollars <= cap + dollarSlack;
}

/// One listed option with its quote and Greeks.
struct OptionContract {
    /// The OCC symbol.
    QString symbol;
    QString underlying;
    /// "yyyy-MM-dd", a New York date.
    QString expiration;
    /// Whole days to the midnight that begins the expiration date, so tomorrow's contract reads 0 during the day.
    int daysToExpiration = 0;
    double strike = 0;
    SignalDirection optionType = SignalDirection::call;
    std::optional<double> bid;
    std::optional<double> ask;
    std::optional<double> last;
    std::optional<double> mid;
    std::optional<qint64> openInterest;
    std::optional<qint64> volume;
    std::optional<double> impliedVolatility;
    std::optional<double> delta;
    std::optional<double> gamma;
    std::optional<double> theta;
    std::optional<double> vega;

    /// The bid-ask spread as a fraction of the mid. It needs a bid, which may be zero, and a positive ask and mid.
    std::optional<double> spreadFraction() const
    {
        if (bid && ask > 0.0 && mid > 0.0)
            return (*ask - *bid) / *mid;
        return std::nullopt;
    }

    bool operator==(const OptionContract&) const = default;
};
BOOST_DESCRIBE_STRUCT(OptionContract, (),
                      (symbol, underlying, expiration, daysToExpiration, strike, optionType, bid, ask, last, mid,
                       openInterest, volume, impliedVolatility, delta, gamma, theta, vega))

} // namespace corvantine
