#include "discord/AlertBuyer.h"

#include "broker/TastytradeAPI.h"
#include "core/Dates.h"
#include "core/Text.h"
#include "discord/AlertContract.h"
#include "market/TastyFees.h"
#include "trading/ConfidenceSizing.h"
#include "trading/LiveOrderExecutor.h"
#include "trading/PaperAccount.h"
#include "trading/PaperPositions.h"
#include "trading/PriceSteps.h"
#include "trading/TradingGate.h"

#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace corvantine {
namespace {

constexpr qsizetype longestQuotedAlert = 300;

PaperBuy copyOf(const DetectedSignal& alert, const OptionContract& contract, bool autoBought)
{
    return {
        .ticker = alert.ticker,
        .contract = contract,
        .thesis = qformat("Discord alert from {}: {}", alert.authorName.value_or(u"an unnamed author"_s),
                          firstCharacters(alert.sourceText, longestQuotedAlert)),
        .stopPlan = u"Follows the alerter's stop"_s,
        .takeProfitPlan = u"Follows the alerter's trims and close"_s,
        .score = alert.confidence,
        .autoBought = autoBought,
        .autoManageEnabled = false,
        .strategy = ManageStrategy::runner,
        .alertPostedAt = alert.postedAt,
    };
}

HeldDiscordExit recordOf(const AlertBuyer::HeldExit& held)
{
    return {.exit = held.exit, .messageId = held.messageId, .filledAt = held.filledAt, .forPrice = held.forPrice};
}

AlertBuyer::HeldExit heldOf(const QUuid& positionId, const HeldDiscordExit& held)
{
    return {.exit = held.exit,
            .messageId = held.messageId,
            .filledAt = held.filledAt,
            .positionId = positionId,
            .forPrice = held.forPrice};
}

bool sameHold(const AlertBuyer::HeldExit& held, const QUuid& positionId, const HeldDiscordExit& onRecord)
{
    return held.positionId == positionId && held.messageId == onRecord.messageId;
}

double paperPrice(const OptionContract& contract)
{
    return contract.mid > 0.0 ? *contract.mid : *contract.ask;
}

} // namespace

AlertBuyer::AlertBuyer(const MonitorServices& services, const MonitorPrefs& prefs)
    : m_services(services)
    , m_prefs(prefs)
    , m_dedupe(services.storage, services.clock)
{
    loadHeldExits();
    // A held exit ends with its position, and waits for the book's prices.
    connect(&services.positions, &PaperPositions::changed, this, &AlertBuyer::applyHeldExits);
    connect(&services.positions, &PaperPositions::pricesChanged, this, &AlertBuyer::applyHeldExits);
}

Task<AlertBuyer::Result> AlertBuyer::buy(DetectedSignal alert, bool manual)
{
    // A buy that the trader asks for is his, from his press on: an exit that the alerter posted before it, which a
    // catch-up brings only now, was not meant for it, as a live one would not have been.
    if (manual)
        alert.postedAt = std::max(alert.postedAt.value_or(alert.timestamp), m_services.clock.now());
    m_buys.insert(alert.id, {.alert = alert, .manual = manual});
    return conclude(alert.id, open(alert));
}

Task<AlertBuyer::Result> AlertBuyer::topUp(DetectedSignal alert, int earlierConfidence)
{
    m_buys.insert(alert.id, {.alert = alert});
    return conclude(alert.id, addTo(alert, earlierConfidence));
}

void AlertBuyer::noteExit(const ParsedExit& exit, const QString& messageId, const std::optional<QDateTime>& postedAt)
{
    for (Buy& buy : m_buys) {
        if (postedAt && *postedAt < buy.alert.postedAt.value_or(buy.alert.timestamp))
            continue;
        if (exit.ticker == buy.alert.ticker && exit.direction.value_or(buy.alert.direction) == buy.alert.direction)
            buy.exits.append({exit, messageId});
    }
}

