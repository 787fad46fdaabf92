/*
 * Converts between the JSON number and a QDateTime, which counts milliseconds from 1970, by
 * shifting the epoch and scaling by 1000.
 */
#include "core/ReferenceDate.h"

#include "core/Numbers.h"

#include <cmath>

namespace corvantine {
namespace {

constexpr qint64 referenceEpochMs = 978'307'200'000;
/// The years 1 to 9999, which the ISO form of a date can hold too.
constexpr double earliestReferenceSeconds = -63'113'904'000;
constexpr double latestReferenceSeconds = 252'423'993'599;

} // namespace

ReferenceDate Json::Codec<ReferenceDate>::read(const QJsonValue& value)
{
    const auto seconds = Json::read<double>(value);
    if (seconds < earliestReferenceSeconds || seconds > latestReferenceSeconds)
        throw CodingError(u"expected a date"_s);
    // Rounds to the nearest millisecond: 1.5 becomes 978307200000 + 1500, and 0.0006 becomes one
    // millisecond after the reference instant.
    return QDateTime::fromMSecsSinceEpoch(referenceEpochMs + saturatingInteger(std::round(seconds * 1000)), Qt::UTC);
}

void Json::Codec<ReferenceDate>::write(QByteArray& out, const ReferenceDate& value)
{
    // Dividing as a double keeps the milliseconds: 1500 is written as 1.5.
    Codec<double>::write(out, static_cast<double>(value.toMSecsSinceEpoch() - referenceEpochMs) / 1000);
}

} // namespace corvantine
