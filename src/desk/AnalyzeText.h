#pragma once

#include "analysis/TickerAnalysis.h"
#include "desk/Tone.h"
#include "market/LivePriceSnapshot.h"
#include "market/ScanResult.h"

/// The figures and wording of the Analyze page.
namespace corvantine::AnalyzeText {

/// Keys with their values.
QList<std::pair<QString, QString>> contractRows(const OptionContract& contract);
/// "Dec 19 $250.00C".
QString contractShort(const OptionContract& contract);
/// "1.20 × 1.25". Each side falls back to the contract's on its own.
std::optional<QString> bidAskString(const LivePriceSnapshot& snapshot, const OptionContract& fallback);
TonedText liveBadge(bool isLive, bool error);
QString paperBuyHelp(const TickerAnalysis& analysis, bool signedIn);
/// The analysis as an idea for the journal, which takes none without a contract.
std::optional<ScannerSignal> journalSignal(const TickerAnalysis& analysis);

struct LiveFigures {
    struct Tile {
        QString value;
        TonedText sub;

        bool operator==(const Tile&) const = default;
    };

    Tile underlying;
    Tile optionMid;
    Tile profit;
    /// Either may be empty.
    QString entry;
    TonedText poll;
};

/// What the poll has not brought falls back to the prices of the analysis.
LiveFigures liveFigures(const OptionContract& contract, std::optional<double> spot,
                        const std::optional<LivePriceSnapshot>& snapshot);

} // namespace corvantine::AnalyzeText
