#pragma once

#include "market/SignalDirection.h"

#include <QDateTime>

/// OCC option symbols: a root padded to six characters, "yyMMdd", C or P, and the strike in thousandths as eight
/// digits, as in "SPY   250117C00450000".
namespace corvantine::OCCParser {

struct Parsed {
    QString root;
    /// "20yy-MM-dd" from the symbol's own characters, which need not be a date.
    QString expiration;
    double strike = 0;
    SignalDirection optionType = SignalDirection::call;

    bool operator==(const Parsed&) const = default;
};

/// The padding of the root may be left out.
std::optional<Parsed> parse(const QString& symbol);
/// The padded form.
QString symbol(const QString& root, QDate expiration, SignalDirection optionType, double strike);
/// A symbol as the trader reads it: without its padding.
QString shortSymbol(const QString& symbol);

/// Whole days from `now` to the New York midnight that begins a "yyyy-MM-dd" date; -1 when the text is no date.
int computeDTE(const QString& expiration, const QDateTime& now);

} // namespace corvantine::OCCParser
