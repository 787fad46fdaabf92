#pragma once

#include "desk/Tone.h"
#include "discord/DiscordMonitor.h"
#include "market/EquityQuote.h"
#include "trading/PaperPosition.h"

/// What the smaller panels of the Overview show.
namespace corvantine::OverviewFigures {

TonedText botStatus(bool halted, bool enabled, DiscordMonitor::State state);

/// "+1.25%" or "+$87.25" in the tone of its sign, or a dash.
TonedText dayChange(std::optional<double> fraction);
TonedText profit(std::optional<double> dollars);

/// The 40 that were opened last, open or closed.
QList<PaperPosition> newestTrades(const QList<PaperPosition>& book);
/// The risk gate's refusals, newest first.
QList<DiscordMonitor::GateLogEntry> gateBlocks(QList<DiscordMonitor::GateLogEntry> log);

/// The mean return of the closed trades that have one.
TonedText averageReturn(const QList<PaperPosition>& book);
/// Empty unless there is equity to compare with.
QString shareOfEquity(double openCost, double equity);

/// The index funds and then the head of the scanner's watchlist, in upper case and each once.
QStringList watchedSymbols(const QStringList& watchlist);

/// How many of the quoted symbols are up on the day, against how many are down.
struct Breadth {
    int advancers = 0;
    int decliners = 0;
    /// The advancers among those that moved; one half when none did.
    double share = 0.5;
    TonedText verdict;
    /// The share as "67" and as "67%".
    QString score;
    QString percentage;
};

Breadth breadth(const QHash<QString, EquityQuote>& quotes);

} // namespace corvantine::OverviewFigures
