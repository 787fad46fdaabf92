#pragma once

#include "desk/PortfolioMath.h"
#include "desk/Tone.h"

namespace corvantine {

/// One open position with what the latest poll knows of it, and the texts of its line in the risk table.
struct PositionRow {
    enum class Filter { all, calls, puts };

    PaperPosition p;
    std::optional<double> mid;
    std::optional<PositionGreeks> greeks;
    /// Whole 24-hour periods until the close of the expiration day.
    std::optional<qint64> dte;

    /// Newest first.
    static QList<PositionRow> listOf(QList<PaperPosition> open, const LivePrices& prices, const QDateTime& now);
    static QList<PositionRow> filtered(QList<PositionRow> rows, Filter filter);

    std::optional<double> pl() const { return p.unrealizedPLDollars(mid); }
    std::optional<double> plPct() const { return p.unrealizedPLPct(mid); }
    double shares() const { return sharesPerContract * static_cast<double>(p.quantity); }

    TonedText plText() const;
    TonedText deltaText() const;
    TonedText thetaText() const;
    QString ivText() const;
    TonedText status() const;
    /// "SPY – Dec 19 580 C (Long 3)".
    QString pickerText() const;
};

/// "Dec 19 580 C".
QString positionContractText(const PaperPosition& position);
/// "1.25", or `missing`.
QString positionPriceText(std::optional<double> price, const QString& missing = u"—"_s);
/// Green for a call, red for anything else.
Tone positionTypeTone(const PaperPosition& position);

} // namespace corvantine
