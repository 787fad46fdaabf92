#pragma once

#include "market/Candle.h"
#include "ui/kit/Chart.h"
#include "ui/kit/Pane.h"

namespace corvantine {

/// Daily candles with the last close and the strike ruled across them, above their volume.
class CandleChart : public Pane
{
public:
    CandleChart();

    /// `bars` is not empty, and oldest first.
    void set(const QList<Candle>& bars, std::optional<double> strike);

    /// It asks for no height and takes what is left, so the buy button beside it stays put when the candles arrive.
    QSize sizeHint() const override { return minimumSizeHint(); }

private:
    QList<Candle> m_bars;
    std::optional<double> m_strike;
    Chart* m_prices;
    Chart* m_volume;
};

} // namespace corvantine
