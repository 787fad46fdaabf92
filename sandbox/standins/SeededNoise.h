#pragma once

#include "core/Literals.h"

namespace corvantine {

/// Numbers that look random but depend only on a key and an index, and are the same on every machine.
class SeededNoise
{
public:
    explicit SeededNoise(quint64 key)
        : m_key(key)
    {}

    /// An independent series.
    SeededNoise branch(QStringView name) const;

    /// From 0 up to 1.
    double uniform(qint64 index = 0) const;
    /// Bell-shaped, with a mean of 0 and a deviation of 1; never beyond 3.5.
    double normal(qint64 index = 0) const;
    /// Wanders in straight lines between values of normal() that lie `period` apart.
    double wave(qint64 index, int period) const;

private:
    quint64 bits(qint64 index) const;

    quint64 m_key;
};

} // namespace corvantine