Task<AlertBuyer::Result> AlertBuyer::conclude(QUuid alertId, Task<Result> work)
{
    Result result;
    try {
        result = co_await work;
    } catch (const Error& error) {
        result.detail = error.message();
    }

    const Buy buy = m_buys.take(alertId);
    if (!result.bought) {
        m_dedupe.release(buy.claims);
        co_return result;
    }
    if (!result.positionId || buy.exits.isEmpty())
        co_return result;
    // They were meant for what the alerter held then: the position that the order opened, and no later one. The book
    // takes no exit while trading is paused, and these were read already: a catch-up would not bring them back. Nor
    // has the book priced the new contract yet, and it would sell at the entry price: they wait for its next look.
    const bool paused = !m_services.gate.allowsTrading();
    QList<HeldExit> held;
    for (const auto& [exit, messageId] : buy.exits) {
        held.append({.exit = exit,
                     .messageId = messageId,
                     .filledAt = m_services.clock.now(),
                     .positionId = *result.positionId,
                     .forPrice = paused ? std::nullopt : std::optional(true)});
    }
    // Held on disk too, for a quit meanwhile would lose them.
    m_heldExits += held;
    saveHeldExits();
    // And on the position's record, which reaches the device that trades it when that is another.
    for (const HeldExit& exit : std::as_const(held))
        std::ignore = m_services.positions.holdDiscordExit(exit.positionId, recordOf(exit));
    if (paused)
        result.detail += u" · The alerter sold before the fill: that exit waits for trading to resume"_s;
    else
        applyHeldExits();
    co_return result;
}

void AlertBuyer::loadHeldExits()
{
    const auto before = m_services.storage.setAsideAs(heldExitsFileName);
    const bool present = QFileInfo::exists(m_services.storage.path(heldExitsFileName));
    const auto held = m_services.storage.load<QList<HeldExit>>(heldExitsFileName);
    m_heldExits = held.value_or(QList<HeldExit>());
    if (held || !present)
        return;
    // A file that would not open is set aside only when a write needs its place.
    if (QFileInfo::exists(m_services.storage.path(heldExitsFileName)))
        saveHeldExits();
    const auto refuge = m_services.storage.setAsideAs(heldExitsFileName);
    m_heldExitsUnread = u"Exits of the alerter that waited for trading to resume could not be read: check your open "
                        "positions."_s;
    *m_heldExitsUnread +=
        refuge != before
            ? qformat(" Their file was set aside as {}.", m_services.storage.path(*refuge))
            : qformat(" Their file {} could not be set aside.", m_services.storage.path(heldExitsFileName));
}

