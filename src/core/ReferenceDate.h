#pragma once

#include "core/Json.h"

namespace corvantine {

/// An instant whose JSON form is a number: the seconds since 2001-01-01 00:00:00 UTC, with a fraction.
struct ReferenceDate : QDateTime {
    ReferenceDate() = default;
    ReferenceDate(const QDateTime& instant)
        : QDateTime(instant)
    {}
};

template <>
struct Json::Codec<ReferenceDate> {
    static ReferenceDate read(const QJsonValue& value);
    static void write(QByteArray& out, const ReferenceDate& value);
};

} // namespace corvantine
