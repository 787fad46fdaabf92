#include "market/TastyFees.h"

#include "core/Numbers.h"
#include "market/OptionContract.h"

#include <algorithm>

namespace corvantine::TastyFees {

double openingFees(qint64 quantity)
{
    if (quantity < 1)
        return 0;
    return closingFees(quantity)
           + commissionPerContract * static_cast<double>(std::min(quantity, commissionCapContracts));
}

double closingFees(qint64 quantity)
{
    return quantity < 1 ? 0 : clearingPerContract * static_cast<double>(quantity);
}

qint64 maxAffordableQuantity(double cash, double premium)
{
    if (!(cash > 0) || !(premium > 0))
        return 0;
    const double contract = premium * sharesPerContract;

    // The cost rises with the count, so bisect between a count that fits with full fees and one that cannot fit.
    constexpr qint64 most = qint64{1} << 53;
    qint64 fits = std::min(wholeContracts(cash, (contract + commissionPerContract) + clearingPerContract), most);
    qint64 tooMany = std::min(wholeContracts(cash, contract), most) + 1;
    while (tooMany - fits > 1) {
        const qint64 count = fits + (tooMany - fits) / 2;
        (isWithin(contract * static_cast<double>(count) + openingFees(count), cash) ? fits : tooMany) = count;
    }
    return fits;
}

} // namespace corvantine::TastyFees