void AlertBuyer::applyHeldExits()
{
    // This device's own, and those that the records carry from whichever device held them.
    QList<HeldExit> waiting = m_heldExits;
    for (const PaperPosition& position : m_services.positions.openPositions()) {
        for (const HeldDiscordExit& held : position.heldDiscordExits.value_or(QList<HeldDiscordExit>())) {
            if (!std::ranges::any_of(waiting,
                                     [&](const HeldExit& other) { return sameHold(other, position.id, held); }))
                waiting.append(heldOf(position.id, held));
        }
    }
    if (waiting.isEmpty())
        return;
    // Nothing is left for the exit of a position that was sold or removed, nor for a trim that the position records as
    // applied, here or by the device that traded it meanwhile.
    const auto isOpen = [this](const HeldExit& held) {
        const auto position = m_services.positions.find(held.positionId);
        return position && position->isOpen()
               && !position->discordExitIds.value_or(QStringList()).contains(held.messageId);
    };
    bool changed = m_heldExits.removeIf(std::not_fn(isOpen)) > 0;
    // An exit is the alerter's for the day of the fill. One that trading resumes for only on a later day is not
    // applied: his position and its price have moved on since, and the trader is told to look instead.
    const bool trading = m_services.gate.allowsTrading();
    const QDate today = Dates::wallTime(m_services.clock.now(), Dates::newYork()).date;
    QList<HeldExit> due;
    QList<HeldExit> over;
    QList<HeldExit> applied;
    for (const HeldExit& held : std::as_const(waiting)) {
        if (!isOpen(held)) {
            // A trim applied by another way, a catch-up say, ends on the record too.
            if (const auto position = m_services.positions.find(held.positionId); position && position->isOpen())
                applied.append(held);
            continue;
        }
        if (trading && Dates::wallTime(held.filledAt, Dates::newYork()).date < today)
            over.append(held);
        else if (mayApply(held))
            due.append(held);
    }
    if (due.isEmpty() && over.isEmpty() && applied.isEmpty()) {
        if (changed)
            saveHeldExits();
        return;
    }

    // Each is taken off the lists before it is applied, since the book's signals come back here meanwhile. Applying
    // one again after a quit in between does nothing: a close leaves no open position, a trim records its message.
    QList<std::pair<QUuid, QString>> ended;
    for (const HeldExit& held : due + over + applied) {
        m_heldExits.removeIf([&held](const HeldExit& mine) {
            return mine.positionId == held.positionId && mine.messageId == held.messageId;
        });
        ended.append({held.positionId, held.messageId});
    }
    m_services.positions.endHeldDiscordExits(ended);
    // One that waited only for a price came in live, and is not one that was missed.
    for (const HeldExit& held : std::as_const(due)) {
        m_services.positions.handleDiscordExit(held.exit, false, held.messageId,
                                               held.forPrice ? std::nullopt : std::optional(held.filledAt),
                                               held.positionId);
    }
    saveHeldExits();
    // The monitor's line may soon say something else: the book's log keeps each until the trader clears it.
    QStringList unapplied;
    for (const HeldExit& held : std::as_const(over)) {
        const QString why = qformat("The alerter's {} of {} waited for trading to resume until its day was over, and "
                                    "was not applied: check your open positions.",
                                    toText(held.exit.action), held.exit.ticker.toUpper());
        m_services.positions.logUnappliedDiscordExit(held.positionId, toText(held.exit.action), why);
        unapplied.append(why);
    }
    if (!unapplied.isEmpty())
        Q_EMIT heldExitsEnded(unapplied.join(u' '));
}

bool AlertBuyer::mayApply(const HeldExit& held) const
{
    // The book's poll goes on while trading is paused, but after a launch or a wake it has no prices yet.
    if (!m_services.gate.allowsTrading()
        || (!held.forPrice && m_services.positions.priceStatus() != PaperPositions::PriceStatus::live))
        return false;
    // Its contract has a price, or the book has looked at it since the fill and found none: waiting longer would only
    // hold up the sale. A look that failed found nothing, and the sale would go at the entry price.
    const auto position = m_services.positions.find(held.positionId);
    if (!position)
        return false;
    const auto snapshot = m_services.positions.livePrices().constFind(position->contractSymbol);
    return m_services.positions.midOf(*position)
           || (snapshot != m_services.positions.livePrices().cend() && !snapshot->error
               && snapshot->refreshedAt >= held.filledAt);
}

void AlertBuyer::saveHeldExits()
{
    std::ignore = m_services.storage.save(heldExitsFileName, m_heldExits);
}

Task<AlertBuyer::Result> AlertBuyer::open(DetectedSignal alert)
{
    const auto mode = m_services.executor.mode();
    claim(alert);
    const OptionContract contract = co_await resolve(alert);
    checkStillWanted(alert.id);
    if (mode != m_services.executor.mode())
        throw Error(u"The order mode was changed while the contract was looked up"_s);

    // Alerts that name different things may still mean one contract.
    if (!alert.strike || !alert.expiration) {
        DetectedSignal resolved = alert;
        resolved.strike = contract.strike;
        resolved.expiration = contract.expiration;
        claim(resolved);
    }

    PaperBuy buy = copyOf(alert, contract, m_prefs.autoBuyEnabled);
    const bool ordered = m_services.executor.isActive();
    buy.entryPrice = ordered ? PriceSteps::buyLimit(*contract.ask) : paperPrice(contract);
    buy.quantity = ordered ? m_services.executor.quantityForLimit(buy.entryPrice)
                           : withinCash(paperSize(alert.confidence, buy.entryPrice), buy.entryPrice);
    if (buy.quantity < 1) {
        const double cost = buy.entryPrice * sharesPerContract;
        throw Error(ordered ? qformat("One contract costs ${:.0f}, over the budget of ${:.0f} per trade", cost,
                                      m_services.executor.values().maxDollarsPerTrade)
                            : qformat("One contract costs ${:.0f}, over {:.0f}% of the paper account", cost,
                                      ConfidenceSizing::hardCapFraction * 100));
    }
    passGate(alert, contract, buy.quantity, buy.entryPrice);
    if (!ordered)
        co_return record(buy, u"Paper"_s);
    co_return co_await order(alert.id, buy);
}

