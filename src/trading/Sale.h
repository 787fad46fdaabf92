#pragma once

#include "trading/PaperPosition.h"

#include <variant>

namespace corvantine {

/// All that is left of a position is to be sold.
struct FullSale {
    /// Still open.
    PaperPosition position;
    double price = 0;
    QString reason;
    /// One line for PaperPositions::lastAutoAction().
    QString summary;
};

/// Some contracts of a position are to be sold.
struct PartialSale {
    /// The new closed record, with the quantity and the price of the sale.
    PaperPosition sold;
    /// The position afterwards.
    PaperPosition rest;
    /// For the execution log, if the contracts are real.
    QString brokerReason;
    QString logAction = u"AUTO SELL"_s;
    QString logReason;
    QString summary;

    /// Splits `quantity` contracts off at the average entry; the opening fees stay with the rest. The closed record's
    /// notes are `notesPrefix` and the parent's shortId().
    static PartialSale split(const PaperPosition& position, qint64 quantity, double price, const QDateTime& now,
                             const QString& notesPrefix);
};

/// What an exit rule decided. Rules only describe a sale: the book carries it out.
using Sale = std::variant<FullSale, PartialSale>;

/// How the notes of a closed record name the position that it was split from.
QString shortId(const PaperPosition& position);

/// Whether a record is the sold part of another position, and so stands for no buy of its own.
bool wasSplitOff(const PaperPosition& position);

/// A fraction as the whole percentage that the reasons of a sale show, cut toward zero.
qint64 wholePercent(double fraction);

} // namespace corvantine
