#include "standins/PricePath.h"

#include "core/Dates.h"
#include "core/Numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvantine {

namespace {

/// Prices move a little more than their options imply, which is what a buyer of premium looks for.
const double dailyDeviationPerVolatility = 1.1 / std::sqrt(252.0);

/// An amplitude is in daily deviations.
struct Octave {
    int period;
    double amplitude;
};

/// In sessions. Together they change by about one deviation a day, much as a random walk does.
constexpr Octave dailyOctaves[] = {{1, 0.4}, {2, 0.7}, {4, 1.1}, {8, 1.5}, {16, 2}, {32, 2.2}};
/// In knots.
constexpr Octave swingOctaves[] = {{2, 0.25}, {6, 0.22}, {30, 0.15}};

/// A stock jumps on news this often, so every day has its movers, whatever the market does.
constexpr int sessionsBetweenNews = 7;
constexpr double newsAmplitude = 1.7;
constexpr double trendAmplitude = 8;
constexpr double shareOfFlatSymbols = 0.25;
/// The parts of a day's move that are made overnight, and by the first trade after the opening auction.
constexpr double gapShare = 0.27;
constexpr double driveShare = 0.43;

/// A session's extremes lie on its knots, so that finding them takes no walk through every tick.
constexpr int ticksPerKnot = 30;
constexpr int lastKnot = (TradingTime::lastTick + 1) / ticksPerKnot;

/// A symbol this close to the market, or to its opposite, swings with it.
constexpr double lockstepCorrelation = 0.85;

template <size_t Count>
double sumOfWaves(const SeededNoise& noise, qint64 index, const Octave (&octaves)[Count])
{
    double sum = 0;
    for (const Octave& octave : octaves)
        sum += octave.amplitude * noise.wave(index, octave.period);
    return sum;
}

} // namespace

TradingTime TradingTime::at(const QDateTime& instant)
{
    const Dates::WallTime wall = Dates::wallTime(instant, Dates::newYork());
    // Julian day 0 is a Monday.
    const qint64 day = wall.date.toJulianDay();
    const qint64 session = day / 7 * 5 + std::min<qint64>(day % 7, 5);
    const Duration sinceOpen(QTime(9, 30).msecsTo(wall.time));
    if (wall.weekday() >= Qt::Saturday || sinceOpen < 0ms)
        return {session - 1, lastTick};
    return {session, std::min(static_cast<int>(sinceOpen / tickLength), lastTick)};
}

QDate TradingTime::date() const
{
    return QDate::fromJulianDay(session / 5 * 7 + session % 5);
}

PricePath::PricePath(SeededNoise market, const QString& symbol, qint64 session, QList<Push> pushes)
    : m_profile(SymbolProfile::of(symbol))
    , m_market(market)
    , m_own(market.branch(SymbolProfile::rootOf(symbol)))
    , m_swings((std::abs(m_profile.correlation) > lockstepCorrelation ? m_market : m_own).branch(u"swings"))
    , m_session(session)
    , m_pushes(std::move(pushes))
    , m_deviation(m_profile.volatility * dailyDeviationPerVolatility)
    , m_previousClose(closeLevel(session - 1))
    , m_close(closeLevel(session))
    , m_open(std::lerp(m_previousClose, m_close, gapShare) + 0.08 * m_deviation * m_swings.normal(session))
    , m_firstPrint(m_open + driveShare * (m_close - m_previousClose))
{}

double PricePath::previousClose() const
{
    return priceOf(m_previousClose + pushLevel({m_session - 1, TradingTime::lastTick}));
}

double PricePath::price(int tick) const
{
    return priceOf(level(tick));
}

Candle PricePath::bar(int first, int last) const
{
    const double open = first == 0 ? m_open + pushLevel({m_session - 1, TradingTime::lastTick}) : level(first - 1);
    double low = open;
    double high = open;
    const int latestKnotTick = last - last % ticksPerKnot;
    for (int tick = first; tick <= last; tick += tick < latestKnotTick ? ticksPerKnot : 1) {
        const double seen = level(tick);
        low = std::min(low, seen);
        high = std::max(high, seen);
    }
    Candle candle{.open = priceOf(open), .high = priceOf(high), .low = priceOf(low), .close = price(last)};
    if (m_profile.volume > 0)
        candle.volume = volumeBefore(last + 1) - volumeBefore(first);
    return candle;
}

double PricePath::closeLevel(qint64 session) const
{
    const double correlation = m_profile.correlation;
    double level = correlation * sumOfWaves(m_market, session, dailyOctaves)
                   + std::sqrt(1 - correlation * correlation) * sumOfWaves(m_own, session, dailyOctaves);
    if (m_profile.kind != SymbolProfile::Kind::stock)
        return level * m_deviation;

    const SeededNoise news = noise(u"news");
    level += newsAmplitude
             * news.normal((session + saturatingInteger(news.uniform() * sessionsBetweenNews)) / sessionsBetweenNews);

    const SeededNoise trend = noise(u"trend");
    if (trend.uniform(0) >= shareOfFlatSymbols) {
        const double cycles = static_cast<double>(session) / (140 + 80 * trend.uniform(1)) + trend.uniform(2);
        level += trendAmplitude * std::sin(2 * std::numbers::pi * cycles);
    }
    return level * m_deviation;
}

double PricePath::knotLevel(int knot) const
{
    // The swings die away at both ends of the session.
    const double room = std::min(1.0, std::min(knot, lastKnot - knot) / 2.0);
    const double swing = sumOfWaves(m_swings, m_session * lastKnot + knot, swingOctaves);
    return m_firstPrint + (m_close - m_firstPrint) * knot / lastKnot
           + swing * room * std::copysign(m_deviation, m_profile.correlation);
}

double PricePath::level(int tick) const
{
    const double pushed = pushLevel({m_session, tick});
    if (tick == TradingTime::lastTick)
        return m_close + pushed;
    const int knot = tick / ticksPerKnot;
    if (tick % ticksPerKnot == 0)
        return knotLevel(knot) + pushed;
    const double jitter = 0.12 * m_own.normal(m_session * TradingTime::lastTick + tick);
    const double along = std::clamp(static_cast<double>(tick % ticksPerKnot) / ticksPerKnot + jitter, 0.0, 1.0);
    return std::lerp(knotLevel(knot), knotLevel(knot + 1), along) + pushed;
}

double PricePath::pushLevel(TradingTime time) const
{
    double level = 0;
    for (const Push& push : m_pushes) {
        if (push.time <= time)
            level += std::log(push.factor);
    }
    return level;
}

double PricePath::priceOf(double level) const
{
    const double ticksPerDollar = 1 / m_profile.tickSize();
    return std::max(1.0, std::round(m_profile.price * std::exp(level) * ticksPerDollar)) / ticksPerDollar;
}

double PricePath::volumeBefore(int tick) const
{
    // Heavy on a day of a big move, and around the open and the close.
    const double activity =
        0.55 + 0.35 * std::abs(m_close - m_previousClose) / m_deviation + 0.35 * noise(u"volume").uniform(m_session);
    const double elapsed = tick / (TradingTime::lastTick + 1.0);
    const double share = elapsed + 0.1 * std::sin(2 * std::numbers::pi * elapsed);
    return std::round(m_profile.volume * 1e6 * activity * share);
}

} // namespace corvantine
