/*
 * Scans a fixed list of tickers in a coroutine, turns the survivors into signals, and writes each
 * verdict to an audit log on disk. run() spawns execute(), which fetches bars, quotes and metrics
 * for the whole list and then sends one ticker after another through runGates(). Apart from that,
 * a poller refreshes the prices of the list and of the signals, and an optional auto scan calls
 * run() at intervals. Signals, preferences and audit log are loaded in the constructor, and
 * appendAudit() both saves the log and emits changed().
 */
#include "scanner/GenerateSignalStore.h"

#include "broker/PriceBoard.h"
#include "core/Text.h"
#include "market/Lookup.h"
#include "scanner/GenerateSignalConfig.h"

namespace corvantine {
namespace {

/// Calendar days: enough for GenerateRules::minTrendBars sessions, holidays and all.
constexpr int trendDaysBack = 90;
constexpr Duration trendBarsTimeout = 90s;

// Out-of-range values are pulled to the nearer bound, not refused: 5 becomes 30 and 7200 becomes
// 3600.
int clampedGenerateInterval(int seconds)
{
    return std::clamp(seconds, 30, 3600);
}

bool decodePrefsOver(GenerateSignalStore::Prefs& prefs, const QByteArray& bytes)
{
    return Json::decodeOver(prefs, bytes,
                            {"enable0DTE", "earningsStrategy", "autoScanEnabled", "autoScanIntervalSeconds"});
}

QString auditPayload(const GeneratedSignal& signal)
{
    // A signal that cannot be encoded costs the entry its details, not the scan: execute() catches
    // only rejections around this call, so the exception would otherwise escape its loop.
    try {
        return QString::fromUtf8(Json::encode(signal));
    } catch (const Json::CodingError&) {
        return u"{}"_s;
    }
}

} // namespace

GenerateSignalStore::GenerateSignalStore(Clock& clock, Storage& storage, const TradingGate& gate,
                                         TastytradeStore& session, PaperPositions& positions,
                                         const PaperAccount& account)
    : ScanStore(clock, session, gate)
    , m_storage(storage)
    , m_positions(positions)
    , m_account(account)
    , m_adapter(clock, session)
    , m_signals(storage.load<QList<GeneratedSignal>>(fileName).value_or(QList<GeneratedSignal>()))
    , m_auditLog(storage.load<QList<GenerateAuditEntry>>(auditFileName).value_or(QList<GenerateAuditEntry>()))
    , m_poller(clock)
{
    // The preferences must be in place before the auto scan is considered below.
    m_storage.loadWith(prefsFileName, [this](const QByteArray& bytes) { return decodePrefsOver(m_prefs, bytes); });
    // saveAudit() writes from m_auditEncoded alone, so every loaded entry needs its JSON here, in
    // the same order. An entry left out would vanish from the file at the next save.
    m_auditEncoded.reserve(m_auditLog.size());
    for (const GenerateAuditEntry& entry : std::as_const(m_auditLog))
        m_auditEncoded.append(Json::encode(entry));
    if (const auto overlap = GenerateSignalConfig::validate())
        setError(*overlap);
    m_poller.start(Poller::priceInterval, [this](const CancelToken&) { return pollOnce(); });
    // This goes through the clamp and saves the preferences, so a stored interval of 10 is written
    // back as 30.
    if (m_prefs.autoScanEnabled)
        startAutoScan(m_prefs.autoScanIntervalSeconds);
}

GenerateSignalStore::~GenerateSignalStore()
{
    // appendAudit() has already saved each entry, so this writes only if the last write failed.
    saveAudit();
}

void GenerateSignalStore::run()
{
    if (!begin(u"Starting scan…"_s))
        return;
    // Reached only once begin() has agreed, so a refused start leaves the old reason and the audit
    // log alone.
    m_noSignalReason.reset();
    appendAudit(AuditKind::scanStart, {}, u"Generate Signal scan started"_s,
                qformat(R"({{"enable0DTE":{},"earningsStrategy":{}}})", m_prefs.enable0DTE, m_prefs.earningsStrategy));
    // The switches are passed by value: flipping one during a scan takes effect with the next
    // scan.
    spawn(execute(m_prefs));
}

Task<> GenerateSignalStore::execute(Prefs switches)
{
    const QStringList universe = GenerateSignalConfig::universe();
    // universe() has dropped blocked symbols without a word; this leaves a trace of each in the
    // log. As the two lists stand, they share none and the loop writes nothing.
    for (const QString& ticker : GenerateSignalConfig::watchlist()) {
        if (!universe.contains(ticker))
            appendAudit(AuditKind::rejected, ticker, u"Blocklist hit on watchlist symbol — refusing to scan"_s);
    }
    const DailyBars bars = co_await fetchBars(universe);

    setStatus(u"Fetching equity quotes + metrics…"_s, 0.15);
    QHash<QString, EquityQuote> quotes;
    QHash<QString, MarketMetrics> metrics;
    try {
        // The context symbols ride along in the same request because marketContext() reads them
        // from these quotes below. They are not scanned themselves.
        quotes = co_await m_adapter.equityQuotes(universe + SignalScoring::contextSymbols());
        metrics = co_await m_adapter.metrics(universe);
    } catch (const Error& error) {
        // Without quotes or metrics the whole scan ends here. setSignals() is not reached, so the
        // signals of the previous scan stay.
        const QString message = u"Quote / metrics fetch failed: "_s + error.message();
        fail(message);
        appendAudit(AuditKind::scanEnd, {}, u"Scan failed · "_s + message);
        co_return;
    }

    QList<GeneratedSignal> emitted;
    for (qsizetype index = 0; index < universe.size(); ++index) {
        const QString& ticker = universe[index];
        // The gates take the progress from 0.2 towards 0.9: halfway through the list it is 0.2 +
        // 0.7 × 0.5 = 0.55.
        setStatus(qformat("[{}/{}] {} — running gates…", index + 1, universe.size(), ticker),
                  0.2 + 0.7 * static_cast<double>(index) / static_cast<double>(universe.size()));
        const GenerateRules::TickerData data{ticker, bars.value(ticker), recordFor(quotes, ticker),
                                             recordFor(metrics, ticker), SignalScoring::marketContext(quotes)};
        // A rejection ends this ticker only, and the loop goes on with the next one.
        try {
            const GeneratedSignal signal = co_await runGates(data, switches);
            emitted.append(signal);
            appendAudit(AuditKind::signalEmitted, ticker, qformat("Signal emitted · confidence {}", signal.confidence),
                        auditPayload(signal));
        } catch (const GenerateRules::Rejection& rejection) {
            appendAudit(AuditKind::rejected, ticker, rejection.message());
        }
    }

    // The old signals are replaced in one go at the end, also by an empty list.
    setSignals(emitted);
    const QString summary = qformat("Scan complete · {} signal(s)", emitted.size());
    if (emitted.isEmpty())
        m_noSignalReason = u"No high-quality signals right now"_s;
    finish(emitted.isEmpty() ? u"Scan complete · no signals"_s : summary);
    appendAudit(AuditKind::scanEnd, {}, summary);
}

// A failed feed does not fail the scan. The error goes into the audit log, and the caller gets
// whatever bars there are, possibly none.
Task<DailyBars> GenerateSignalStore::fetchBars(QStringList universe)
{
    setStatus(u"Fetching daily bars via DXLink…"_s, 0.05);
    DailyBars bars;
    // This text stands when the request succeeds but no ticker has enough bars; an error replaces
    // it.
    QString cause = u"no symbol delivered ≥55 daily bars"_s;
    try {
        bars = co_await m_adapter.dailyBars(universe, trendDaysBack, trendBarsTimeout);
    } catch (const Error& error) {
        cause = error.message();
    }

    // A ticker absent from the result counts as an empty list. With 54 bars it is still without a
    // trend, with 55 it has one.
    const auto withBars = std::ranges::count_if(
        universe, [&bars](const QString& ticker) { return bars.value(ticker).size() >= GenerateRules::minTrendBars; });
    const auto& feedError = m_adapter.lastDailyBarsError();
    const QString suffix = feedError ? u" · last DXLink error: "_s + *feedError : QString();
    if (withBars == 0) {
        appendAudit(
            AuditKind::scanStart, {},
            qformat("DXLink CANDLE unavailable — falling back to quote-based v2 scoring ({}){}", cause, suffix));
        setStatus(u"DXLink unavailable — using quote-based fallback scoring"_s, 0.10);
    } else if (withBars < universe.size()) {
        appendAudit(AuditKind::scanStart, {},
                    qformat("DXLink CANDLE partial — {}/{} symbols with bars; rest will use v2 fallback{}", withBars,
                            universe.size(), suffix));
    }
    co_return bars;
}

// Direction and earnings are judged first because they need no request, so a ticker that fails
// them costs no chain fetch. The data is taken by value, which keeps it alive while the coroutine
// is suspended.
Task<GeneratedSignal> GenerateSignalStore::runGates(GenerateRules::TickerData data, Prefs switches)
{
    using namespace GenerateRules;
    const TrendDecision decision = decideDirection(data, m_clock);
    if (!switches.earningsStrategy)
        checkEarnings(data, m_clock);

    RawChain chain;
    // Turned into a rejection, a failed request stops this ticker alone; as a plain Error it would
    // pass the handler in execute() and end the scan.
    try {
        chain = co_await m_session.api().getNestedOptionChain(data.ticker);
    } catch (const Error& error) {
        throw Rejection(u"Chain fetch failed: "_s + error.message());
    }

    const double spot = spotOf(data);
    const QStringList occSymbols = strikesToPrice(chain, decision.direction, spot, switches.enable0DTE);
    QList<OptionContract> contracts;
    try {
        contracts = co_await m_session.api().getOptionMarketData(occSymbols);
    } catch (const Error& error) {
        throw Rejection(u"Option market data fetch failed: "_s + error.message());
    }
    // Rows that share a symbol all become the one contract that the hash holds for it, so
    // pickContract() does not weigh differing versions of the same contract. The lookup is by
    // upper-case symbol.
    const QHash<QString, OptionContract> latest = keyedBySymbol(contracts);
    for (OptionContract& contract : contracts)
        contract = latest.value(contract.symbol.toUpper());

    const Picked pick = pickContract(contracts, decision.direction, spot, m_clock.now());
    // Equity is the starting balance plus the total P&L of the paper positions: 10000 with a loss
    // of 500 gives 9500.
    const double equity = m_account.values().startingBalance + m_account.computeStats(m_positions).totalPL;
    co_return makeSignal(data, decision, pick, equity, m_clock);
}

Task<> GenerateSignalStore::pollOnce()
{
    if (!m_session.isSignedIn())
        co_return;
    // A copy, because a scan or the user may replace m_signals while the requests below are under
    // way.
    const QList<GeneratedSignal> polled = m_signals;
    const QStringList universe = GenerateSignalConfig::universe();
    QStringList tickers = universe;
    QStringList occSymbols;
    // Signals that were loaded or synced may name tickers outside the universe, so their quotes
    // are asked for as well.
    for (const GeneratedSignal& signal : polled) {
        tickers.append(signal.ticker);
        occSymbols.append(signal.contractSymbol);
    }
    tickers.removeDuplicates();
    occSymbols.removeDuplicates();

    // One request after the other, never both at once: the contracts are asked for only once the quotes are in.
    PriceBoard board;
    try {
        board.quotes = co_await m_adapter.equityQuotes(tickers);
        if (!occSymbols.isEmpty())
            board.contracts = keyedBySymbol(co_await m_session.api().getOptionMarketData(occSymbols));
    } catch (const Error&) {
        // The old prices stay, with the time at which they were true.
        co_return;
    }

    m_watchlistQuotes = board.quotes;
    // Quotes fetched only for the sake of a signal do not belong to the watchlist. The board still
    // has them for the snapshots.
    m_watchlistQuotes.removeIf([&universe](const auto& entry) { return !universe.contains(entry.key()); });
    m_watchlistRefreshedAt = m_clock.now();
    // Rebuilt from nothing, so that contracts no longer among the signals drop out.
    m_liveSnapshots.clear();
    for (const GeneratedSignal& signal : polled)
        m_liveSnapshots.insert(signal.contractSymbol,
                               board.snapshot(signal.ticker, signal.contractSymbol, signal.mid, m_clock.now()));
    Q_EMIT pricesChanged();
}

void GenerateSignalStore::clearSignals()
{
    // Emptied at once, not left until the next poll.
    m_liveSnapshots.clear();
    m_noSignalReason.reset();
    setSignals({});
    appendAudit(AuditKind::scanEnd, {}, u"User cleared signals"_s);
}

TradeResult GenerateSignalStore::paperBuy(const GeneratedSignal& signal, std::optional<qint64> quantity)
{
    const PaperBuy order{
        .ticker = signal.ticker,
        .contract = {.symbol = signal.contractSymbol,
                     .underlying = signal.ticker,
                     .expiration = signal.expiration,
                     .daysToExpiration = signal.dte,
                     .strike = signal.strike,
                     .optionType = signal.direction},
        .quantity = quantity.value_or(signal.suggestedContracts),
        .entryPrice = signal.mid,
        .thesis = qformat("Generate-Signal · {} · {}", toText(signal.direction), signal.trendReason),
        .stopPlan = qformat("Soft stop ${:.2f} premium · invalidation: {}", signal.suggestedStopPremium,
                            signal.invalidationLabel),
        .takeProfitPlan = qformat("Target ${:.2f} premium (+40%)", signal.suggestedTakeProfitPremium),
        .score = signal.confidence,
        .autoManageEnabled = true,
    };
    // In view-only mode the order never reaches the positions, and the result carries just the
    // error text.
    TradeResult result =
        m_gate.allowsTrading() ? m_positions.fakeBuy(order) : TradeResult{.error = TradingGate::viewOnlyText};
    // The log takes the quantity from the position made, not from the order. The position is read
    // only on success.
    if (result)
        appendAudit(
            AuditKind::paperBuy, signal.ticker,
            qformat("Paper buy · {} × {} @ ${:.2f}", result.position->quantity, signal.contractSymbol, signal.mid),
            auditPayload(signal));
    else
        setError(result.error);
    return result;
}

void GenerateSignalStore::setEnable0DTE(bool enabled)
{
    // Setting the value it already has neither writes the file nor emits changed().
    if (std::exchange(m_prefs.enable0DTE, enabled) != enabled)
        savePrefs();
}

void GenerateSignalStore::setEarningsStrategy(bool enabled)
{
    if (std::exchange(m_prefs.earningsStrategy, enabled) != enabled)
        savePrefs();
}

void GenerateSignalStore::startAutoScan(int intervalSeconds)
{
    // The flag comes first: setAutoScanInterval() starts the ticking only when it is set, and then
    // saves both.
    m_prefs.autoScanEnabled = true;
    setAutoScanInterval(intervalSeconds);
}

void GenerateSignalStore::stopAutoScan()
{
    m_prefs.autoScanEnabled = false;
    stopTicking();
    savePrefs();
}

void GenerateSignalStore::setAutoScanInterval(int seconds)
{
    m_prefs.autoScanIntervalSeconds = clampedGenerateInterval(seconds);
    if (m_prefs.autoScanEnabled) {
        // A tick at which no scan can start is skipped, not made up for later.
        startTicking(std::chrono::seconds(m_prefs.autoScanIntervalSeconds), [this] {
            if (canScan())
                run();
        });
    }
    savePrefs();
}

bool GenerateSignalStore::applySyncedPrefs(const QByteArray& bytes)
{
    // Decoding into a copy keeps m_prefs whole if it fails. The two auto scan values are then left
    // behind in the copy.
    Prefs synced = m_prefs;
    if (!decodePrefsOver(synced, bytes))
        return false;
    setEnable0DTE(synced.enable0DTE);
    setEarningsStrategy(synced.earningsStrategy);
    return true;
}

bool GenerateSignalStore::applySyncedSignals(const QByteArray& bytes)
{
    const auto synced = Json::tryDecode<QList<GeneratedSignal>>(bytes);
    if (!synced)
        return false;
    // Assigned directly, since setSignals() would also write the file. The live snapshots stay
    // those of the old signals until the next poll.
    m_signals = *synced;
    Q_EMIT changed();
    return true;
}

// Emits nothing itself; both callers append an audit entry afterwards, and that emits changed().
void GenerateSignalStore::setSignals(const QList<GeneratedSignal>& signals)
{
    m_signals = signals;
    std::ignore = m_storage.save(fileName, m_signals);
}

void GenerateSignalStore::savePrefs()
{
    // If the save fails, the new preferences still hold in memory and listeners are still told.
    std::ignore = m_storage.save(prefsFileName, m_prefs);
    Q_EMIT changed();
}

void GenerateSignalStore::appendAudit(AuditKind kind, const std::optional<QString>& ticker, const QString& reason,
                                      const std::optional<QString>& payload)
{
    // The log and its encoded twin change together, so that the same index means the same entry in
    // both.
    m_auditLog.prepend(
        {.timestamp = m_clock.now(), .kind = kind, .ticker = ticker, .reason = reason, .payload = payload});
    // Its texts are all there is to it, and a text always encodes.
    m_auditEncoded.prepend(Json::encode(m_auditLog.first()));
    // With 1000 entries present, the new one makes 1001 and the oldest, at the end, falls off.
    m_auditLog.resize(std::min(m_auditLog.size(), maxAuditEntries));
    m_auditEncoded.resize(m_auditLog.size());
    // Must be set before saveAudit(), which otherwise returns without writing.
    m_auditUnsaved = true;
    // Each entry is saved as it is made, so a crash during a scan loses none of its verdicts. A scan makes dozens, so
    // a save joins the entries encoded before and encodes only the new one.
    saveAudit();
    Q_EMIT changed();
}

void GenerateSignalStore::saveAudit()
{
    if (!m_auditUnsaved)
        return;
    // Two bytes for the brackets, then one per entry for a comma. Entries of 10 and 20 bytes
    // reserve 34 and use 33, so the array is built without growing.
    qsizetype size = 2;
    for (const QByteArray& entry : std::as_const(m_auditEncoded))
        size += entry.size() + 1;
    QByteArray bytes;
    bytes.reserve(size);
    bytes.append('[');
    for (const QByteArray& entry : std::as_const(m_auditEncoded)) {
        // More than the opening bracket means that an entry is already there, so a comma is due.
        // An empty log gives "[]".
        if (bytes.size() > 1)
            bytes.append(',');
        bytes.append(entry);
    }
    bytes.append(']');
    // After a failed write the flag stays set, and the next entry or the destructor tries again
    // with the full log.
    m_auditUnsaved = !m_storage.write(auditFileName, bytes);
}

} // namespace corvantine
