#pragma once

#include "desk/Tone.h"
#include "trading/PaperPosition.h"

#include <memory>

/// What the journal page shows.
namespace corvantine::Journal {

/// A rolling window; the value is its length in days.
enum class Range { week = 7, month = 30, quarter = 90, all = 0 };

/// A closed position with its result, net of fees.
struct ClosedTrade {
    /// Shared, so that a long list is cheap to cut and to filter.
    std::shared_ptr<const PaperPosition> p;
    QDateTime exit;
    double pl = 0;
    /// A fraction of the cost; 0 when there is none.
    double plPct = 0;

    QUuid id() const { return p->id; }
    bool won() const { return pl > 0; }
    double holdSeconds() const;
};

/// Always earliest exit first.
using Trades = QList<ClosedTrade>;

/// Leaves out positions without an exit time or an exit price. Equal exit times keep the book's order.
Trades closedTrades(const QList<PaperPosition>& positions);
double totalPL(const Trades& trades);

struct Period {
    Trades trades;
    /// The starting balance plus all that was realized before the period.
    double startEq = 0;
};

/// The same wall time, the range's days ago. Nothing for all time.
std::optional<QDateTime> cutOff(Range range, const QDateTime& now, const QTimeZone& zone);
/// A trade that closed at the very cut-off is inside.
Period periodSince(const Trades& all, const std::optional<QDateTime>& cutOff, double startingBalance = 0);

/// "59m", "1.5h", "2.0d".
QString holdText(double seconds);
Tone setupColor(ManageStrategy setup);

/// "1.20 → 1.85".
QString entryToExit(const ClosedTrade& trade);
QString tradeNote(const ClosedTrade& trade);
TonedText tradeSource(const ClosedTrade& trade);
/// "+$64.00 (+53.3%)".
TonedText tradeOutcome(const ClosedTrade& trade);

/// Finds trades by ticker, setup, thesis, close reason or notes. The texts are lower-cased at the first search, not at
/// each keystroke, nor for a page that nobody searches.
class TradeSearch
{
public:
    TradeSearch() = default;
    explicit TradeSearch(Trades trades);

    /// Newest exit first. A blank search matches every trade.
    QList<ClosedTrade> matching(const QString& search) const;

private:
    const QStringList& texts() const;

    Trades m_trades;
    /// Empty until the first search.
    mutable QStringList m_texts;
};

} // namespace corvantine::Journal
