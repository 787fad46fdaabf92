/*
 * Answers quotes, metrics, option chains, option prices and candles for a made-up market that is
 * computed afresh on each call. The clock gives a TradingTime, path() builds the PricePath of that
 * session from the seed, the symbol and its pushes, and the figures are read off that path. Since
 * quotes, options and candles come from the same path, they agree with one another at a given
 * moment. The pushes are the only state that changes here: push() records them under the symbol's
 * root, and they act from the moment of the push on.
 */
#include "standins/SimulatedMarket.h"

#include "analysis/BlackScholes.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "market/OCCParser.h"

#include <algorithm>
#include <cmath>

namespace corvantine {

namespace {

// Counted in Fridays, one expiration each.
constexpr int listedWeeks = 7;
/// Strikes are listed this far from spot, as a fraction, and at least so many steps.
constexpr double strikeReach = 0.15;
constexpr double fewestStrikeSteps = 4;
// Thirteen whole weeks, so a symbol reports on the same weekday each time.
constexpr int daysBetweenEarnings = 91;
// Sessions are weekdays, so this reaches back 252 weeks; an earlier start is cut off here, which
// bounds the paths that candles() builds.
constexpr int mostDailySessions = 1260;
constexpr int mostIntradaySessions = 22;
// New York wall time, to be compared only with times from Dates::wallTime() for that zone.
const QTime closingBell(16, 0);

struct OptionLiquidity {
    /// As a fraction of the price.
    double spread;
    /// At the money.
    double openInterest;
};

OptionLiquidity optionLiquidityOf(const SymbolProfile& profile)
{
    // Ordered by liquidity rating from 2 to 4. A rating outside that range makes at() throw.
    constexpr std::array<OptionLiquidity, 3> byRating{{{0.08, 900}, {0.04, 4000}, {0.018, 14000}}};
    return byRating.at(static_cast<size_t>(profile.liquidityRating() - 2));
}

double roundedToCents(double price)
{
    return std::round(price * 100) / 100;
}

/// Mostly low, now and then too high to buy premium.
double volatilityRank(const PricePath& path, qint64 session)
{
    // Squashes the wave into 0 to 1, and the fourth power then pushes middling values down. A wave
    // of 0 gives a height of 0.5 and a rank of about 0.10; a wave of 2 gives about 0.97 and 0.86.
    // The rank stays between 0.04 and 0.98.
    const double height = 1 / (1 + std::exp(-1.7 * path.noise(u"rank").wave(session, 15)));
    return 0.04 + 0.94 * std::pow(height, 4);
}

// Used by both metrics() and option(), so the index and the option prices tell the same story. A
// rank of 0.5 gives 1.1 times the profile's volatility.
double impliedVolatilityOf(const PricePath& path, qint64 session)
{
    return path.profile().volatility * (0.9 + 0.4 * volatilityRank(path, session));
}

/// Every thirteen weeks, from Tuesday to Thursday.
QDate nextEarningsDay(const PricePath& path, QDate today)
{
    const SeededNoise noise = path.noise(u"earnings");
    // Julian day 0 is a Monday, so the 1 moves the earliest choice to Tuesday.
    const qint64 firstJulianDay =
        saturatingInteger(noise.uniform(0) * 13) * 7 + 1 + saturatingInteger(noise.uniform(1) * 3);
    const qint64 sinceLast = (today.toJulianDay() - firstJulianDay) % daysBetweenEarnings;
    // The outer remainder turns 91 into 0, so on the day itself the answer is today; one day later
    // it is 90 days ahead.
    return today.addDays((daysBetweenEarnings - sinceLast) % daysBetweenEarnings);
}

} // namespace

SimulatedMarket::SimulatedMarket(const Clock& clock, quint64 seed)
    : m_clock(clock)
    , m_noise(SeededNoise(seed).branch(u"market"))
{}

// Pushes multiply: 0.1 and then -0.1 leave 1.1 * 0.9 = 0.99 of the price. The floor keeps the
// factor at 0.01 or more, since PricePath takes its logarithm. Outside trading hours the push
// falls on the last tick of the latest session and so moves that session's close.
void SimulatedMarket::push(const QString& symbol, double fraction)
{
    m_pushes[SymbolProfile::rootOf(symbol)].append({TradingTime::at(m_clock.now()), 1 + std::max(fraction, -0.99)});
}

std::optional<EquityQuote> SimulatedMarket::quote(const QString& symbol) const
{
    const TradingTime now = TradingTime::at(m_clock.now());
    const PricePath today = path(symbol, now.session);
    // One bar over the session so far supplies the open, high, low, last and volume. Before the
    // open and at weekends, the session is the previous one in full.
    const Candle day = today.bar(0, now.tick);
    EquityQuote quote{.symbol = symbol,
                      .last = day.close,
                      .dayOpen = day.open,
                      .dayHigh = day.high,
                      .dayLow = day.low,
                      .prevClose = today.previousClose(),
                      .dayVolume = day.volume,
                      .updatedAt = m_clock.now()};
    // An index has no bid or ask, so both stay unset.
    if (today.profile().kind != SymbolProfile::Kind::index) {
        // One tick each side for the best rating and two otherwise: at a tick of 0.01 and a last
        // price of 100.00, that is 99.99 by 100.01 or 99.98 by 100.02.
        const double halfSpread = today.profile().tickSize() * (today.profile().liquidityRating() == 4 ? 1 : 2);
        quote.bid = roundedToCents(std::max(0.0, day.close - halfSpread));
        quote.ask = roundedToCents(day.close + halfSpread);
    }
    return quote;
}

std::optional<MarketMetrics> SimulatedMarket::metrics(const QString& symbol) const
{
    const TradingTime now = TradingTime::at(m_clock.now());
    const PricePath today = path(symbol, now.session);
    const double rank = volatilityRank(today, now.session);
    // The percentile runs a little above the rank and meets it at 0 and 1: a rank of 0.5 gives 0.5
    // * 1.075 = 0.5375.
    MarketMetrics metrics{.symbol = symbol,
                          .impliedVolatilityIndex = impliedVolatilityOf(today, now.session),
                          .impliedVolatilityRank = rank,
                          .impliedVolatilityPercentile = rank * (1.15 - 0.15 * rank),
                          .beta = today.profile().beta(),
                          .liquidityRating = today.profile().liquidityRating()};
    if (today.profile().kind == SymbolProfile::Kind::stock) {
        // Earnings follow the calendar, so this takes the wall date and not the session's, which
        // lags behind at weekends.
        const QDate date = Dates::wallTime(m_clock.now(), Dates::newYork()).date;
        metrics.nextEarningsDate = Dates::dayText(nextEarningsDay(today, date));
        // Draws 0 and 1 of this series set the date, so the time uses draw 2. It does not depend
        // on the date, so a symbol keeps the same time of day.
        metrics.nextEarningsTime = today.noise(u"earnings").uniform(2) < 0.5 ? u"BMO"_s : u"AMC"_s;
    }
    return metrics;
}

std::optional<RawChain> SimulatedMarket::chain(const QString& symbol) const
{
    const TradingTime now = TradingTime::at(m_clock.now());
    const PricePath today = path(symbol, now.session);
    if (today.profile().kind == SymbolProfile::Kind::future)
        return std::nullopt;
    const double step = today.profile().strikeStep();
    // From here to the loop, prices are counted in strike steps: 212 with a step of 5 is 42.4.
    const double spot = today.price(now.tick) / step;
    // For 42.4 steps the reach is 6.36, and the lowest strike is step 37, or 185. For a spot of 12
    // steps, 15% would be only 1.8, so 4 is used.
    const double reach = std::max(spot * strikeReach, fewestStrikeSteps);
    // At least one step, because a cheap symbol's reach can go below zero and a strike must be
    // positive.
    const int lowest = std::max(1, saturatingInt(std::ceil(spot - reach)));
    const int highest = saturatingInt(spot + reach);

    const Dates::WallTime wall = Dates::wallTime(m_clock.now(), Dates::newYork());
    // After the closing bell today's options are gone, so the search for a Friday starts tomorrow.
    const QDate earliest = wall.time < closingBell ? wall.date : wall.date.addDays(1);
    // Adding 7 keeps the remainder from going negative: from a Saturday it is (5 - 6 + 7) % 7 = 6
    // days, and from a Friday 0.
    QDate friday = earliest.addDays((Qt::Friday - earliest.dayOfWeek() + 7) % 7);
    RawChain chain{.underlying = symbol};
    for (int week = 0; week < listedWeeks; ++week, friday = friday.addDays(7)) {
        RawChain::Expiration expiration{Dates::dayText(friday), static_cast<int>(wall.date.daysTo(friday)), {}};
        for (int steps = lowest; steps <= highest; ++steps) {
            // Multiplied from a whole number of steps, so rounding errors do not build up along
            // the chain.
            const double strike = steps * step;
            expiration.strikes.append({.strike = strike,
                                       .callSymbol = OCCParser::symbol(symbol, friday, SignalDirection::call, strike),
                                       .putSymbol = OCCParser::symbol(symbol, friday, SignalDirection::put, strike)});
        }
        chain.expirations.append(expiration);
    }
    return chain;
}

std::optional<OptionContract> SimulatedMarket::option(const QString& occSymbol) const
{
    const auto parsed = OCCParser::parse(occSymbol);
    const auto expiry = parsed ? Dates::parseDay(parsed->expiration) : std::nullopt;
    const Dates::WallTime wall = Dates::wallTime(m_clock.now(), Dates::newYork());
    // An option is still priced on its expiration day, even after the bell. Its strike and date
    // need not be among those chain() lists.
    if (!parsed || !expiry || *expiry < wall.date || parsed->strike <= 0)
        return std::nullopt;

    const TradingTime now = TradingTime::at(m_clock.now());
    const PricePath today = path(parsed->root, now.session);
    const double spot = today.price(now.tick);
    // Calendar days plus the part of a day left until the bell: at 10:00 on the day before
    // expiration, 1 + 0.25. After the bell that part is negative.
    const double days = static_cast<double>(wall.date.daysTo(*expiry)) + wall.time.secsTo(closingBell) / 86400.0;
    // At least one second, since the square root of this is divided by below and would otherwise
    // be zero or undefined.
    const double years = std::max(days, 1 / 86400.0) / 365;
    const double atTheMoney = impliedVolatilityOf(today, now.session);
    // How many deviations the strike lies above spot. Low strikes are dearer, and far ones are thinly traded.
    const double away = std::clamp(std::log(parsed->strike / spot) / (atTheMoney * std::sqrt(years)), -3.0, 3.0);
    // A lopsided smile: two deviations below spot give 1.16 times the volatility, two above give
    // 1.0, and the lowest point is 0.98 at one above. The clamp caps it at 1.30.
    const double volatility = atTheMoney * (1 - 0.04 * away + 0.02 * away * away);
    const BlackScholes::Greeks greeks = BlackScholes::compute(
        BlackScholes::kindOf(parsed->optionType), spot, parsed->strike, years, BlackScholes::riskFreeRate, volatility);

    const OptionLiquidity liquidity = optionLiquidityOf(today.profile());
    // At least a cent, so that the ask stays above the bid. A price of 2.50 at a spread of 0.04
    // gives 0.10, so 2.45 by 2.55.
    const double spread = std::max(0.01, roundedToCents(greeks.price * liquidity.spread));
    const double bid = std::max(0.0, roundedToCents(greeks.price - spread / 2));
    // Built on the rounded bid and not on the price, so a worthless option with its bid held at 0
    // still asks 0.01.
    const double ask = roundedToCents(bid + spread);
    // A series for each contract, so neighbouring strikes differ in open interest and last price.
    const SeededNoise noise = today.noise(OCCParser::shortSymbol(occSymbol));
    // Open interest is counted overnight, so it does not follow the day's prices.
    const double awayAtClose = std::log(parsed->strike / today.previousClose()) / (atTheMoney * 0.25);
    // Scatters the base by 0.5 to 1.5, then thins it out by distance and time: a strike where
    // awayAtClose is 1 keeps a third, and an expiration 30 days off keeps half. The session's date
    // is used so that the count holds still until the next open.
    const double interest = liquidity.openInterest * (0.5 + noise.uniform()) / (1 + 2 * awayAtClose * awayAtClose)
                            / (1 + static_cast<double>(now.date().daysTo(*expiry)) / 30);

    // The last price flips between bid and ask from tick to tick but is never a bid of 0. The mid
    // keeps half cents: 1.00 by 1.01 gives 1.005. Volume grows from about 8% of open interest at
    // the open to 68% at the close.
    return OptionContract{.symbol = occSymbol,
                          .underlying = parsed->root,
                          .expiration = parsed->expiration,
                          .daysToExpiration = static_cast<int>(std::max<qint64>(wall.date.daysTo(*expiry) - 1, 0)),
                          .strike = parsed->strike,
                          .optionType = parsed->optionType,
                          .bid = bid,
                          .ask = ask,
                          .last = noise.uniform(now.tick) < 0.5 && bid > 0 ? bid : ask,
                          .mid = std::round((bid + ask) * 100) / 200,
                          .openInterest = saturatingInteger(interest),
                          .volume = saturatingInteger(interest * (0.08 + 0.6 * now.progress())),
                          .impliedVolatility = volatility,
                          .delta = greeks.delta,
                          .gamma = greeks.gamma,
                          .theta = greeks.theta,
                          // The broker's is per point of volatility.
                          .vega = greeks.vega / 100};
}

QList<Candle> SimulatedMarket::candles(const QString& symbol, Duration period, const QDateTime& from) const
{
    const bool isDaily = period >= daily;
    // Counts in five-minute units of 60 ticks: 15 minutes is 180 ticks. The cap of 78 units is one
    // full session, so daily and longer periods give one bar per session.
    const int ticksPerBar =
        static_cast<int>(std::clamp<qint64>(period / 5min, 1, 78) * (5min / TradingTime::tickLength));
    const TradingTime now = TradingTime::at(m_clock.now());
    const qint64 earliest = now.session - (isDaily ? mostDailySessions : mostIntradaySessions);

    QList<Candle> candles;
    for (qint64 session = std::max(TradingTime::at(from).session, earliest); session <= now.session; ++session) {
        const PricePath day = path(symbol, session);
        const QDate date = TradingTime{session}.date();
        // Daily bars are stamped midnight UTC of their date, intraday ones from the New York open,
        // whose UTC time shifts with daylight saving.
        const QDateTime start =
            isDaily ? QDateTime(date, QTime(0, 0), Qt::UTC) : Dates::instantAt(date, QTime(9, 30), Dates::newYork());
        // The current session stops at the present tick, so no bar shows prices still to come.
        const int latest = session == now.session ? now.tick : TradingTime::lastTick;
        for (int first = 0; first <= latest; first += ticksPerBar) {
            const QDateTime time = start.addMSecs(Duration(first * TradingTime::tickLength).count());
            // The loop starts with the whole session that holds `from`, so earlier bars are
            // dropped here, including one that `from` falls inside.
            if (time >= from) {
                // The end is clipped to the latest tick, which shortens a bar that is still
                // forming, and also the last hourly bar, which begins at 15:30.
                candles.append(day.bar(first, std::min(first + ticksPerBar - 1, latest)));
                candles.last().time = time;
            }
        }
    }
    return candles;
}

PricePath SimulatedMarket::path(const QString& symbol, qint64 session) const
{
    // Looked up by the same root as in push(); a symbol never pushed gets an empty list. The whole
    // list is passed, and PricePath applies only the pushes made by the time it is asked about.
    return {m_noise, symbol, session, m_pushes.value(SymbolProfile::rootOf(symbol))};
}

} // namespace corvantine
