/*
 * Turns a text command into an embed, and the same books into a JSON document for the cloud.
 * handle() normalizes the text, tries the fixed commands, then a ticker, and falls back to the
 * command list. The replies and the document are built from the live positions and account at the
 * time of the call, with nothing cached here. Only pause() and resume() change anything, and that
 * is the halt on the account. The free functions above the class format one position each, for
 * chat or for the cloud.
 */
#include "discord/DiscordCommandHandler.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "discord/ReportText.h"
#include "trading/PaperAccount.h"

#include <QRegularExpression>

#include <algorithm>

namespace corvantine {
namespace {

// commandList() names this number in its text, so the two must change together. The cloud document
// uses the same limit.
constexpr qsizetype recentTradeCount = 5;
// Applied to the thesis and to each plan separately, so that one long text does not crowd out the
// others in a reply.
constexpr qsizetype quotedOfPlan = 300;

DiscordEmbed commandList(const QString& title)
{
    return {title, u"`status` — list all open positions with P/L + reason held\n"
                   "`<TICKER>` — detail on one position, e.g. TSLA\n"
                   "`pl` — paper account summary\n"
                   "`recent` — last 5 closed trades\n"
                   "`pause` — halt Auto Paper Buy\n"
                   "`resume` — un-halt Auto Paper Buy\n"
                   "`help` — list commands"_s};
}

std::optional<QString> tickerAskedFor(const QString& command)
{
    // Expects lower case, which handle() has already made. "$brk.b" gives "BRK.B": the dollar sign
    // is dropped, and one letter may follow a dot or slash. "positions" has nine letters and gives
    // nothing.
    static const QRegularExpression pattern(uR"(\A\$?([a-z]{1,5}(?:[./][a-z])?)\z)"_s);
    const auto match = pattern.match(command);
    return match.hasMatch() ? std::optional(match.captured(1).toUpper()) : std::nullopt;
}

/// The book is in the order of buying, which is not that of selling.
QList<PaperPosition> latestClosed(const PaperPositions& book)
{
    QList<PaperPosition> closed = book.closedPositions();
    // Newest first. A position without an exit time is ranked by its creation time, and the stable
    // sort leaves equal times in the order of the book.
    std::stable_sort(closed.begin(), closed.end(), [](const PaperPosition& left, const PaperPosition& right) {
        return left.exitedAt.value_or(left.createdAt) > right.exitedAt.value_or(right.createdAt);
    });
    return closed.mid(0, recentTradeCount);
}

QString marketTimeText(const QDateTime& instant)
{
    // The instant is converted to New York time first, which is what makes the fixed "ET" true.
    // The quotes keep those letters from being read as format fields.
    return Dates::format(instant, Dates::newYork(), u"MMM d, h:mm AP 'ET'");
}

QString statusEntry(const PaperPosition& position, const PaperPositions& book)
{
    return qformat("**{}**\n{}\nHeld: {}", ReportText::contract(position), ReportText::valuation(position, book),
                   ReportText::reasonHeld(position, book));
}

QString detailEntry(const PaperPosition& position, const PaperPositions& book)
{
    QStringList lines{statusEntry(position, book),
                      qformat("Opened {} · cost {} · score {}", marketTimeText(position.createdAt),
                              ReportText::dollars(position.cost()), position.score)};
    for (const auto& [label, text] : {std::pair{"Thesis", position.thesis}, std::pair{"Stop plan", position.stopPlan},
                                      std::pair{"Take-profit plan", position.takeProfitPlan}}) {
        // An empty text gets no line, so a position without any plans shows only its status and
        // the opening line.
        if (!text.isEmpty())
            lines.append(qformat("{}: {}", label, firstCharacters(text, quotedOfPlan)));
    }
    return lines.join(u'\n');
}

QString closedEntry(const PaperPosition& position)
{
    return qformat("**{}**\n{} → {} · P/L {}\n{} · {}", ReportText::contract(position),
                   ReportText::dollars(position.weightedAvgEntry()),
                   position.exitPrice ? ReportText::dollars(*position.exitPrice) : u"—"_s,
                   ReportText::result(position.realizedPLDollars(), position.realizedPLPct()),
                   marketTimeText(position.exitedAt.value_or(position.createdAt)),
                   position.closeReason.value_or(u"Closed"_s));
}

// An unknown value becomes JSON null, so that the reader can tell it from a real zero and the key
// is still there.
QJsonValue numberOrNull(std::optional<double> value)
{
    return value ? QJsonValue(*value) : QJsonValue();
}

// Whether a position is live goes out as a plain true or false; the value of liveAccount itself
// stays here.
QJsonObject cloudPosition(const PaperPosition& position, const PaperPositions& book)
{
    QJsonObject object{
        {u"ticker"_s, position.ticker},
        {u"expiration"_s, position.expiration},
        {u"strike"_s, position.strike},
        {u"type"_s, toText(position.optionType)},
        {u"quantity"_s, position.quantity},
        {u"entry"_s, position.weightedAvgEntry()},
        {u"live"_s, position.liveAccount.has_value()},
    };
    // The two kinds share "pl" but not its meaning: unrealized for an open position, realized for
    // a closed one. Only open ones carry "mid" and "held", only closed ones "exit" and "closedAt",
    // so a reader can tell them apart by their keys.
    if (position.isOpen()) {
        object.insert(u"mid", numberOrNull(book.midOf(position)));
        object.insert(u"pl", numberOrNull(position.unrealizedPLDollars(book.midOf(position))));
        object.insert(u"held", ReportText::reasonHeld(position, book));
    } else {
        object.insert(u"exit", numberOrNull(position.exitPrice));
        object.insert(u"pl", numberOrNull(position.realizedPLDollars()));
        object.insert(u"closedAt", Dates::isoText(position.exitedAt.value_or(position.createdAt)));
    }
    return object;
}

QJsonArray cloudPositions(const QList<PaperPosition>& positions, const PaperPositions& book)
{
    QJsonArray array;
    for (const PaperPosition& position : positions)
        array.append(cloudPosition(position, book));
    return array;
}

} // namespace

DiscordCommandHandler::DiscordCommandHandler(const Clock& clock, const PaperPositions& positions, PaperAccount& account)
    : m_clock(clock)
    , m_positions(positions)
    , m_account(account)
{}

std::optional<DiscordEmbed> DiscordCommandHandler::handle(const QString& text)
{
    const QString command = text.trimmed().toLower();
    if (command.isEmpty())
        return std::nullopt;
    if (command == u"status")
        return status();
    if (command == u"pl")
        return accountSummary();
    if (command == u"recent")
        return recent();
    if (command == u"pause")
        return pause();
    if (command == u"resume")
        return resume();
    if (command == u"help")
        return commandList(u"Commands"_s);
    // Must come after the fixed commands, because "pl", "pause" and "help" also fit the ticker
    // pattern. "$pl" equals none of them and so arrives here as PL.
    if (const auto ticker = tickerAskedFor(command))
        return detail(*ticker);
    return commandList(u"Unknown command"_s);
}

QJsonObject DiscordCommandHandler::cloudSnapshot(const QString& mode, const QString& monitor, bool active,
                                                 const QString& syncStatus) const
{
    const PaperAccount::Stats stats = m_account.computeStats(m_positions);
    // The win rate goes out as a fraction, such as 0.6; accountSummary() multiplies it by 100 for
    // its text.
    const QJsonObject account{
        {u"startingBalance"_s, stats.startingBalance},
        {u"equity"_s, stats.currentEquity},
        {u"realizedPL"_s, stats.realizedPL},
        {u"unrealizedPL"_s, stats.unrealizedPL},
        {u"totalPL"_s, stats.totalPL},
        {u"dayPL"_s, m_positions.dayPL()},
        {u"openCount"_s, stats.openCount},
        {u"closedCount"_s, stats.closedCount},
        {u"winRate"_s, stats.winRate},
        {u"autoBuyEnabled"_s, m_account.values().autoPaperBuyEnabled},
        {u"autoBuyHalted"_s, m_account.values().autoBuyHalted},
    };
    return {
        {u"generatedAt"_s, Dates::isoText(m_clock.now())},
        {u"mode"_s, mode},
        {u"monitor"_s, monitor},
        {u"active"_s, active},
        {u"syncStatus"_s, syncStatus},
        {u"account"_s, account},
        {u"positions"_s, cloudPositions(m_positions.openPositions(), m_positions)},
        {u"recent"_s, cloudPositions(latestClosed(m_positions), m_positions)},
    };
}

DiscordEmbed DiscordCommandHandler::status() const
{
    QStringList entries;
    for (const PaperPosition& position : m_positions.openPositions())
        entries.append(statusEntry(position, m_positions));
    if (entries.isEmpty())
        return {u"Status"_s, u"No open positions."_s};

    // The total covers the whole book, whatever the length limit does to the list of entries below
    // it.
    const double unrealized = m_positions.unrealizedTotal();
    return {qformat("Status · {} open · {}", entries.size(), ReportText::signedDollars(unrealized)),
            ReportText::list(entries, DiscordEmbed::longestBody, u"\n\n"_s), ReportText::colorOf(unrealized)};
}

DiscordEmbed DiscordCommandHandler::detail(const QString& ticker) const
{
    QStringList entries;
    for (const PaperPosition& position : m_positions.openPositions()) {
        // One ticker can have several open positions, such as two strikes, and each gets its own
        // entry.
        if (position.ticker.compare(ticker, Qt::CaseInsensitive) == 0)
            entries.append(detailEntry(position, m_positions));
    }
    if (entries.isEmpty())
        return {ticker, qformat("No open position in {}. Send `help` for the commands.", ticker)};
    return {ticker, ReportText::list(entries, DiscordEmbed::longestBody, u"\n\n"_s)};
}

DiscordEmbed DiscordCommandHandler::accountSummary() const
{
    using ReportText::signedDollars;
    // Taken once, so that equity, profit and counts in one reply come from the same computation.
    const PaperAccount::Stats stats = m_account.computeStats(m_positions);
    const QStringList lines{
        qformat("Equity: {} (started at {})", ReportText::dollars(stats.currentEquity),
                ReportText::dollars(stats.startingBalance)),
        u"Total P/L: "_s + ReportText::result(stats.totalPL, stats.totalPLPct),
        qformat("Realized: {} · Unrealized: {}", signedDollars(stats.realizedPL), signedDollars(stats.unrealizedPL)),
        u"Day P/L: "_s + signedDollars(m_positions.dayPL()),
        qformat("Open: {} · Closed: {} ({}W / {}L) · Win rate: {:.0f}%", stats.openCount, stats.closedCount,
                stats.winningClosed, stats.losingClosed, stats.winRate * 100),
        autoBuyLine(),
    };
    return {u"Paper account"_s, lines.join(u'\n'), ReportText::colorOf(stats.totalPL)};
}

DiscordEmbed DiscordCommandHandler::recent() const
{
    QStringList entries;
    for (const PaperPosition& position : latestClosed(m_positions))
        entries.append(closedEntry(position));
    // No length limit is passed here, unlike in status() and detail(), as the number of entries is
    // already bounded by recentTradeCount.
    return {u"Recent trades"_s, entries.isEmpty() ? u"No closed trades yet."_s : entries.join(u"\n\n")};
}

DiscordEmbed DiscordCommandHandler::pause()
{
    // A circuit breaker's reason says more than ours would.
    if (!m_account.values().autoBuyHalted)
        m_account.haltAutoBuy(u"Paused from Discord"_s);
    // autoBuyLine() is read after the halt, so the reply shows the reason now in force: the one
    // just set, or the earlier one that was kept.
    return {u"Auto Paper Buy halted"_s,
            autoBuyLine()
                + u"\nExits go on, and the Discord monitor has its own auto-buy switch. Send `resume` to un-halt."_s,
            DiscordEmbed::orange};
}

DiscordEmbed DiscordCommandHandler::resume()
{
    // Answers without touching the account, and the line says whether auto-buy is on or switched
    // off.
    if (!m_account.values().autoBuyHalted)
        return {u"Auto Paper Buy was not halted"_s, autoBuyLine()};
    m_account.resumeAutoBuy();
    // Lifting the halt does not turn the switch on. With autoPaperBuyEnabled false, the reply
    // reads "Halt lifted" and then says that auto-buy is switched off at the desk.
    return {u"Halt lifted"_s, autoBuyLine(), DiscordEmbed::green};
}

QString DiscordCommandHandler::autoBuyLine() const
{
    const PaperAccount::Values& account = m_account.values();
    // The halt is tested before the switch, so an account that is both halted and switched off
    // reports the halt, with its reason if there is one.
    if (account.autoBuyHalted)
        return u"Auto Paper Buy: halted"_s
               + (account.autoBuyHaltReason ? u" · "_s + *account.autoBuyHaltReason : u""_s);
    return account.autoPaperBuyEnabled ? u"Auto Paper Buy: on"_s : u"Auto Paper Buy: switched off at the desk"_s;
}

} // namespace corvantine
