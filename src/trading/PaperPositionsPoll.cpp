// The book's price poll.

#include "broker/PriceBoard.h"
#include "broker/TastytradeStore.h"
#include "core/Dates.h"
#include "trading/PaperPositions.h"

#include <cmath>

namespace corvantine {
namespace {

/// Six missed ticks.
constexpr double staleAfterSeconds = 6 * PaperPositions::refreshIntervalSeconds;

} // namespace

void PaperPositions::startLivePolling()
{
    m_poller.start(Poller::priceInterval, [this](const CancelToken&) { return pollOnce(); });
    // priceStatus() depends on whether the poll runs, so its answer can change before any price
    // has arrived.
    Q_EMIT pricesChanged();
}

void PaperPositions::stopLivePolling()
{
    m_poller.stop();
    Q_EMIT pricesChanged();
}

// Works while the poll is stopped too, and may overlap with one of its ticks. Signed out, it does
// nothing.
void PaperPositions::refreshNow()
{
    spawn(pollOnce());
}

// A tick that a restart of the poll overtakes still runs to its end and publishes what it got: the prices are as true
// as any, and the exits that they call for must not wait for the next tick.
Task<> PaperPositions::pollOnce()
{
    if (!m_session.isSignedIn())
        co_return;
    // Taken once, before the wait for the broker, so that the request and the snapshots are about
    // the same positions. One that is opened meanwhile gets its price on a later tick.
    const QList<PaperPosition> open = openPositions();
    if (open.isEmpty()) {
        // With nothing open this still counts as a tick: it drops old prices and the last error,
        // and commits.
        applyPrices({});
        co_return;
    }

    QStringList tickers;
    QStringList occSymbols;
    for (const PaperPosition& position : open) {
        tickers.append(position.ticker);
        occSymbols.append(position.contractSymbol);
    }

    LivePrices prices;
    try {
        const PriceBoard board = co_await PriceBoard::fetch(m_api, tickers, occSymbols);
        for (const PaperPosition& position : open) {
            prices.insert(position.contractSymbol,
                          board.snapshot(position.ticker, position.contractSymbol, position.entryPrice, m_clock.now(),
                                         position.quantity));
        }
    } catch (const Error& error) {
        // An error fails the tick as a whole: prices gathered so far are dropped, and no exit is
        // evaluated.
        failTick(open, error.message());
        co_return;
    }
    applyPrices(std::move(prices));
}

void PaperPositions::applyPrices(LivePrices prices)
{
    for (LivePriceSnapshot& snapshot : prices) {
        // Infinity would pass the test for a mid above zero and reach the exit rules, so it is
        // turned into an absent price here, as is NaN.
        if (snapshot.contractMid && !std::isfinite(*snapshot.contractMid))
            snapshot.contractMid.reset();
    }
    // The new prices must be in place before the two evaluations, which read them from here, and
    // endTick() comes last so that its commit takes in their sales.
    m_livePrices = std::move(prices);
    m_priceError.reset();
    evaluateAutoManage();
    expireStalePositions();
    endTick();
}

void PaperPositions::failTick(const QList<PaperPosition>& open, const QString& error)
{
    for (const PaperPosition& position : open) {
        // Adds a snapshot where there was none, and otherwise keeps the old mid, which midOf() and
        // suggestedExit() go on showing.
        LivePriceSnapshot& snapshot = m_livePrices[position.contractSymbol];
        snapshot.refreshedAt = m_clock.now();
        snapshot.error = error;
    }
    m_priceError = error;
    endTick();
}

void PaperPositions::endTick()
{
    // A failed tick counts here as well. It shows as stale through m_priceError, not through its
    // age.
    m_lastTickAt = m_clock.now();
    commit();
    Q_EMIT pricesChanged();
}

std::optional<double> PaperPositions::midOf(const PaperPosition& position) const
{
    const auto snapshot = m_livePrices.constFind(position.contractSymbol);
    return snapshot == m_livePrices.cend() ? std::nullopt : snapshot->contractMid;
}

double PaperPositions::suggestedExit(const PaperPosition& position) const
{
    return midOf(position).value_or(position.entryPrice);
}

PaperPositions::PriceStatus PaperPositions::priceStatus() const
{
    // The order of the checks sets which state wins: a book with nothing open is idle even when
    // signed out, and a stopped poll is paused even when its last prices are old.
    if (openPositions().isEmpty())
        return PriceStatus::idle;
    if (!m_session.isSignedIn() || !isLivePolling())
        return PriceStatus::paused;
    if (!m_lastTickAt)
        return PriceStatus::waiting;
    return m_priceError || isTickOverdue() ? PriceStatus::stale : PriceStatus::live;
}

bool PaperPositions::isTickOverdue() const
{
    return m_lastTickAt && Dates::secondsBetween(*m_lastTickAt, m_clock.now()) > staleAfterSeconds;
}

} // namespace corvantine
