/*
 * Prices European calls and puts in closed form, and inverts that price to find the volatility
 * behind a quoted mid. `Model` holds the formulas that `compute` and `solveIV` share, with the
 * volatility left as the one argument. `solveIV` tries Newton steps first and bisects when those
 * give up. No state is kept between calls.
 */
#include "analysis/BlackScholes.h"

#include "core/Dates.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvantine::BlackScholes {
namespace {

constexpr double daysPerYear = 365;
constexpr double secondsPerYear = daysPerYear * 86'400;
constexpr double sqrtTwoPi = 2.5066282746310002;

constexpr double lowestSigma = 0.001;
constexpr double highestSigma = 5;
constexpr double priceTolerance = 1e-5;
constexpr double sigmaTolerance = 1e-5;
constexpr double intrinsicTolerance = 1e-6;
/// Below this a Newton step would be thrown far off.
constexpr double smallestVega = 1e-8;
constexpr int newtonSteps = 60;

double normal(double x)
{
    // `erfc` keeps small tail probabilities accurate, where 1 minus a number close to 1 would lose
    // their digits.
    return 0.5 * std::erfc(-x / std::numbers::sqrt2);
}

double density(double x)
{
    return std::exp(-x * x / 2) / sqrtTwoPi;
}

double intrinsic(Kind kind, double spot, double strike)
{
    return std::max(kind == Kind::call ? spot - strike : strike - spot, 0.0);
}

/// One contract, with everything that does not depend on the volatility worked out once.
struct Model {
    // The order of these fields matters: the defaults below read the ones above them, and
    // `Model{...}` fills the first five by position.
    Kind kind;
    double spot;
    double strike;
    double years;
    double rate;
    double rootYears = std::sqrt(years);
    double logMoneyness = std::log(spot / strike);
    double discountedStrike = strike * std::exp(-rate * years);
    /// A put's formulas are a call's with this sign on the terms and on their arguments.
    double sign = kind == Kind::call ? 1 : -1;

    double d1(double sigma) const { return (logMoneyness + (rate + sigma * sigma / 2) * years) / (sigma * rootYears); }
    double spotWeight(double sigma) const { return sign * normal(sign * d1(sigma)); }
    double strikeLeg(double sigma) const
    {
        return sign * discountedStrike * normal(sign * (d1(sigma) - sigma * rootYears));
    }
    double price(double sigma) const { return spot * spotWeight(sigma) - strikeLeg(sigma); }
    double vega(double sigma) const { return spot * density(d1(sigma)) * rootYears; }
};

std::optional<double> solveByNewton(const Model& model, double mid)
{
    // At the money the price is about spot · sigma · √(years / 2π), solved here for sigma. A mid
    // of 4 on a spot of 100 with 0.25 years left starts at 5.013 · 0.04 ≈ 0.20.
    double sigma = std::clamp(std::sqrt(2 * std::numbers::pi / model.years) * mid / model.spot, 0.05, 3.0);
    for (int step = 0; step < newtonSteps; ++step) {
        const double excess = model.price(sigma) - mid;
        if (std::abs(excess) < priceTolerance)
            return sigma;
        const double vega = model.vega(sigma);
        if (vega < smallestVega)
            break;
        sigma = std::clamp(sigma - excess / vega, lowestSigma, highestSigma);
    }
    return std::nullopt;
}

double solveByBisection(const Model& model, double mid)
{
    double low = lowestSigma;
    double high = highestSigma;
    // The price rises with the volatility, so a middle that prices above `mid` becomes the new
    // upper end. From a width of 4.999, 19 halvings get below the tolerance.
    while (high - low >= sigmaTolerance) {
        const double middle = (low + high) / 2;
        (model.price(middle) > mid ? high : low) = middle;
    }
    return (low + high) / 2;
}

} // namespace

std::optional<double> yearsToExpiry(QStringView expiration, const QDateTime& now)
{
    const auto day = Dates::parseDay(expiration);
    if (!day)
        return std::nullopt;
    const double seconds = Dates::secondsBetween(now, Dates::instantAt(*day, QTime(16, 0), Dates::newYork()));
    return seconds > 0 ? seconds / secondsPerYear : 0.5 / daysPerYear;
}

Greeks compute(Kind kind, double spot, double strike, double years, double rate, double sigma)
{
    if (spot <= 0 || strike <= 0 || years <= 0 || sigma <= 0)
        return {.price = intrinsic(kind, spot, strike)};

    const Model model{kind, spot, strike, years, rate};
    // The spot's weight is also the delta: N(d1) for a call, N(d1) − 1 for a put.
    const double delta = model.spotWeight(sigma);
    const double strikeLeg = model.strikeLeg(sigma);
    const double phi = density(model.d1(sigma));
    return {.price = spot * delta - strikeLeg,
            .delta = delta,
            .gamma = phi / (spot * sigma * model.rootYears),
            .theta = (-spot * phi * sigma / (2 * model.rootYears) - rate * strikeLeg) / daysPerYear,
            .vega = spot * phi * model.rootYears};
}

std::optional<double> solveIV(Kind kind, double mid, double spot, double strike, double years, double rate)
{
    // Negating the whole condition also turns away NaN, for which each comparison is false.
    if (!(mid > 0 && spot > 0 && strike > 0 && years > 0))
        return std::nullopt;
    const Model model{kind, spot, strike, years, rate};
    // The strike is discounted because a European option can be worth less than its undiscounted
    // intrinsic value.
    if (mid < intrinsic(kind, spot, model.discountedStrike) - intrinsicTolerance)
        return std::nullopt;
    if (const auto sigma = solveByNewton(model, mid))
        return sigma;
    return solveByBisection(model, mid);
}

} // namespace corvantine::BlackScholes
