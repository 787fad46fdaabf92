/*
 * Turns events of the book into text and hands it to the notifications, the Discord webhook and
 * the Discord bot, through two helpers that skip a channel whose link is empty. The methods change
 * nothing in the book and read the links anew at each call. They describe records that the caller
 * has already finished, so a sale must be closed, and an add appended, before its alert goes out.
 * A manual buy or sale is told on Discord alone.
 */
#include "trading/BookAlerts.h"

#include "alerts/DiscordBot.h"
#include "alerts/DiscordWebhook.h"
#include "alerts/Notifications.h"
#include "core/Text.h"
#include "trading/DiscordExitRules.h"
#include "trading/Expiry.h"
#include "trading/MoonshotLadder.h"

namespace corvantine {
namespace {

constexpr qsizetype quotedInAlert = 180;
constexpr int breakerColor = 0xC0392B;

void notifyLinked(const BookLinks& links, Notifications::Category category, const QString& title, const QString& body)
{
    // A QPointer turns null when its object is destroyed, so the link is tested at each alert and
    // not once at the start.
    if (links.notifications)
        links.notifications->notify(category, title, body);
}

void postLinked(const BookLinks& links, const QString& title, const QString& body, int color,
                DiscordChannel::Category category = DiscordChannel::Category::trade)
{
    // The webhook and the bot are independent of each other: with both linked, each is handed the
    // same message.
    if (links.discord)
        links.discord->send(category, title, body, color);
    if (links.discordBot)
        links.discordBot->send(category, title, body, color);
}

QString holdingText(const PaperPosition& position)
{
    return qformat("${:.2f} {} ×{}", position.strike, toText(position.optionType), position.quantity);
}

} // namespace

void BookAlerts::bought(const PaperPosition& position) const
{
    const QString contract = qformat("{} {} @ ${:.2f} mid", Expiry::prettyExpiration(position.expiration),
                                     holdingText(position), position.entryPrice);
    const QString body = qformat("{}\nPaper cost: ${:.2f}", contract,
                                 position.entryPrice * sharesPerContract * static_cast<double>(position.quantity));
    // A record that does not say how it was bought counts as manual. It leaves here, before the
    // notification and the thesis, which belong to automatic buys.
    if (!position.autoBought.value_or(false)) {
        postLinked(m_links, u"🟢 MANUAL BUY · "_s + position.ticker, body, DiscordEmbed::green);
        return;
    }
    notifyLinked(m_links, Notifications::Category::autoBuy, u"Auto Paper Buy · "_s + position.ticker, contract);
    postLinked(m_links, u"🤖 AUTO BUY · "_s + position.ticker,
               qformat("{}\nThesis: {}", body, firstCharacters(position.thesis, quotedInAlert)), DiscordEmbed::green);
}

void BookAlerts::sold(const PaperPosition& closed, bool manual) const
{
    // P/L, close reason and exit price are read without a check, so the position must be closed
    // and have all three set.
    const double dollars = *closed.realizedPLDollars();
    const auto fraction = closed.realizedPLPct();
    // The fraction can be absent although the dollars are known, and then a dash takes its place.
    // A fraction of 0.254 reads +25.4%.
    const QString percent = fraction ? qformat("{:+.1f}%", *fraction * 100) : u"—"_s;
    const QString result = qformat("P/L {:+.0f} ({})", dollars, percent);
    if (!manual) {
        notifyLinked(m_links, Notifications::Category::autoSell, u"Auto-managed sell · "_s + closed.ticker,
                     qformat("{} — exit ${:.2f}, {}", *closed.closeReason, *closed.exitPrice, result));
    }
    // The colour goes by the unrounded dollars, with break-even on the orange side: a loss of 0.30
    // reads -0 and is still red.
    postLinked(m_links, qformat("{} · {} · {}", manual ? "🔴 MANUAL SELL" : "🤖 AUTO SELL", closed.ticker, percent),
               qformat("{} {}\n{}\nExit ${:.2f} · {}", closed.expiration, holdingText(closed), *closed.closeReason,
                       *closed.exitPrice, result),
               dollars >= 0 ? DiscordEmbed::orange : DiscordEmbed::red);
}

void BookAlerts::rungSold(const PartialSale& sale, const QString& label, qint64 openingQuantity) const
{
    postLinked(m_links, qformat("🚀 MOONSHOT {} · {}", label, sale.sold.ticker),
               qformat("Sold {} of {} at ${:.2f} (avg entry ${:.2f}) · {}", sale.sold.quantity, openingQuantity,
                       *sale.sold.exitPrice, sale.sold.entryPrice, MoonshotLadder::nextStepText(sale.rest)),
               DiscordEmbed::orange);
}

void BookAlerts::scaledIn(const PaperPosition& position) const
{
    // The list of adds must exist and hold the new one as its last entry. The quantity and average
    // below come from the same record, so they must be up to date by now too.
    const PositionAdd& add = position.adds->constLast();
    const QString added = qformat("Added {} at ${:.2f}", add.quantity, add.entryPrice);
    postLinked(
        m_links, u"📈 MOONSHOT ADD · "_s + position.ticker,
        qformat("{} · qty {} · avg ${:.2f}\n{}", added, position.quantity, position.weightedAvgEntry(), add.reason),
        DiscordEmbed::green);
    notifyLinked(m_links, Notifications::Category::autoBuy, u"Moonshot add · "_s + position.ticker,
                 qformat("{} — {}", added, add.reason));
}

void BookAlerts::discordExit(const ParsedExit& exit, int positionCount, bool recoveredCost) const
{
    const auto& meaning = DiscordExitRules::meaningOf(exit.action);
    // An alert without a direction applies to calls and puts alike, so the title names no side.
    // The space belongs to the side, so that none is left over without it.
    const QString side = exit.direction ? u' ' + toText(*exit.direction) : QString();
    const QString title =
        qformat("{} DISCORD {} · {}{}", meaning.emoji, toText(exit.action), exit.ticker.toUpper(), side);
    // A count of 1 gives "position", any other "positions". When cost was recovered, the action's
    // usual words are replaced, because they name a fixed share and such a trim sells by cost.
    const QString body =
        qformat("Acted on {} open position{} · {}\nSource: {}", positionCount, positionCount == 1 ? "" : "s",
                recoveredCost ? u"Paper trim recovered entry cost"_s : meaning.words,
                firstCharacters(exit.sourceText, quotedInAlert));
    notifyLinked(m_links, Notifications::Category::autoSell, title, body);
    postLinked(m_links, title, body, DiscordEmbed::orange);
}

void BookAlerts::breakerTripped(const CircuitBreaker::Trip& trip) const
{
    // The notification has one fixed title, while the Discord title comes with the trip and tells
    // a losing run from the daily cap. The category is given because the default would file it as
    // a trade.
    notifyLinked(m_links, Notifications::Category::breaker, CircuitBreaker::trippedTitle, trip.notificationBody);
    postLinked(m_links, trip.discordTitle, trip.discordBody, breakerColor, DiscordChannel::Category::breaker);
}

void BookAlerts::liveSellNotSent(const PaperPosition& position, qint64 quantity) const
{
    // Raised as a notification only. The quantity is passed apart from the position, as it may be
    // less than the position holds.
    notifyLinked(m_links, Notifications::Category::breaker, u"LIVE SELL NOT SENT · "_s + position.ticker,
                 qformat("Executor not wired — close {} × {} in Tastytrade.", quantity, position.contractSymbol));
}

void BookAlerts::saveFailed(const QString& error) const
{
    // The error is followed by a whole sentence, so it should bring its own closing punctuation.
    notifyLinked(m_links, Notifications::Category::breaker, u"POSITIONS NOT SAVED"_s,
                 qformat("{} The latest trades will be lost if Corvantine quits before a save succeeds.", error));
}

} // namespace corvantine
