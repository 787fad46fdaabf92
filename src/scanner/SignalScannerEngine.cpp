/*
 * Runs a scan from request to result, as coroutines on top of ScanStore's running flag. run()
 * stops the price poller and spawns execute(), which fetches quotes and metrics, ranks the
 * watchlist, builds the candidates one after another and stores the conclusion. Only then does it
 * start polling the chosen contracts and try the paper buy, whose outcome may replace the closing
 * status. The auto-scan timer goes through the same run(), so timed and manual scans cannot
 * overlap.
 */
#include "scanner/SignalScannerEngine.h"

#include "alerts/Notifications.h"
#include "analysis/DataQualityCheck.h"
#include "broker/PriceBoard.h"
#include "core/Text.h"
#include "market/Lookup.h"
#include "scanner/TradePlan.h"
#include "trading/PositionSizing.h"

namespace corvantine {
namespace {

constexpr int shortestScanInterval = 15;
constexpr int longestScanInterval = 600;

// The context symbols are always asked for, as the index changes come from the same quotes. One
// that is also on the watchlist is requested once, whatever the case of its entry.
QStringList requestList(const QStringList& watchlist)
{
    QStringList symbols = SignalScoring::contextSymbols();
    for (const QString& entry : watchlist)
        symbols.append(entry.toUpper());
    symbols.removeDuplicates();
    symbols.sort();
    return symbols;
}

// Findings of a lesser severity are left out, so the status line names just the errors.
QStringList errorCodes(const QList<DataQualityFinding>& findings)
{
    QStringList codes;
    for (const DataQualityFinding& finding : findings) {
        if (finding.severity == DataQualitySeverity::error)
            codes.append(finding.code);
    }
    return codes;
}

} // namespace

SignalScannerEngine::SignalScannerEngine(Clock& clock, Storage& storage, const TradingGate& gate,
                                         TastytradeStore& session, const ScannerSettings& settings)
    : ScanStore(clock, session, gate)
    , m_storage(storage)
    , m_settings(settings)
    , m_lastResult(storage.load<ScanResult>(fileName))
    , m_poller(clock)
{
    // The restored result is shown with its time but not polled; prices come with the next
    // finished scan.
    if (m_lastResult)
        setStatus(qformat("Restored scan from {} ET", TradePlan::timeStringEastern(m_lastResult->timestamp)), 0);
}

void SignalScannerEngine::run()
{
    if (!begin(u"Fetching live quotes…"_s))
        return;
    // Polling rests during the scan. Prices already shown stay until
    // startLivePollingAllCandidates() clears them.
    m_poller.stop();
    spawn(execute());
}

void SignalScannerEngine::startAutoScan(int intervalSeconds)
{
    // The interval is clamped rather than refused: 5 becomes 15 seconds, 3600 becomes 600.
    startTicking(std::chrono::seconds(std::clamp(intervalSeconds, shortestScanInterval, longestScanInterval)),
                 [this] { autoScanTick(); });
}

bool SignalScannerEngine::applySynced(const QByteArray& bytes)
{
    // Decoded into a local first, so bytes that fail to decode leave the last result alone.
    auto result = Json::tryDecode<ScanResult>(bytes);
    if (!result)
        return false;
    m_lastResult = std::move(result);
    Q_EMIT changed();
    return true;
}

void SignalScannerEngine::autoScanTick()
{
    const QDateTime now = m_clock.now();
    const MarketStatus::Snapshot market = MarketStatus::current(now);
    const bool isOpen = market.session == MarketStatus::Session::regular;

    // Empty on the first tick, which therefore records the session without announcing it. This
    // comes before the canScan() check, so a change of session is announced even while no scan can
    // start.
    const auto previous = std::exchange(m_lastSeenMarketSession, market.session);
    if (previous && previous != market.session && m_links.notifications) {
        m_links.notifications->notify(
            Notifications::Category::marketTransition, u"Market session: "_s + toText(market.session),
            qformat("Auto-scan {} — {} {}", isOpen ? "resuming" : "pausing", market.nextTransitionLabel,
                    MarketStatus::formatRemaining(now, market.nextTransition)));
    }

    // Asked quietly here, because begin() would set an error on each tick. It also keeps the pause
    // text below from overwriting the status of a running scan.
    if (!canScan())
        return;
    if (isOpen)
        run();
    else
        setStatus(qformat("Auto-scan paused · {} · resumes when market opens", toText(market.session)), progress());
}

Task<> SignalScannerEngine::execute()
{
    const ScannerSettings::Values& settings = m_settings.values();
    const QStringList symbols = requestList(settings.watchlist);
    QHash<QString, EquityQuote> quotes;
    // Without quotes nothing can be scored, so a failure ends the scan and leaves the last result
    // in place. The metrics below are optional.
    try {
        quotes = keyedBySymbol(co_await m_session.api().getEquityQuotes(symbols));
    } catch (const Error& error) {
        fail(u"Quote fetch failed: "_s + error.message());
        co_return;
    }

    setStatus(u"Fetching market metrics…"_s, 0.15);
    QHash<QString, MarketMetrics> metrics;
    try {
        metrics = keyedBySymbol(co_await m_session.api().getMarketMetrics(symbols));
    } catch (const Error&) {
        // The factors that need them count as missing.
    }

    const auto ranked = ScanRules::rank(settings.watchlist, quotes, metrics, m_clock);
    QList<TickerCandidate> candidates;
    int chainPulls = 0;
    // Symbols are awaited one at a time, which keeps the candidates in rank() order for
    // conclude().
    for (const ScanRules::ScoredSymbol& scored : ranked) {
        const bool pulls = ScanRules::deservesChain(scored.scoring.score, settings);
        chainPulls += pulls ? 1 : 0;
        // The number of finished candidates serves as the index of the current one. With four
        // symbols the progress goes 0.3, 0.4625, 0.625, 0.7875, and finish() sets 1. An empty
        // watchlist skips the loop, so there is no division by zero.
        setStatus(qformat("[{}/{}] {} — score {} · {}", candidates.size() + 1, ranked.size(), scored.symbol,
                          scored.scoring.score, pulls ? "pulling chain" : "scored, chain skipped"),
                  0.3 + 0.65 * static_cast<double>(candidates.size()) / static_cast<double>(ranked.size()));
        candidates.append(co_await buildCandidate(scored));
    }

    const ScanResult result =
        ScanRules::conclude(candidates, SignalScoring::marketContext(quotes), settings.minScore, m_clock.now());
    // Has to be set before polling starts, as startLivePollingAllCandidates() dereferences it.
    m_lastResult = result;
    // A failed save does not fail the scan; the result is still held in memory.
    std::ignore = m_storage.save(fileName, result);
    startLivePollingAllCandidates();
    // The buy is tried while the scan still counts as running, so no second scan can start in
    // between. Its message, if it has one, takes the place of the summary.
    finish(maybeAutoPaperBuy(result).value_or(qformat("Scan complete · {} scored · {} chain pull{} · {} ET",
                                                      ranked.size(), chainPulls, chainPulls == 1 ? "" : "s",
                                                      TradePlan::timeStringEastern(result.timestamp))));
}

// `scored` is taken by value so that the coroutine holds its own copy across its suspensions. A
// failed request rejects this one symbol and the scan goes on with the next.
Task<TickerCandidate> SignalScannerEngine::buildCandidate(ScanRules::ScoredSymbol scored)
{
    TickerCandidate candidate = ScanRules::screen(scored, m_settings.values(), m_clock.now());
    if (candidate.rejectionReason)
        co_return candidate;
    const auto rejected = [&candidate](const QString& reason) {
        candidate.rejectionReason = reason;
        return candidate;
    };

    RawChain chain;
    try {
        chain = co_await m_session.api().getNestedOptionChain(candidate.symbol);
    } catch (const Error& error) {
        co_return rejected(u"Options chain unavailable: "_s + error.message());
    }

    // screen() has rejected candidates without a quote or with a last price that is missing or not
    // above zero.
    const double spot = *candidate.quote->last;
    const auto limits = OptionsSelector::standardConstraints(m_settings);
    // The list is narrowed by expiration and distance from spot before pricing, so the whole chain
    // is never priced.
    const QStringList occSymbols = OptionsSelector::symbolsNearSpot(
        OptionsSelector::expirationsWithin(chain, limits.minDTE, limits.maxDTE), candidate.direction, spot);
    if (occSymbols.isEmpty())
        co_return rejected(u"No strikes in expiration window"_s);

    QHash<QString, OptionContract> contracts;
    try {
        contracts = keyedBySymbol(co_await m_session.api().getOptionMarketData(occSymbols));
    } catch (const Error& error) {
        co_return rejected(u"Option pricing unavailable: "_s + error.message());
    }
    if (contracts.isEmpty())
        co_return rejected(u"Option pricing returned no rows"_s);

    ScanRules::applyPick(candidate,
                         OptionsSelector::pickWithDiagnostic(candidate.direction, spot, chain, contracts, limits),
                         m_settings.values().minScore);
    // Moves the time from that of the screening to that of the option prices.
    candidate.dataAsOf = m_clock.now();
    co_return candidate;
}

// An empty return leaves the scan summary in the status line. That covers missing links, no
// signal, the option being off, a closed gate and a contract already bought.
std::optional<QString> SignalScannerEngine::maybeAutoPaperBuy(const ScanResult& result)
{
    if (!m_links.paperAccount || !m_links.paperPositions || !result.bestSignal)
        return std::nullopt;
    const PaperAccount::Values account = m_links.paperAccount->values();
    if (!account.autoPaperBuyEnabled)
        return std::nullopt;
    if (account.autoBuyHalted)
        return u"Auto Paper Buy HALTED — "_s + account.autoBuyHaltReason.value_or(u"circuit breaker tripped"_s);

    // Only a fully tradeable candidate becomes a signal, so it has a contract with a mid.
    PaperPositions& book = *m_links.paperPositions;
    const ScannerSignal& signal = *result.bestSignal;
    const OptionContract& contract = *signal.candidate.chosenContract;
    const double mid = *contract.mid;

    // The contract from the scan is checked together with the live price the paper book has for
    // it, if any.
    const auto findings =
        DataQualityCheck::check(contract, recordFor(book.livePrices(), contract.symbol), m_clock.now());
    if (DataQualityCheck::blocksFakeBuy(findings))
        return qformat("Auto Paper Buy skipped: data quality ERROR ({})", errorCodes(findings).join(u", "_s));

    const QList<PaperPosition> open = book.openPositions();
    // Sizing comes before the check for an earlier buy, so a cap that is used up is reported even
    // when the contract is already held.
    const auto size = ScanRules::autoBuyQuantity(mid, account, PositionSizing::openRiskDollars(open));
    if (const auto* refusal = std::get_if<QString>(&size))
        return u"Auto Paper Buy skipped: "_s + *refusal;

    // Without this, repeated auto-scans would buy the same contract again and again. A position
    // bought by hand does not count, nor does one that is closed.
    const auto boughtBefore = [&contract](const PaperPosition& position) {
        return position.contractSymbol == contract.symbol && position.autoBought == true;
    };
    // begin() asked the gate when the scan started; its answer may have changed during the
    // requests since.
    if (!m_gate.allowsTrading() || std::ranges::any_of(open, boughtBefore))
        return std::nullopt;

    const TradeResult bought = book.fakeBuy({
        .ticker = signal.candidate.symbol,
        .contract = contract,
        .quantity = std::get<qint64>(size),
        .entryPrice = mid,
        .thesis = signal.thesis,
        .stopPlan = signal.stopLoss,
        .takeProfitPlan = signal.takeProfit,
        .score = signal.candidate.score,
        .autoBought = true,
        .autoManageEnabled = account.autoManageAutoBuys,
        .strategy = account.defaultManageStrategy,
    });
    if (!bought)
        return u"Auto Paper Buy skipped: "_s + bought.error;
    return qformat("Auto Paper Buy: {} {} ${:.2f} {} ×{} @ ${:.2f} mid", signal.candidate.symbol, contract.expiration,
                   contract.strike, toText(contract.optionType), bought.position->quantity, mid);
}

// Needs m_lastResult. Candidates that were rejected after getting a contract are polled too.
void SignalScannerEngine::startLivePollingAllCandidates()
{
    m_livePrice.reset();
    m_liveCandidatePrices.clear();
    // The poller works on its own copy, so a synced result that replaces m_lastResult does not
    // change what is polled.
    ScanResult targets = *m_lastResult;
    targets.candidates.removeIf([](const TickerCandidate& candidate) { return !candidate.chosenContract; });
    if (!targets.candidates.isEmpty())
        m_poller.start(Poller::priceInterval, [this, targets](const CancelToken&) { return pollAll(targets); });
}

// A cycle that a new scan or a restart overtakes still publishes what it got, as the scan clears the prices only when
// it publishes its own result.
Task<> SignalScannerEngine::pollAll(ScanResult result)
{
    QStringList tickers;
    QStringList occSymbols;
    for (const TickerCandidate& candidate : std::as_const(result.candidates)) {
        tickers.append(candidate.symbol);
        occSymbols.append(candidate.chosenContract->symbol);
    }

    LivePrices prices;
    try {
        const PriceBoard board = co_await PriceBoard::fetch(m_session.api(), tickers, occSymbols);
        for (const TickerCandidate& candidate : std::as_const(result.candidates)) {
            const OptionContract& scanned = *candidate.chosenContract;
            prices.insert(scanned.symbol, board.snapshot(candidate.symbol, scanned.symbol, scanned.mid, m_clock.now()));
        }
    } catch (const Error& error) {
        // On failure the last known prices stay, marked with the error and the new time. A symbol
        // without an earlier price gets an empty entry, so its error shows as well.
        prices = m_liveCandidatePrices;
        for (const QString& symbol : std::as_const(occSymbols)) {
            prices[symbol].refreshedAt = m_clock.now();
            prices[symbol].error = error.message();
        }
    }

    m_liveCandidatePrices = prices;
    // The signal was made from one of the candidates, so its contract is among those just polled.
    if (result.bestSignal)
        m_livePrice = prices.value(result.bestSignal->candidate.chosenContract->symbol);
    Q_EMIT pricesChanged();
}

} // namespace corvantine