Task<AlertBuyer::Result> AlertBuyer::order(QUuid alertId, PaperBuy buy)
{
    using Kind = LiveOrderExecutor::BuyOutcome::Kind;
    m_buys[alertId].ordered = buy.toPosition(m_services.clock.now());
    // The executor may wait long, behind a sale of the contract and for the fill, and asks this after each wait. It
    // may outlive the buyer.
    const auto stillWanted = [self = QPointer<AlertBuyer>(this), alertId, buy](bool resting) -> std::optional<QString> {
        return self ? self->stillWanted(alertId, buy, resting) : u"The Discord monitor was closed"_s;
    };
    const auto outcome =
        co_await m_services.executor.buy(buy.contract.symbol, buy.quantity, buy.entryPrice, stillWanted);
    // Once an order has gone out, the broker may have it, so the claims stand whatever happens. A buy that sent
    // nothing, or whose order the broker refused, gives them back.
    if (outcome.sent)
        m_buys[alertId].claims.clear();
    if (outcome.kind == Kind::failed)
        throw Error(outcome.message);

    buy.quantity = outcome.quantity;
    if (outcome.kind == Kind::dryRunAccepted)
        co_return record(buy, u"DRY RUN"_s);
    buy.entryPrice = outcome.price;
    buy.liveAccount = outcome.account;
    Result result = record(buy, u"LIVE"_s);
    if (outcome.uncertain)
        result.detail += u" · more may have filled: check the broker"_s;
    co_return result;
}

Task<AlertBuyer::Result> AlertBuyer::addTo(DetectedSignal alert, int earlierConfidence)
{
    const OptionContract contract = co_await quote(alert.contractSymbol.value_or(QString()));
    checkStillWanted(alert.id);
    // A size-up is on paper only.
    if (m_services.executor.isActive())
        throw Error(u"The order mode was changed while the contract was looked up"_s);
    const double price = paperPrice(contract);
    const qint64 quantity = withinCash(paperSize(alert.confidence, price) - paperSize(earlierConfidence, price), price);
    if (quantity < 1)
        throw Error(u"The higher tier earns no further contract"_s);

    passGate(alert, contract, quantity, price);
    const QString reason = qformat("Re-alert lifted confidence from {} to {}", earlierConfidence, alert.confidence);
    const TradeResult added = m_services.positions.topUp(contract.symbol, quantity, price, reason);
    if (!added)
        throw Error(added.error);
    co_return Result{true, qformat("Sized up ×{} @ ${:.2f}", quantity, price), contract.symbol, added.position->id};
}

Task<OptionContract> AlertBuyer::resolve(DetectedSignal alert)
{
    std::optional<double> spot;
    if (!alert.strike) {
        const QStringList symbols{alert.ticker};
        const auto quotes = co_await m_services.api.getEquityQuotes(symbols);
        spot = quotes.value(0).last;
    }
    const RawChain chain = co_await m_services.api.getNestedOptionChain(alert.ticker);
    const QDate today = Dates::wallTime(m_services.clock.now(), Dates::newYork()).date;
    co_return co_await quote(AlertContract::choose(alert, chain, spot, today));
}

Task<OptionContract> AlertBuyer::quote(QString symbol)
{
    const QStringList symbols{symbol};
    const auto contracts = co_await m_services.api.getOptionMarketData(symbols);
    const auto found = std::ranges::find(contracts, symbol, &OptionContract::symbol);
    if (found == contracts.end() || !(found->ask > 0.0))
        throw Error(qformat("No ask is quoted for {}", symbol.simplified()));
    co_return *found;
}

