#pragma once

#include "desk/FeedSignal.h"
#include "market/Candle.h"
#include "market/EquityQuote.h"

/// The figures and scales of the chart of a signal's underlying.
namespace corvantine::SignalChart {

struct Figure {
    QString label;
    QString value;

    bool operator==(const Figure&) const = default;
};

struct Header {
    QString contract;
    TonedText price;
    TonedText change;
    QList<Figure> figures;
};

Header header(const FeedSignal& signal, const EquityQuote& quote);

struct Scale {
    double bottom = 0;
    double top = 0;
    /// Absent when it lies so far off that showing it would flatten the candles.
    std::optional<double> strike;
    /// The bars from one date label to the next.
    qsizetype labelStep = 1;
    /// Added to the top of every body, so that a bar that closed where it opened shows one too.
    double bodyLift = 0;
};

/// `bars` is not empty.
Scale scale(const QList<Candle>& bars, std::optional<double> strike);

/// The open and the close of a candle as drawn: its body lifted at the top, rising or falling as the bar did.
struct Body {
    double open = 0;
    double close = 0;

    bool operator==(const Body&) const = default;
};

Body body(const Candle& bar, const Scale& scale);
/// "Jan 17": the day on which a daily bar traded.
QString dayLabel(const Candle& bar);

/// The day's prices on one strip. Places are fractions of its width.
struct DayRange {
    struct Marker {
        TonedText label;
        QString price;
        double place = 0;
        bool above = false;

        bool operator==(const Marker&) const = default;
    };

    double lowPlace = 0;
    double highPlace = 0;
    QList<Marker> markers;
    QList<Figure> figures;

    bool operator==(const DayRange&) const = default;
};

/// Nothing without a last price, and a low below the high.
std::optional<DayRange> dayRange(const EquityQuote& quote, std::optional<double> strike);

} // namespace corvantine::SignalChart
