/*
 * Adds the open positions up into one exposure summary. A single pass over the rows collects net
 * Greeks and premium, and small helpers turn those totals and the caller's limits into text, tone
 * and gauge values. The ratio of delta dollars to equity drives the bias, its gauge and the share
 * of equity together, so these agree.
 */
#include "desk/PositionExposure.h"

#include "core/Text.h"
#include "desk/Fmt.h"

#include <QMap>

#include <cmath>

namespace corvantine {
namespace {

constexpr double neutralBiasRatio = 0.02;
// The gauge starts at one half, so a ratio of 0.1 fills it to 0.75, while +0.2 and -0.2 reach its
// ends.
constexpr double biasGaugeScale = 2.5;
constexpr double concentratedShare = 0.5;
constexpr double dailyLossWarningShare = 0.5;

// Raw sums over the rows, before any formatting. The premium covers all rows, the Greeks only
// those that have them.
struct NetExposure {
    double delta = 0;
    double gamma = 0;
    double theta = 0;
    double vega = 0;
    double deltaDollars = 0;
    qsizetype withoutGreeks = 0;
    double premium = 0;
    QMap<QString, double> premiumByTicker;
};

NetExposure netExposureOf(const QList<PositionRow>& rows)
{
    NetExposure net;
    for (const PositionRow& row : rows) {
        // The premium is added before the check for Greeks, so a position without live data still
        // counts towards concentration and premium at risk.
        net.premium += row.p.cost();
        net.premiumByTicker[row.p.ticker] += row.p.cost();
        if (!row.greeks) {
            ++net.withoutGreeks;
            continue;
        }
        net.delta += row.greeks->delta * row.shares();
        net.gamma += row.greeks->gamma * row.shares();
        net.theta += row.greeks->theta * row.shares();
        // Per volatility point: a contract's 100 shares cancel the 100 points.
        net.vega += row.greeks->vega * static_cast<double>(row.p.quantity);
        // Each row uses its own spot, because the positions may have different underlyings. This
        // sum cannot be had from the net delta afterwards.
        net.deltaDollars += row.greeks->delta * row.shares() * row.greeks->spot;
    }
    return net;
}

QList<PositionExposure::TickerShare> topTickersOf(const NetExposure& net)
{
    QList<PositionExposure::TickerShare> shares;
    // The map runs in ticker order and the sort below is stable, so equal shares stay
    // alphabetical.
    for (const auto& [ticker, premium] : net.premiumByTicker.asKeyValueRange()) {
        const double share = net.premium > 0 ? premium / net.premium : 0;
        // Exactly half of the premium is not yet marked as concentrated.
        shares.append({ticker, share, share > concentratedShare ? Tone::warning : Tone::accent});
    }
    std::ranges::stable_sort(shares, std::greater(), &PositionExposure::TickerShare::share);
    return shares.mid(0, PositionExposure::maxTickers);
}

TonedText exposureBiasOf(double ratio)
{
    // Applies on both sides of zero: ratios of +0.01 and -0.01 are neutral, while exactly 0.02 is
    // already bullish.
    if (std::abs(ratio) < neutralBiasRatio)
        return {u"Neutral"_s, Tone::warning};
    return ratio > 0 ? TonedText{u"Bullish"_s, Tone::positive} : TonedText{u"Bearish"_s, Tone::negative};
}

TonedText dailyLimitUsedOf(const PositionExposure::Limits& limits)
{
    // The sign is turned so that a loss is positive. A day in profit gives a negative number,
    // which is shown as 0% used.
    const double loss = -limits.realizedToday;
    const double limit = limits.maxDailyLossDollars;
    // With a limit of $500 and a result of -$300, the text is 60.0% and the tone a warning, since
    // 300 exceeds 250. A limit of zero shows a dash, though a loss still gets the warning tone.
    return {limit > 0 ? Fmt::pct(std::max(0.0, loss) / limit, 1) : Fmt::dash,
            loss > dailyLossWarningShare * limit ? Tone::warning : Tone::positive};
}

QString largestPositionOf(const QList<PositionRow>& rows)
{
    // Without rows the search returns the end, which must be tested before it is read. Among equal
    // costs the first row wins.
    const auto largest = std::ranges::max_element(rows, {}, [](const PositionRow& row) { return row.p.cost(); });
    return largest == rows.end() ? Fmt::dash
                                 : qformat("{} {}", largest->p.ticker, Fmt::usd(largest->p.cost(), Fmt::whole));
}

} // namespace

PositionExposure PositionExposure::of(const QList<PositionRow>& rows, const Limits& limits)
{
    const auto greek = [](double value) { return TonedText{qformat("{:+.2f}", value), signTone(value)}; };
    const auto gain = [](double value) { return TonedText{Fmt::signedUSD(value, Fmt::whole), signTone(value)}; };
    const NetExposure net = netExposureOf(rows);
    // Without positive equity the ratio is zero, so the bias reads neutral whatever the delta
    // dollars are.
    const double ratio = limits.equity > 0 ? net.deltaDollars / limits.equity : 0;
    return {
        .delta = greek(net.delta),
        .gamma = greek(net.gamma),
        .theta = greek(net.theta),
        .vega = greek(net.vega),
        .missingNote =
            net.withoutGreeks > 0 ? qformat("{} position(s) missing live data", net.withoutGreeks) : QString(),
        .topTickers = topTickersOf(net),
        .bias = exposureBiasOf(ratio),
        .biasRatio = qformat("{:+.2f}", ratio),
        .biasGauge = std::clamp(0.5 + biasGaugeScale * ratio, 0.0, 1.0),
        .deltaDollars = gain(net.deltaDollars),
        .deltaOfEquity = {Fmt::signedPct(ratio, 2), signTone(ratio)},
        .premiumAtRisk = {Fmt::usd(-net.premium, Fmt::whole), Tone::negative},
        .dailyLossLimit = Fmt::usd(-limits.maxDailyLossDollars, Fmt::whole),
        .todayRealized = gain(limits.realizedToday),
        .dailyLimitUsed = dailyLimitUsedOf(limits),
        .perTradeRisk = Fmt::usd(-limits.equity * limits.riskPerTradePct, Fmt::whole),
        .largestPosition = largestPositionOf(rows),
    };
}

} // namespace corvantine
