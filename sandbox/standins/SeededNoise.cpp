#include "standins/SeededNoise.h"

#include <numbers>

namespace corvantine {

SeededNoise SeededNoise::branch(QStringView name) const
{
    SeededNoise noise(bits(-1));
    for (const QChar character : name)
        noise.m_key = noise.bits(character.unicode());
    return noise;
}

double SeededNoise::uniform(qint64 index) const
{
    return static_cast<double>(bits(index) >> 11) * 0x1p-53;
}

double SeededNoise::normal(qint64 index) const
{
    // The sum of four uniform numbers has a mean of 2 and a variance of a third.
    const quint64 all = bits(index);
    const quint64 sum = (all & 0xFFFF) + (all >> 16 & 0xFFFF) + (all >> 32 & 0xFFFF) + (all >> 48);
    return (static_cast<double>(sum) * 0x1p-16 - 2) * std::numbers::sqrt3;
}

double SeededNoise::wave(qint64 index, int period) const
{
    // Each period has a series and a phase of its own, so that waves can be added up.
    const SeededNoise series(bits(-period));
    const qint64 position = index + static_cast<qint64>(series.m_key & 0xFFFF);
    const double before = series.normal(position / period);
    const auto past = static_cast<double>(position % period);
    return before + (series.normal(position / period + 1) - before) * past / period;
}

quint64 SeededNoise::bits(qint64 index) const
{
    // SplitMix64.
    quint64 value = m_key + static_cast<quint64>(index) * 0x9E3779B97F4A7C15;
    value = (value ^ value >> 30) * 0xBF58476D1CE4E5B9;
    value = (value ^ value >> 27) * 0x94D049BB133111EB;
    return value ^ value >> 31;
}

} // namespace corvantine
