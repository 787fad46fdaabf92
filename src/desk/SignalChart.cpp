/*
 * Prepares what the chart of a signal's underlying shows, as plain values without drawing. A
 * header words the contract and its quote, and a scale is worked out once from all the bars and
 * then passed in for the body of each candle. The strip of the day's prices has its own scale,
 * running from 0 to 1. Missing prices drop out of the result one by one, except those that the
 * strip cannot do without.
 */
#include "desk/SignalChart.h"

#include "core/Text.h"
#include "desk/Fmt.h"
#include "desk/OverviewFigures.h"

namespace corvantine::SignalChart {
namespace {

/// As parts of the span from the lowest low to the highest high.
constexpr double scalePadding = 0.06;
// How far beyond the lowest low or the highest high a strike may lie and still be shown.
constexpr double strikeReach = 0.5;
constexpr double bodyLiftOfSpan = 0.002;
// In units of price, unlike the others. It keeps bottom and top apart when the bars have no span
// at all.
constexpr double leastPadding = 0.01;
constexpr qsizetype dateLabels = 6;

QList<Figure> contractFigures(const FeedSignal& signal)
{
    // Without a generated idea there is no option quote to show, only the alert's price and its
    // confidence.
    if (!signal.generated)
        return {{u"Alert px"_s, Fmt::price(signal.entry)}, {u"Confidence"_s, qformat("{}%", signal.confidence)}};
    const GeneratedSignal& idea = *signal.generated;
    return {{u"Mid"_s, Fmt::price(idea.mid)},
            {u"Bid"_s, Fmt::price(idea.bid)},
            {u"Ask"_s, Fmt::price(idea.ask)},
            {u"IV"_s, Fmt::pct(idea.impliedVolatility, 1)},
            {u"OI"_s, qformat("{}", idea.openInterest)},
            {u"Vol"_s, qformat("{}", idea.volume)}};
}

} // namespace

Header header(const FeedSignal& signal, const EquityQuote& quote)
{
    std::optional<double> price = quote.last;
    // The underlying's price stored with the idea stands in until the quote has a last price.
    if (!price && signal.generated)
        price = signal.generated->underlyingLast;
    const std::optional<double> change = quote.dayChange();
    return {.contract = qformat("{} {} {} {}", signal.ticker.toUpper(), Fmt::expiry(signal.expiration),
                                signal.strike ? Fmt::strike(*signal.strike) : u"?"_s, signal.isCall() ? "Call" : "Put"),
            .price = {price ? Fmt::usd(*price) : Fmt::dash, signTone(change.value_or(0), Tone::text)},
            .change = change ? OverviewFigures::dayChange(change) : TonedText(),
            .figures = contractFigures(signal)};
}

Scale scale(const QList<Candle>& bars, std::optional<double> strike)
{
    const double low = std::ranges::min(bars, {}, &Candle::low).low;
    const double high = std::ranges::max(bars, {}, &Candle::high).high;
    const double span = high - low;
    const double padding = std::max(span * scalePadding, leastPadding);
    // An empty optional compares below every number, so a missing strike fails the first test and
    // stays empty. For bars from 100 to 110 the strike must lie between 95 and 115, both excluded.
    // Bars without a span drop any strike.
    if (!(strike > low - span * strikeReach && strike < high + span * strikeReach))
        strike.reset();
    // With those bars the padding is 0.6, so a strike of 114 gives a scale from 99.4 to 114.6.
    return {.bottom = std::min(low, strike.value_or(low)) - padding,
            .top = std::max(high, strike.value_or(high)) + padding,
            .strike = strike,
            .labelStep = std::max<qsizetype>(bars.size() / dateLabels, 1),
            .bodyLift = span * bodyLiftOfSpan};
}

Body body(const Candle& bar, const Scale& scale)
{
    // The lift goes to whichever end is higher, so it never turns a falling bar into a rising one.
    // A bar that closed where it opened counts as rising.
    if (bar.close >= bar.open)
        return {bar.open, bar.close + scale.bodyLift};
    return {bar.open + scale.bodyLift, bar.close};
}

QString dayLabel(const Candle& bar)
{
    // The bar is stamped at midnight UTC, when New York is still on the day before.
    return Fmt::shortDay(bar.time, QTimeZone::utc());
}

std::optional<DayRange> dayRange(const EquityQuote& quote, std::optional<double> strike)
{
    // The strict order of low and high also keeps the divisor of placeOf above zero, since the
    // strip below only ever widens.
    if (!quote.last || !quote.dayLow || !quote.dayHigh || *quote.dayLow >= *quote.dayHigh)
        return std::nullopt;
    const double low = *quote.dayLow;
    const double high = *quote.dayHigh;

    double from = low;
    double to = high;
    // Widens the strip to hold every marker, so that each place stays within 0 to 1. With a day
    // from 100 to 110 and a strike of 120, the high lies at 0.5 and the strike at 1.
    for (const std::optional<double>& price : {quote.dayOpen, quote.prevClose, quote.last, strike}) {
        from = std::min(from, price.value_or(from));
        to = std::max(to, price.value_or(to));
    }
    const auto placeOf = [from, to](double price) { return (price - from) / (to - from); };

    DayRange range{
        .lowPlace = placeOf(low),
        .highPlace = placeOf(high),
        .figures = {{u"Low"_s, Fmt::price(low)}, {u"High"_s, Fmt::price(high)}, {u"Range"_s, Fmt::price(high - low)}}};
    if (quote.dayVolume)
        range.figures.append({u"Volume"_s, qformat("{:.0f}", *quote.dayVolume)});

    const auto mark = [&](const TonedText& label, std::optional<double> price, bool above) {
        if (price)
            range.markers.append({label, Fmt::price(price), placeOf(*price), above});
    };
    mark({u"Open"_s, Tone::secondary}, quote.dayOpen, true);
    mark({u"Prev close"_s, Tone::muted}, quote.prevClose, false);
    mark({u"Last"_s, Tone::positive}, quote.last, true);
    mark({u"Strike"_s, Tone::warning}, strike, false);
    return range;
}

} // namespace corvantine::SignalChart
