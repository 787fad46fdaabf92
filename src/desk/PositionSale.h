#pragma once

#include "desk/Tone.h"
#include "trading/PaperPositions.h"

namespace corvantine {

/// Selling a whole position by hand: the figures shown beforehand, the sale, and what is said of it.
namespace PositionSale {

/// In dollars and before fees, as is the next.
double proceeds(const PaperPosition& position, double price);
double gain(const PaperPosition& position, double price);

/// The typed exit price, if the position may be sold at it.
std::optional<double> exitPrice(const PaperPosition& position, const QString& typed);
/// "+60.00 (+25.0%)", or a dash for a text that is no number.
TonedText preview(const PaperPosition& position, const QString& typed);
/// The real order that selling a live-linked position sends.
QString orderText(const PaperPosition& position);

/// Sells the position that the trader was shown. It is refused if its size or its account have changed since, so that
/// the broker never gets another order than the confirmed one.
TradeResult sell(PaperPositions& book, const PaperPosition& shown, double price, const std::optional<QString>& notes);
/// The refusal, the result of a paper sale, or that a real sale was requested: its result is not known yet.
TonedText feedback(const TradeResult& result);

} // namespace PositionSale

} // namespace corvantine
