/*
 * Runs one analysis of a ticker and then keeps its prices fresh. analyze() checks the input and
 * spawns execute(), which awaits examine() for quotes, metrics, score, contract and verdict,
 * stores the outcome and starts polling if there is a contract. Failures of the metrics or the
 * option chain are absorbed on the way, so the analysis goes on without them, while a failed quote
 * request ends it. Coroutines check their cancel token after waiting and before writing to the
 * shared members, so that an outdated run cannot overwrite a newer one.
 */
#include "analysis/TickerAnalyzer.h"

#include "analysis/ScannerSettings.h"
#include "broker/TastytradeAPI.h"
#include "broker/TastytradeStore.h"
#include "core/Dates.h"
#include "core/Text.h"
#include "market/Lookup.h"

namespace corvantine {

TickerAnalyzer::TickerAnalyzer(TastytradeAPI& api, const TastytradeStore& store, const ScannerSettings& settings,
                               Clock& clock)
    : m_api(api)
    , m_store(store)
    , m_settings(settings)
    , m_clock(clock)
    , m_poller(clock)
{}

// The first two refusals return before anything is touched, so an earlier result and its polling
// carry on. An unreadable contract is refused only after the old state has been cleared.
void TickerAnalyzer::analyze(const QString& symbol, const QString& contractInput)
{
    const QString ticker = symbol.trimmed().toUpper();
    if (ticker.isEmpty())
        return refuse(u"Enter a ticker symbol."_s);
    if (!m_store.isSignedIn())
        return refuse(u"Connect Tastytrade first."_s);

    // The token and the poller go first: a late answer for the previous ticker must not fill the
    // fields that are cleared below.
    const CancelToken token = m_run.renew();
    m_poller.stop();
    m_status = qformat("Analyzing {}…", ticker);
    m_error.reset();
    m_result.reset();
    m_livePrice.reset();

    const auto request = ContractInputParser::parse(contractInput, m_clock.now());
    // Empty contract text is valid and asks for a recommendation; other text that does not parse
    // ends the run here.
    m_isRunning = request || contractInput.isEmpty();
    if (!m_isRunning)
        return refuse(
            qformat(R"(Could not parse contract "{}". Try forms like "12/19 250C" or "250C".)", contractInput));
    Q_EMIT changed();
    spawn(execute(ticker, request, token));
}

void TickerAnalyzer::refuse(const QString& message)
{
    m_error = message;
    Q_EMIT changed();
}

// The parameters are taken by value because the coroutine outlives the call that spawned it.
Task<> TickerAnalyzer::execute(QString symbol, std::optional<ContractRequest> request, CancelToken token)
{
    try {
        const TickerAnalysis analysis = co_await examine(symbol, request);
        token.throwIfCancelled();
        m_result = analysis;
        m_status = qformat("Done · {} ET", Dates::format(m_clock.now(), Dates::newYork(), u"h:mm:ss AP"));
        if (analysis.contract)
            startLivePolling(symbol, *analysis.contract);
    } catch (const Error& failure) {
        // Checked on the failure path too, so an outdated run cannot report its error over a newer
        // run.
        token.throwIfCancelled();
        m_error = u"Quote fetch failed: "_s + failure.message();
        m_status = u"Failed."_s;
    }
    m_isRunning = false;
    Q_EMIT changed();
}

// The steps depend on one another: the score gives the direction, the direction guides the choice
// of a contract, and the verdict needs the score, the choice and the checks.
Task<TickerAnalysis> TickerAnalyzer::examine(QString symbol, std::optional<ContractRequest> request)
{
    // One request brings the ticker and both indexes, and marketContext() later reads the indexes
    // from the same hash.
    const auto pendingQuotes = m_api.getEquityQuotes(QStringList{symbol} + SignalScoring::contextSymbols());
    const auto pendingMetrics = metricsIfAny(symbol);
    const auto quotes = keyedBySymbol(co_await pendingQuotes);
    const auto metrics = co_await pendingMetrics;
    const auto quote = recordFor(quotes, symbol);
    const auto spot = quote ? quote->last : std::nullopt;
    const auto scoring = SignalScoring::score(quote, metrics, SignalScoring::marketContext(quotes), m_clock);

    const auto choice = co_await chooseContract(symbol, request, scoring.direction, spot);
    const auto limits = OptionsSelector::standardConstraints(m_settings);
    const auto checks = choice.contract ? AnalysisRules::makeContractChecks(*choice.contract, scoring, spot, limits)
                                        : QList<ContractCheck>();
    const auto decision = AnalysisRules::decideVerdict(scoring, choice, checks);

    QStringList hardRejects;
    for (const HardRejectReason reason : scoring.hardRejects)
        hardRejects.append(toText(reason));
    if (choice.chainError)
        hardRejects.append(u"Chain unavailable: "_s + *choice.chainError);

    co_return TickerAnalysis{.symbol = symbol,
                             .timestamp = m_clock.now(),
                             .verdict = decision.verdict,
                             .verdictReason = decision.reason,
                             .score = scoring.score,
                             .direction = request ? request->side : scoring.direction,
                             .factors = scoring.factors,
                             .warnings = scoring.warnings,
                             .hardRejects = hardRejects,
                             .quote = quote,
                             .metrics = metrics,
                             .contract = choice.contract,
                             .contractWasRequested = request && choice.chainArrived,
                             .contractChecks = checks,
                             .positionSizingNote = AnalysisRules::positionSizingNote(choice.contract),
                             .methodologyNote = decision.followUp};
}

// Catches its own failure, so that examine() does not end as it does when the quotes fail.
Task<std::optional<MarketMetrics>> TickerAnalyzer::metricsIfAny(QString symbol)
{
    try {
        co_return firstOf(co_await m_api.getMarketMetrics({symbol}));
    } catch (const Error&) {
        // The scorecard shows the factors that needed them as missing.
        co_return std::nullopt;
    }
}

// A typed contract is looked up even without a price or direction; a recommendation needs both.
Task<AnalysisRules::ContractChoice> TickerAnalyzer::chooseContract(QString symbol,
                                                                   std::optional<ContractRequest> request,
                                                                   SignalDirection direction,
                                                                   std::optional<double> spot)
{
    AnalysisRules::ContractChoice choice{.request = request};
    try {
        const RawChain chain = co_await m_api.getNestedOptionChain(symbol);
        // Set before the contract's own data is requested. If that request fails, the choice holds
        // both an arrived chain and an error.
        choice.chainArrived = true;
        if (request)
            choice.contract = co_await resolveRequestedContract(*request, chain);
        else if (spot > 0.0 && direction != SignalDirection::none)
            choice.contract = co_await pickBestContract(direction, *spot, chain);
    } catch (const Error& failure) {
        choice.chainError = failure.message();
    }
    co_return choice;
}

// Goes from expiration to strike to symbol, and a step that finds nothing ends the search with no
// contract rather than an error.
Task<std::optional<OptionContract>> TickerAnalyzer::resolveRequestedContract(ContractRequest request, RawChain chain)
{
    const auto expiration =
        AnalysisRules::pickExpiration(request, chain, OptionsSelector::standardConstraints(m_settings));
    const auto strike = expiration ? expiration->nearestStrike(request.strike) : std::nullopt;
    const auto symbol = strike ? strike->symbolFor(request.side) : std::nullopt;
    if (!symbol)
        co_return std::nullopt;
    co_return firstOf(co_await m_api.getOptionMarketData({*symbol}));
}

Task<std::optional<OptionContract>> TickerAnalyzer::pickBestContract(SignalDirection direction, double spot,
                                                                     RawChain chain)
{
    using namespace OptionsSelector;
    const Constraints limits = standardConstraints(m_settings);
    // Narrows the chain by expiration and strike first, so market data is requested for those
    // contracts alone.
    const QStringList symbols =
        symbolsNearSpot(expirationsWithin(chain, limits.minDTE, limits.maxDTE), direction, spot);
    const auto contracts = keyedBySymbol(co_await m_api.getOptionMarketData(symbols));
    // The constraints are read again because settings may change during the wait. The fetched
    // symbols still follow the earlier window.
    const Pick pick = pickWithDiagnostic(direction, spot, chain, contracts, standardConstraints(m_settings));
    if (const auto* candidate = std::get_if<Candidate>(&pick))
        co_return candidate->contract;
    co_return std::nullopt;
}

void TickerAnalyzer::startLivePolling(const QString& symbol, const OptionContract& contract)
{
    // Symbol and contract are captured by value, since the polls run long after this call has
    // returned.
    m_poller.start(Poller::priceInterval, [this, symbol, contract](CancelToken token) {
        return pollLive(symbol, contract, std::move(token));
    });
}

// The last live price is kept and can still be shown.
void TickerAnalyzer::stopLivePolling()
{
    m_poller.stop();
    Q_EMIT changed();
}

// Starts from the previous snapshot, so a failed poll keeps the old prices and changes just the
// time and the error. A successful one replaces the whole snapshot. The contract's mid from the
// analysis is passed in each time, so it stays the fixed reference.
Task<> TickerAnalyzer::pollLive(QString symbol, OptionContract analyzed, CancelToken token)
{
    LivePriceSnapshot snapshot = m_livePrice.value_or(LivePriceSnapshot());
    try {
        // One symbol each, so the first row is the answer however the broker spells it.
        const auto quoting = m_api.getEquityQuotes({symbol});
        const auto pricing = m_api.getOptionMarketData({analyzed.symbol});
        const auto quote = firstOf(co_await quoting);
        const auto contract = firstOf(co_await pricing);
        snapshot = LivePriceSnapshot::of(quote, contract, analyzed.mid, m_clock.now());
    } catch (const Error& failure) {
        snapshot.refreshedAt = m_clock.now();
        snapshot.error = failure.message();
    }
    // A poll cancelled while waiting stops here, before it can store a price for a ticker that is
    // no longer current.
    token.throwIfCancelled();
    m_livePrice = snapshot;
    Q_EMIT pricesChanged();
}

} // namespace corvantine
