#pragma once

#include "core/Literals.h"

#include <optional>

namespace corvantine {

/// Reads a whole text as one finite decimal number, whatever the locale. Blanks, "inf" and "nan" are refused.
std::optional<double> parseNumber(QStringView text);
/// Reads a whole text as a base-10 integer with an optional sign.
std::optional<qint64> parseInteger(QStringView text);

/// Cuts toward zero and stops at the ends of the range; NaN gives 0. The one way from a double to an integer.
qint64 saturatingInteger(double value);
/// The same, for a figure that is kept in an int.
int saturatingInt(double value);
/// Cuts toward zero; nothing for a value that is not finite or does not fit.
std::optional<qint64> fittingInteger(double value);

/// "1,234.50": US grouping with `digits` decimals.
QString groupedNumber(double value, int digits);

} // namespace corvantine