void AlertBuyer::claim(const DetectedSignal& alert)
{
    const QString key = qformat("{}|{}|{}|{}", alert.ticker, toText(alert.direction), alert.strike.value_or(0),
                                alert.expiration.value_or(QString()));
    m_dedupe.claim(key);
    m_buys[alert.id].claims.append(key);
}

std::optional<QString> AlertBuyer::unwanted(const QUuid& alertId, bool resting) const
{
    const Buy buy = m_buys.value(alertId);
    if (!m_services.gate.allowsTrading())
        return TradingGate::viewOnlyText;
    if (!buy.manual && !m_prefs.autoBuyEnabled) {
        return resting ? u"Auto-buy was switched off while the order rested"_s
                       : u"Auto-buy was switched off before the order was sent"_s;
    }
    if (!buy.exits.isEmpty())
        return resting ? u"The alerter sold while the order rested"_s : u"The alerter sold before the order was sent"_s;
    return std::nullopt;
}

std::optional<QString> AlertBuyer::stillWanted(const QUuid& alertId, const PaperBuy& buy, bool resting)
{
    if (auto refusal = unwanted(alertId, resting))
        return refusal;
    const auto found = m_buys.find(alertId);
    if (found == m_buys.end())
        return std::nullopt;
    const auto refusal = gateRefusal(found->alert, buy.contract, buy.quantity, buy.entryPrice);
    if (!refusal)
        return std::nullopt;
    // Once is enough for the gate's log: the executor may ask again before the buy ends.
    if (!std::exchange(found->refusedAgain, true))
        Q_EMIT decided(found->alert, false, *refusal);
    return u"Risk gate: "_s + *refusal;
}

void AlertBuyer::checkStillWanted(const QUuid& alertId) const
{
    if (const auto refusal = unwanted(alertId, false))
        throw Error(*refusal);
}

std::optional<QString> AlertBuyer::gateRefusal(const DetectedSignal& alert, const OptionContract& contract,
                                               qint64 quantity, double price) const
{
    QList<PaperPosition> book = m_services.positions.positions();
    for (auto buy = m_buys.cbegin(); buy != m_buys.cend(); ++buy) {
        if (buy->ordered && buy.key() != alert.id)
            book.append(*buy->ordered);
    }
    const MonitorRiskGate::Entry entry{
        .ticker = alert.ticker,
        .contract = contract,
        .cost = price * sharesPerContract * static_cast<double>(quantity),
        .alertPremium = alert.alertPremium,
        .confidence = alert.confidence,
        .manual = m_buys.value(alert.id).manual,
        .topUp = alert.outcome == DetectedSignal::Outcome::bought,
    };
    return MonitorRiskGate::refusal(m_prefs.riskLimits, entry, book, m_services.clock.now());
}

void AlertBuyer::passGate(const DetectedSignal& alert, const OptionContract& contract, qint64 quantity, double price)
{
    const auto refusal = gateRefusal(alert, contract, quantity, price);
    Q_EMIT decided(alert, !refusal,
                   refusal.value_or(qformat("Within all limits: ×{} at ask {:.2f}", quantity, *contract.ask)));
    if (refusal)
        throw Error(u"Risk gate: "_s + *refusal);
}

qint64 AlertBuyer::withinCash(qint64 quantity, double price) const
{
    const double cash = m_services.positions.availableCash(m_services.account.values().startingBalance);
    const qint64 affordable = TastyFees::maxAffordableQuantity(cash, price);
    if (affordable < 1)
        throw Error(qformat("Not enough paper cash (${:.0f}) for one contract", cash));
    return std::min(quantity, affordable);
}

qint64 AlertBuyer::paperSize(int confidence, double price) const
{
    return ConfidenceSizing::contracts(confidence, m_services.account.computeStats(m_services.positions).currentEquity,
                                       price);
}

AlertBuyer::Result AlertBuyer::record(const PaperBuy& buy, const QString& how)
{
    const TradeResult opened = m_services.positions.fakeBuy(buy);
    if (!opened)
        throw Error(opened.error);
    return {true, qformat("{} · {} ×{} @ ${:.2f}", how, buy.contract.symbol.simplified(), buy.quantity, buy.entryPrice),
            buy.contract.symbol, opened.position->id};
}

} // namespace corvantine
