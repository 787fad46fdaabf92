#pragma once

#include "market/Candle.h"
#include "standins/SeededNoise.h"
#include "standins/SymbolProfile.h"

namespace corvantine {

/// A point in trading time, which stands still outside the regular session.
struct TradingTime {
    static constexpr Duration tickLength = 5s;
    static constexpr int lastTick = 390min / tickLength - 1;

    /// Counts the weekdays.
    qint64 session = 0;
    int tick = 0;

    /// Between sessions, the last tick of the one before.
    static TradingTime at(const QDateTime& instant);
    QDate date() const;
    /// How much of its session has passed, up to 1.
    double progress() const { return (tick + 1.0) / (lastTick + 1); }

    auto operator<=>(const TradingTime&) const = default;
};

/// The prices of one symbol through one session, as a pure function of the seed.
///
/// Closes follow a slow cycle, so that at any date some symbols trend up and some down, plus noise that is partly the
/// whole market's, plus a jump on news now and then. A day reaches its close by a gap, an opening drive and a drift,
/// with swings of a few minutes on top. Nothing is summed from a starting date, so any moment costs the same and no
/// price runs away.
class PricePath
{
public:
    /// Multiplies every price from `time` on.
    struct Push {
        TradingTime time;
        double factor = 1;
    };

    PricePath(SeededNoise market, const QString& symbol, qint64 session, QList<Push> pushes);

    const SymbolProfile& profile() const { return m_profile; }
    /// The symbol's own series, for whatever else is to be made up about it.
    SeededNoise noise(QStringView purpose) const { return m_own.branch(purpose); }

    double previousClose() const;
    double price(int tick) const;
    /// Of the ticks from `first`, which begins a five-minute bar, to `last`. Its time is left for the caller to set.
    Candle bar(int first, int last) const;

private:
    double closeLevel(qint64 session) const;
    double knotLevel(int knot) const;
    double level(int tick) const;
    double pushLevel(TradingTime time) const;
    double priceOf(double level) const;
    double volumeBefore(int tick) const;

    SymbolProfile m_profile;
    SeededNoise m_market;
    SeededNoise m_own;
    SeededNoise m_swings;
    qint64 m_session;
    QList<Push> m_pushes;
    /// Of one day's change. It and the levels are logarithms of the price over the profile's.
    double m_deviation;
    double m_previousClose;
    double m_close;
    double m_open;
    double m_firstPrint;
};

} // namespace corvantine
