// The book's price poll.

#include "broker/TastytradeStore.h"
#include "core/Dates.h"
#include "trading/PaperPositions.h"

#include <cmath>

namespace corvantine {
namespace {

/// Four missed ticks.
constexpr double staleAfterSeconds = 4 * PaperPositions::refreshIntervalSeconds;

template <typename Record>
QHash<QString, std::optional<Record>> keyedBySymbol(const QList<Record>& records)
{
    QHash<QString, std::optional<Record>> keyed;
    for (const Record& record : records)
        keyed.insert(record.symbol, record);
    return keyed;
}

LivePrices snapshotsOf(const QList<PaperPosition>& open, const QList<EquityQuote>& quotes,
                       const QList<OptionContract>& contracts, const QDateTime& now)
{
    const auto quoteOf = keyedBySymbol(quotes);
    const auto contractOf = keyedBySymbol(contracts);
    LivePrices prices;
    for (const PaperPosition& position : open) {
        auto snapshot = LivePriceSnapshot::of(quoteOf.value(position.ticker), contractOf.value(position.contractSymbol),
                                              position.entryPrice, now, position.quantity);
        // What cost nothing has no percentage, but is worth its mid.
        if (snapshot.contractMid && !snapshot.pnlDollarsPerContract) {
            snapshot.pnlDollarsPerContract = (*snapshot.contractMid - position.entryPrice) * sharesPerContract
                                             * static_cast<double>(position.quantity);
        }
        prices.insert(position.contractSymbol, snapshot);
    }
    return prices;
}

} // namespace

void PaperPositions::startLivePolling()
{
    m_poller.start(Poller::priceInterval, [this](CancelToken token) { return pollOnce(std::move(token)); });
    Q_EMIT pricesChanged();
}

void PaperPositions::stopLivePolling()
{
    m_poller.stop();
    Q_EMIT pricesChanged();
}

void PaperPositions::refreshNow()
{
    spawn(pollOnce({}));
}

Task<> PaperPositions::pollOnce(CancelToken token)
{
    if (!m_session.isSignedIn())
        co_return;
    const QList<PaperPosition> open = openPositions();
    if (open.isEmpty()) {
        applyPrices({});
        co_return;
    }

    QStringList tickers;
    QStringList occSymbols;
    for (const PaperPosition& position : open) {
        tickers.append(position.ticker);
        occSymbols.append(position.contractSymbol);
    }
    tickers.removeDuplicates();
    tickers.sort();

    LivePrices prices;
    try {
        const auto quoting = m_api.getEquityQuotes(tickers);
        const auto pricing = m_api.getOptionMarketData(occSymbols);
        const QList<EquityQuote> quotes = co_await quoting;
        const QList<OptionContract> contracts = co_await pricing;
        prices = snapshotsOf(open, quotes, contracts, m_clock.now());
    } catch (const Error& error) {
        if (!token.cancelled())
            failTick(open, error.message());
        co_return;
    }
    if (!token.cancelled())
        applyPrices(std::move(prices));
}

void PaperPositions::applyPrices(LivePrices prices)
{
    for (LivePriceSnapshot& snapshot : prices) {
        if (snapshot.contractMid && !std::isfinite(*snapshot.contractMid))
            snapshot.contractMid.reset();
    }
    m_livePrices = std::move(prices);
    m_priceError.reset();
    evaluateAutoManage();
    expireStalePositions();
    endTick();
}

void PaperPositions::failTick(const QList<PaperPosition>& open, const QString& error)
{
    for (const PaperPosition& position : open) {
        LivePriceSnapshot& snapshot = m_livePrices[position.contractSymbol];
        snapshot.refreshedAt = m_clock.now();
        snapshot.error = error;
    }
    m_priceError = error;
    endTick();
}

void PaperPositions::endTick()
{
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
