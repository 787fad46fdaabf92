#include "trading/PriceSteps.h"

#include "broker/TastyError.h"

#include <cmath>

namespace corvantine::PriceSteps {
namespace {

constexpr double fineStep = 0.01;
constexpr double coarseStep = 0.05;
constexpr double coarseFrom = 3.00;
constexpr double shareOfReference = 0.9;
/// Keeps a price that is already on a step from slipping to the next through rounding.
constexpr double slack = 1e-9;

/// Without the binary residue of a multiplication, so that the log holds the price that was sent.
double wholeCents(double price)
{
    return std::round(price * 100) / 100;
}

double raisedTo(double price, double step)
{
    return wholeCents(std::ceil(price / step - slack) * step);
}

double loweredTo(double price, double step)
{
    const double lowered = wholeCents(step * std::floor(price / step + slack));
    return std::isfinite(lowered) ? std::max(lowered, step) : step;
}

} // namespace

double buyLimit(double ask)
{
    return raisedTo(ask, ask < coarseFrom ? fineStep : coarseStep);
}

double saleLimit(std::optional<double> bid, double reference)
{
    const double base = bid > 0.0 ? *bid : reference * shareOfReference;
    return loweredTo(base, base < coarseFrom ? fineStep : coarseStep);
}

bool wantsCoarserStep(const Error& error, double limit)
{
    const auto* refusal = dynamic_cast<const TastyError*>(&error);
    const QString text = error.message().toLower();
    return refusal && refusal->isRefusal() && limit < coarseFrom
           && (text.contains(u"tick") || text.contains(u"increment"));
}

double raisedToCoarseStep(double limit)
{
    return raisedTo(limit, coarseStep);
}

double loweredToCoarseStep(double limit)
{
    return loweredTo(limit, coarseStep);
}

} // namespace corvantine::PriceSteps
