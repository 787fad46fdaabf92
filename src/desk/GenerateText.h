#pragma once

#include "desk/Tone.h"
#include "market/EquityQuote.h"
#include "market/LivePriceSnapshot.h"
#include "scanner/GeneratedSignal.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// The figures and wording of the Generate Signal page.
namespace corvantine::GenerateText {

/// "30s", "2m".
QString formatInterval(int seconds);
TonedText countdown(const QDateTime& nextScanAt, const QDateTime& now, bool signedIn);
TonedText totalPL(double dollars);

struct WatchlistTile {
    QString ticker;
    TonedText change;
    QString price;
    QString bidAsk;
};

/// The biggest movers first. A ticker without a change ranks like a move of 100%.
QList<WatchlistTile> watchlistTiles(QStringList tickers, const QHash<QString, EquityQuote>& quotes);
/// "1.50/1.55".
QString bidAskLabel(const std::optional<EquityQuote>& quote);
/// Empty while the first quotes are on their way.
QString freshness(const std::optional<QDateTime>& refreshedAt, const QDateTime& now, bool signedIn);

struct Figure {
    QString label;
    QString value;

    bool operator==(const Figure&) const = default;
};

QList<Figure> contractFigures(const GeneratedSignal& signal);
QList<Figure> greeksFigures(const GeneratedSignal& signal);
/// "$2.50", without grouping.
QString dollars(double amount);

struct Sizing {
    QString tier;
    Tone tone = Tone::muted;
    QString tip;
    QString buyTip;
};

Sizing sizing(const GeneratedSignal& signal);
/// Empty without a live mid.
TonedText liveLine(const LivePriceSnapshot& snapshot);

} // namespace corvantine::GenerateText
