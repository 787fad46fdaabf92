#include "core/Numbers.h"

#include "core/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvantine {
namespace {

bool consistsOf(QStringView text, QStringView allowed)
{
    return std::all_of(text.begin(), text.end(), [allowed](QChar c) { return allowed.contains(c); });
}

} // namespace

std::optional<double> parseNumber(QStringView text)
{
    bool ok = false;
    const double value = consistsOf(text, u"0123456789.+-eE") ? text.toLatin1().toDouble(&ok) : 0;
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> parseInteger(QStringView text)
{
    const QStringView digits = text.startsWith(u'+') || text.startsWith(u'-') ? text.sliced(1) : text;
    bool ok = false;
    const qint64 value = consistsOf(digits, u"0123456789") ? text.toLatin1().toLongLong(&ok) : 0;
    if (!ok)
        return std::nullopt;
    return value;
}

qint64 saturatingInteger(double value)
{
    if (std::isnan(value))
        return 0;
    using Limits = std::numeric_limits<qint64>;
    return fittingInteger(value).value_or(value < 0 ? Limits::min() : Limits::max());
}

int saturatingInt(double value)
{
    using Limits = std::numeric_limits<int>;
    return static_cast<int>(std::clamp<qint64>(saturatingInteger(value), Limits::min(), Limits::max()));
}

std::optional<qint64> fittingInteger(double value)
{
    constexpr double bound = 0x1p63;
    if (value >= -bound && value < bound)
        return static_cast<qint64>(value);
    return std::nullopt;
}

QString groupedNumber(double value, int digits)
{
    QString text = qformat("{:.{}f}", value, digits);
    const qsizetype firstDigit = text.startsWith(u'-') ? 1 : 0;
    const qsizetype point = text.contains(u'.') ? text.indexOf(u'.') : text.size();
    for (qsizetype at = point - 3; at > firstDigit; at -= 3)
        text.insert(at, u',');
    return text;
}

} // namespace corvantine
