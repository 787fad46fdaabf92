// The book's trades, edits and money. Its price poll and its automatic exits have a file each.

#include "trading/PaperPositions.h"

#include "market/TastyFees.h"
#include "trading/CircuitBreaker.h"
#include "trading/LiveOrderExecutor.h"
#include "trading/PaperAccount.h"
#include "trading/PositionSizing.h"
#include "trading/TradingGate.h"

#include <cmath>

namespace corvantine {
namespace {

const QString badPriceText = u"The price must be a number that is not negative."_s;
const QString positionGoneText = u"This position is no longer in the book."_s;

bool isBookablePrice(double price)
{
    // NaN and infinity fail the first test. Zero passes, so a contract can be booked out as
    // worthless.
    return std::isfinite(price) && price >= 0;
}

TradeResult refusedTrade(const QString& error)
{
    // Leaves the position empty, which is what makes the result convert to false.
    return {.error = error};
}

} // namespace

// A log that is missing or does not load starts empty. Polling starts in the body, once every
// member is built; the links are still unset then, which is why their users test for null.
PaperPositions::PaperPositions(Clock& clock, Storage& storage, const TradingGate& gate, TastytradeAPI& api,
                               const TastytradeStore& session)
    : m_clock(clock)
    , m_storage(storage)
    , m_gate(gate)
    , m_api(api)
    , m_session(session)
    , m_ledger(storage, fileName)
    , m_autoLog(storage.load<QList<AutoTradeLogEntry>>(logFileName).value_or(QList<AutoTradeLogEntry>()))
    , m_poller(clock)
{
    startLivePolling();
}

QList<PaperPosition> PaperPositions::closedPositions() const
{
    QList<PaperPosition> closed;
    closed.reserve(positions().size());
    // Copies what the predicate rejects, the closed records, and keeps their newest-first order.
    std::ranges::remove_copy_if(positions(), std::back_inserter(closed), &PaperPosition::isOpen);
    return closed;
}

QList<PaperPosition> PaperPositions::autoManagedOpen() const
{
    QList<PaperPosition> managed = openPositions();
    managed.removeIf([](const PaperPosition& position) { return !position.isAutoManaged(); });
    return managed;
}

// The price and strike are checked before anything changes. Without a linked account the strategy
// comes from default account values.
TradeResult PaperPositions::fakeBuy(const PaperBuy& buy)
{
    if (!isBookablePrice(buy.entryPrice) || !std::isfinite(buy.contract.strike))
        return refusedTrade(badPriceText);

    const PaperAccount::Values account = m_links.account ? m_links.account->values() : PaperAccount::Values();
    const PaperPosition position = buy.toPosition(m_clock.now(), account.defaultManageStrategy);
    m_ledger.prepend(position);
    // Set by hand because a manual buy writes no log entry, and log() would otherwise set it.
    // Without it commit() would not signal the new position.
    m_changePending = true;
    if (buy.autoBought)
        log(position, u"AUTO BUY"_s, buy.entryPrice, u"Auto Paper Buy triggered by best signal"_s);
    alerts().bought(position);
    commit();
    return {position};
}

// Every refusal comes before the first change, so a refused sale leaves the book, the log and the
// broker untouched.
TradeResult PaperPositions::fakeSell(QUuid id, double exitPrice, std::optional<QString> notes, const QString& reason)
{
    if (!m_gate.allowsTrading())
        return refusedTrade(TradingGate::viewOnlyText);
    auto position = find(id);
    if (!position)
        return refusedTrade(positionGoneText);
    if (!position->isOpen())
        return refusedTrade(alreadyClosedText);
    if (!isBookablePrice(exitPrice))
        return refusedTrade(badPriceText);

    // This edits a copy from the ledger. The notes reach the book only because close() is handed
    // that copy and writes it back.
    if (notes)
        position->notes = std::move(notes);
    const PaperPosition closed = close(*position, exitPrice, reason);
    commit();
    return {closed};
}

TradeResult PaperPositions::topUp(const QString& contractSymbol, qint64 quantity, double price, const QString& reason)
{
    if (!m_gate.allowsTrading())
        return refusedTrade(TradingGate::viewOnlyText);
    if (quantity < 1)
        return refusedTrade(u"There are no contracts to add."_s);
    if (!isBookablePrice(price))
        return refusedTrade(badPriceText);

    // The list is newest first and the loop returns at its first match, so the newest paper
    // position gets the contracts. The elements are copies, hence the update() below.
    for (PaperPosition& position : openPositions()) {
        // Contracts that the broker does not hold would be sold there all the same.
        if (position.contractSymbol != contractSymbol || position.liveAccount)
            continue;
        position.addContracts(quantity, price, reason, m_clock.now());
        // addContracts() charges nothing, so the opening fee for the added contracts alone is put
        // on top of the earlier ones here.
        position.entryFees = position.entryFees.value_or(0) + TastyFees::openingFees(quantity);
        m_ledger.update(position);
        log(position, u"SIZE UP"_s, price, reason);
        commit();
        return {position};
    }
    return refusedTrade(u"No paper position is open on this contract."_s);
}

Outcome PaperPositions::holdDiscordExit(QUuid id, const HeldDiscordExit& held)
{
    auto position = find(id);
    if (!position || !position->isOpen())
        return Outcome::failure(positionGoneText);
    QList<HeldDiscordExit> waiting = position->heldDiscordExits.value_or(QList<HeldDiscordExit>());
    // The message id is the key: a second delivery of the same message counts as success and
    // changes nothing, so the exit is not held twice.
    if (std::ranges::find(waiting, held.messageId, &HeldDiscordExit::messageId) != waiting.end())
        return Outcome::success();
    position->heldDiscordExits = waiting << held;
    m_ledger.update(*position);
    m_changePending = true;
    commit();
    return Outcome::success();
}

void PaperPositions::endHeldDiscordExits(const QList<std::pair<QUuid, QString>>& ended)
{
    if (!m_gate.allowsTrading())
        return;
    for (const auto& [id, messageId] : ended) {
        auto position = find(id);
        if (!position || !position->heldDiscordExits)
            continue;
        // When no held exit has this message id the record is left as it was, and no change is
        // signalled for it.
        if (position->heldDiscordExits->removeIf(
                [&messageId](const HeldDiscordExit& held) { return held.messageId == messageId; })
            == 0)
            continue;
        // An emptied list goes back to absent, the same state as a position that never held an
        // exit.
        if (position->heldDiscordExits->isEmpty())
            position->heldDiscordExits.reset();
        m_ledger.update(*position);
        m_changePending = true;
    }
    commit();
}

void PaperPositions::logUnappliedDiscordExit(QUuid id, const QString& action, const QString& reason)
{
    // Closed positions are accepted as well. Only an id that is not in the book is dropped without
    // an entry.
    const auto position = find(id);
    if (!position)
        return;
    log({.positionId = id,
         .ticker = position->ticker,
         .action = u"DISCORD "_s + action,
         .contractSymbol = position->contractSymbol,
         .reason = reason});
    commit();
}

Outcome PaperPositions::setStrategy(QUuid id, ManageStrategy strategy)
{
    return edit(id, RecordEdit::Kind::strategy, [strategy](PaperPosition& position) {
        position.manageStrategyRaw = toText(strategy);
        // Each of these would win over the new strategy in thresholds(). A stop kept from the old
        // one, for example, would hide the new preset's stop.
        position.stopLossPct.reset();
        position.takeProfit1Pct.reset();
        position.takeProfit2Pct.reset();
        position.trailingStopEnabled.reset();
        position.timeStopDTE.reset();
        position.timeStopFraction.reset();
    });
}

Outcome PaperPositions::setAutoManage(QUuid id, bool enabled)
{
    return edit(id, RecordEdit::Kind::autoManage,
                [enabled](PaperPosition& position) { position.autoManageEnabled = enabled; });
}

Outcome PaperPositions::remove(QUuid id)
{
    if (!m_gate.allowsTrading())
        return Outcome::failure(TradingGate::viewOnlyText);
    if (!m_ledger.remove(id))
        return Outcome::failure(positionGoneText);
    m_changePending = true;
    commit();
    // Sent after commit(), so listeners get changed() first and find the record already gone.
    Q_EMIT edited({.id = id, .kind = RecordEdit::Kind::removal});
    return Outcome::success();
}

void PaperPositions::clearLog()
{
    m_autoLog.clear();
    // Emptying the log bypasses log(), so both flags are set here. Otherwise the old entries would
    // stay on disk and no signal would go out.
    m_logUnsaved = m_changePending = true;
    commit();
}

bool PaperPositions::applySyncedPositions(const QByteArray& bytes)
{
    if (!m_ledger.reset(bytes))
        return false;
    // Signalled directly, since commit() would also save.
    Q_EMIT changed();
    return true;
}

bool PaperPositions::applySyncedLog(const QByteArray& bytes)
{
    auto entries = Json::tryDecode<QList<AutoTradeLogEntry>>(bytes);
    if (!entries)
        return false;
    m_autoLog = std::move(*entries);
    // Entries that still waited to be saved have just been replaced. Left set, the flag would make
    // the next commit() write the other device's log out from here.
    m_logUnsaved = false;
    Q_EMIT changed();
    return true;
}

double PaperPositions::realizedToday() const
{
    return CircuitBreaker::realizedOnDay(positions(), m_clock.now(), m_clock.localZone());
}

double PaperPositions::unrealizedTotal() const
{
    double sum = 0;
    // A position without a price adds nothing, so the total covers only what can be valued now.
    for (const PaperPosition& position : openPositions())
        sum += position.unrealizedPLDollars(midOf(position)).value_or(0);
    return sum;
}

double PaperPositions::openCostTotal() const
{
    return PositionSizing::openRiskDollars(openPositions());
}

// Open positions tie up their cost and opening fees; closed ones count only their net result, as
// their cost has come back. Starting with 10000, a realized gain of 200 and an open cost of 1500
// with 2 in fees leave 8698.
double PaperPositions::availableCash(double startingBalance) const
{
    double realized = 0;
    double committed = 0;
    for (const PaperPosition& position : positions()) {
        if (position.isOpen())
            committed += position.cost() + position.entryFees.value_or(0);
        else
            realized += position.realizedPLDollars().value_or(0);
    }
    return startingBalance + realized - committed;
}

Outcome PaperPositions::edit(const QUuid& id, RecordEdit::Kind kind, const std::function<void(PaperPosition&)>& change)
{
    if (!m_gate.allowsTrading())
        return Outcome::failure(TradingGate::viewOnlyText);
    auto position = find(id);
    if (!position)
        return Outcome::failure(positionGoneText);
    // Read before the change runs on the same copy, so that the edit can report both the old
    // setting and the new one.
    const QString before = RecordEdit::settingOf(kind, *position);
    change(*position);
    m_ledger.update(*position);
    m_changePending = true;
    commit();
    Q_EMIT edited(
        {.id = id, .kind = kind, .setting = RecordEdit::settingOf(kind, *position), .before = QStringList{before}});
    return Outcome::success();
}

// Neither branch saves or signals. The caller has to finish with commit(), which lets several
// sales share one save.
void PaperPositions::carryOut(const Sale& sale)
{
    if (const auto* full = std::get_if<FullSale>(&sale)) {
        close(full->position, full->price, full->reason);
        m_lastAutoAction = full->summary;
        return;
    }
    const auto& part = std::get<PartialSale>(sale);
    // A part sale makes two records: the rest is updated in place, and the sold part goes in as a
    // new one. The sold part must carry an exit price, since it is read without a check.
    mirrorLiveSell(part.rest, part.sold.quantity, *part.sold.exitPrice, part.brokerReason);
    m_ledger.update(part.rest);
    m_ledger.prepend(part.sold);
    log(part.rest, part.logAction, *part.sold.exitPrice, part.logReason);
    m_lastAutoAction = part.summary;
}

// Works on its own copy and returns it closed. The quantity sent to the broker is all that the
// position holds. Like carryOut(), it leaves commit() to the caller.
PaperPosition PaperPositions::close(PaperPosition position, double price, const QString& reason)
{
    mirrorLiveSell(position, position.quantity, price, reason);
    position.close(price, reason, m_clock.now());
    m_ledger.update(position);

    // The reason text alone decides this, so a manual sale must pass manualSellReason exactly, or
    // it is logged and announced as automatic.
    const bool manual = reason == manualSellReason;
    log(position, manual ? u"MANUAL SELL"_s : u"AUTO SELL"_s, price, reason);
    alerts().sold(position, manual);
    // Must follow the ledger update, because the breaker reads positions() and would otherwise
    // miss the loss just realized.
    evaluateCircuitBreaker();
    return position;
}

void PaperPositions::mirrorLiveSell(const PaperPosition& position, qint64 quantity, double price, const QString& reason)
{
    if (!position.liveAccount || quantity < 1)
        return;
    // Without an executor the sale still stands in the book, and the alert says that the broker
    // was not told.
    if (!m_links.executor) {
        alerts().liveSellNotSent(position, quantity);
        return;
    }
    // A contract with no snapshot yet yields a default-constructed one, so the lookup does not
    // fail and the order goes on with that snapshot's bid.
    m_links.executor->sell(*position.liveAccount, position.contractSymbol, quantity,
                           m_livePrices.value(position.contractSymbol).contractBid, price, reason);
}

void PaperPositions::evaluateCircuitBreaker()
{
    if (!m_links.account)
        return;
    const auto trip =
        CircuitBreaker::evaluate(positions(), m_links.account->values(), m_clock.now(), m_clock.localZone());
    if (!trip)
        return;
    m_links.account->haltAutoBuy(trip->haltReason);
    // The halt belongs to no single position, so dashes stand in for the ticker and the contract.
    log({.ticker = u"—"_s, .action = u"HALT"_s, .contractSymbol = u"—"_s, .reason = trip->logReason});
    alerts().breakerTripped(*trip);
}

void PaperPositions::log(const PaperPosition& position, const QString& action, double price, const QString& reason)
{
    log({.positionId = position.id,
         .ticker = position.ticker,
         .action = action,
         .contractSymbol = position.contractSymbol,
         .price = price,
         .reason = reason});
}

void PaperPositions::log(AutoTradeLogEntry entry)
{
    // The id and time are stamped here, so callers leave them out and whatever they set would be
    // overwritten.
    entry.id = QUuid::createUuid();
    entry.timestamp = m_clock.now();
    m_autoLog.prepend(std::move(entry));
    // New entries go in front, so cutting the end drops the oldest: the 501st entry pushes one
    // out. The min() keeps a short log from being padded with blank entries.
    m_autoLog.resize(std::min(m_autoLog.size(), maxLogEntries));
    m_logUnsaved = m_changePending = true;
}

// A real order leaves only after the event loop has turned, so the sale is on the disk before it is at the broker.
void PaperPositions::commit()
{
    const Outcome saved = m_ledger.save();
    // Remembers the last outcome so that only the first failure in a row raises an alert. Fail,
    // fail, success, fail alerts on the first and the fourth.
    const bool wasFailing = std::exchange(m_saveFailing, !saved);
    if (!saved && !wasFailing)
        alerts().saveFailed(saved.error());
    // The flag clears only when the write succeeds, so a failed log save is tried again at the
    // next commit().
    if (m_logUnsaved)
        m_logUnsaved = !m_storage.save(logFileName, m_autoLog);
    // Cleared before the signal goes out, so a listener that calls back into the book does not
    // announce the same change again. It is sent even when the save failed, as the change stands
    // in memory.
    if (std::exchange(m_changePending, false))
        Q_EMIT changed();
}

} // namespace corvantine
