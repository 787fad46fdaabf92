/*
 * Matches an exit alert to positions and works out what to sell of each. `matches` is meant to be
 * asked first, then `decide`, which sends trims of paper positions to `recoverCost` and everything
 * else to `sellShare`. Both use `partialClose` to split a position and fill in the two halves.
 * Message ids and recovered amounts travel on the half that stays open, so later alerts build on
 * what earlier ones did. The results are returned as sales, and the book itself is only read.
 */
#include "trading/DiscordExitRules.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "market/TastyFees.h"

#include <cmath>

namespace corvantine::DiscordExitRules {
namespace {

constexpr double freshPriceSeconds = 20;
/// Keeps a rounding error from selling one contract more.
constexpr double negligibleDollars = 0.000001;
constexpr qsizetype rememberedMessages = 20;
constexpr qsizetype quotedInReason = 120;

QString quotedSource(const Alert& alert)
{
    return firstCharacters(alert.exit.sourceText, quotedInReason);
}

double legacyDiscordPartialPL(const PaperPosition& position, const QList<PaperPosition>& book)
{
    // Earlier trims are known by their notes, which start with "discord " and end with this
    // position's short id. `partialClose` supplies the lead text of such notes, so the wording has
    // to stay in step in both places.
    const QString suffix = u" partial of "_s + shortId(position);
    double sum = 0;
    for (const PaperPosition& record : book) {
        if (!record.isOpen() && record.contractSymbol == position.contractSymbol && record.notes
            && record.notes->startsWith(u"discord ", Qt::CaseInsensitive)
            && record.notes->endsWith(suffix, Qt::CaseInsensitive))
            sum += record.realizedPLDollars().value_or(0);
    }
    return sum;
}

PartialSale partialClose(const Alert& alert, const PaperPosition& position, qint64 quantity, double price,
                         const QString& words, const QDateTime& now)
{
    const QString action = toText(alert.exit.action);
    auto sale = PartialSale::split(position, quantity, price, now, qformat("Discord {} partial of ", action));
    const double fees = position.entryFees.value_or(0);
    // Fees are shared by contracts, and the rest gets its part by subtraction so that the halves
    // add up: 4.00 on 4 contracts with 1 sold gives 1.00 and 3.00.
    sale.sold.entryFees = fees * static_cast<double>(quantity) / static_cast<double>(position.quantity);
    sale.rest.entryFees = fees - *sale.sold.entryFees;
    if (alert.messageId) {
        // The id goes on the open half, where `matches` finds it if the same message comes again.
        // Beyond the limit the oldest ids drop out.
        const QStringList ids = position.discordExitIds.value_or(QStringList()) << *alert.messageId;
        sale.rest.discordExitIds = ids.last(std::min(ids.size(), rememberedMessages));
    }
    sale.sold.closeReason = qformat("Discord {} — {}", action, words);
    sale.brokerReason = qformat("Discord {} — {}", action, meaningOf(alert.exit.action).words);
    sale.logAction = u"DISCORD "_s + action;
    sale.logReason = qformat("Discord {} · {}/{} · src: {}", words, quantity, position.quantity, quotedSource(alert));
    return sale;
}

std::optional<Sale> recoverCost(const Alert& alert, const PaperPosition& position, const LivePriceSnapshot& snapshot,
                                const QList<PaperPosition>& book, const QDateTime& now)
{
    // An empty optional compares below any number, so a missing mid fails here too. The count to
    // sell depends on the price, so a stale one gives no sale instead of a guess.
    const bool fresh = snapshot.contractMid > 0.0 && !snapshot.error
                       && Dates::secondsBetween(snapshot.refreshedAt, now) <= freshPriceSeconds;
    if (!fresh)
        return std::nullopt;

    const double mid = *snapshot.contractMid;
    const double prior =
        position.discordPartialRealizedPL ? *position.discordPartialRealizedPL : legacyDiscordPartialPL(position, book);
    // The clearing fee comes off first, so that the contracts sold pay for it as well.
    const double netPerContract = mid * sharesPerContract - TastyFees::clearingPerContract;
    const double remainingCost = position.cost() + position.entryFees.value_or(0) - prior;
    if (netPerContract <= 0)
        return std::nullopt;
    // Rounded up, because a part of a contract cannot be sold: 600 still to recover at 250 net
    // each is 2.4, so 3 are sold.
    const qint64 quantity = saturatingInteger(std::ceil((remainingCost - negligibleDollars) / netPerContract));
    // Zero or less means that earlier trims have already brought the cost back. If it took every
    // contract, no runner would be left, so the trim is dropped and not turned into a full close.
    if (quantity <= 0 || quantity >= position.quantity)
        return std::nullopt;

    PartialSale sale = partialClose(alert, position, quantity, mid, u"recover entry cost · keep runners"_s, now);
    // This includes a sum that was found through the notes, so the next trim reads the stored
    // figure and needs no search.
    sale.rest.discordPartialRealizedPL = prior + *sale.sold.realizedPLDollars();
    return sale;
}

/// A missing price never holds up an exit.
Sale sellShare(const Alert& alert, const PaperPosition& position, std::optional<double> mid, const QDateTime& now)
{
    const Meaning& meaning = meaningOf(alert.exit.action);
    const double price = mid > 0.0 ? *mid : position.entryPrice;
    // At least one contract goes, so a trim of a single contract ends in the full sale below. Of 4
    // contracts, a share of 0.75 sells 3 and keeps 1.
    const qint64 quantity =
        std::max<qint64>(1, saturatingInteger(meaning.shareSold * static_cast<double>(position.quantity)));
    if (quantity < position.quantity)
        return partialClose(alert, position, quantity, price, meaning.words, now);
    return FullSale{position, price,
                    qformat("{} · {} {} · {}", alert.replayedFrom ? "Missed Discord exit" : "Discord exit",
                            meaning.emoji, meaning.words, quotedSource(alert))};
}

} // namespace

const Meaning& meaningOf(ParsedExit::Action action)
{
    // The rows stand in the order of the enum, whose value is the index. A new action needs its
    // row in the same place: a missing last row would compile, with empty words and a share of 0.
    static const std::array<Meaning, allCases<ParsedExit::Action>().size()> meanings{{
        {u"✂️"_s, u"trim ½"_s, 0.5},
        {u"🏃"_s, u"leave runners (sell ¾)"_s, 0.75},
        {u"🟦"_s, u"full close"_s, 1.0},
        {u"🛑"_s, u"stopped out"_s, 1.0},
    }};
    return meanings.at(static_cast<size_t>(action));
}

bool matches(const Alert& alert, const PaperPosition& position)
{
    const bool isPaperMoonshot = position.strategy() == ManageStrategy::moonshot && !position.liveAccount;
    const bool alreadyApplied =
        alert.messageId && position.discordExitIds && position.discordExitIds->contains(*alert.messageId);
    // Without a direction, calls and puts both match. A replayed message must not be older than
    // the position's own alert, or than its creation if no alert time is stored, so that a missed
    // exit cannot close a position opened after it.
    return position.ticker.toUpper() == alert.exit.ticker.toUpper()
           && (!alert.exit.direction || alert.exit.direction == position.optionType)
           && (alert.includeMoonshot || !isPaperMoonshot) && !alreadyApplied
           && (!alert.replayedFrom || *alert.replayedFrom >= position.alertPostedAt.value_or(position.createdAt))
           && (!alert.onlyPosition || *alert.onlyPosition == position.id);
}

bool recoversCost(const Alert& alert, const PaperPosition& position)
{
    return meaningOf(alert.exit.action).shareSold < 1 && !position.liveAccount;
}

std::optional<Sale> decide(const Alert& alert, const PaperPosition& position, const LivePriceSnapshot& snapshot,
                           const QList<PaperPosition>& book, const QDateTime& now)
{
    if (recoversCost(alert, position))
        return recoverCost(alert, position, snapshot, book, now);
    return sellShare(alert, position, snapshot.contractMid, now);
}

} // namespace corvantine::DiscordExitRules
