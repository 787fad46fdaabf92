#pragma once

#include "analysis/TickerAnalysis.h"
#include "core/Task.h"
#include "market/RawChain.h"

namespace corvantine {

class PaperAccount;
class PaperPositions;
class TastytradeAPI;
class TradingGate;

/// Opens the paper position of an analysis. It outlives the Analyze page, so a buy that has to look for a contract
/// first is still recorded when the trader has moved on.
class AnalysisBuyer : public QObject
{
    Q_OBJECT

public:
    struct Size {
        qint64 quantity = 1;
        QString tier;

        bool operator==(const Size&) const = default;
    };

    AnalysisBuyer(TastytradeAPI& api, const TradingGate& gate, PaperPositions& book, const PaperAccount& account);

    /// Never less than one contract, even where that one is over the cap on a single trade.
    static Size size(int score, double equity, double riskPerTrade, double mid);
    /// The one nearest a week of those 1 to 30 days out, or else the chain's first.
    static std::optional<RawChain::Expiration> fallbackExpiration(const RawChain& chain);
    /// Whether there is a thesis, and a fully priced contract or else a spot price to pick one by.
    static bool canPaperBuy(const TickerAnalysis& analysis);

    /// Buys the analysis's contract, or else the one at the money, and gives a line that says what was bought. After an
    /// Error the book is as it was.
    Task<QString> paperBuy(TickerAnalysis analysis);
    /// A contract is being looked for.
    bool isBuying() const { return m_picksRunning > 0; }

Q_SIGNALS:
    void changed();

private:
    struct Pick {
        OptionContract contract;
        /// Where the contract came from.
        QString note;
    };

    Task<Pick> pickFallback(QString symbol, SignalDirection side, double spot);
    QString commitPaperBuy(const TickerAnalysis& analysis, const Pick& pick);
    void countPicks(int change);

    TastytradeAPI& m_api;
    const TradingGate& m_gate;
    PaperPositions& m_book;
    const PaperAccount& m_account;
    int m_picksRunning = 0;
};

} // namespace corvantine
