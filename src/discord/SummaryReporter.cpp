/*
 * Builds a recap of the trades closed in the current New York day or week and hands it to the
 * Discord webhook and the notifications. A timer looks once a minute whether the scheduled recap
 * is due and the trading gate is open, while a manual request skips both tests. Both paths share
 * send(), which changes the values in memory only and leaves it to the caller to save them.
 */
#include "discord/SummaryReporter.h"

#include "alerts/DiscordWebhook.h"
#include "alerts/Notifications.h"
#include "core/Dates.h"
#include "core/Text.h"
#include "discord/ReportText.h"
#include "trading/PaperAccount.h"
#include "trading/TradingGate.h"

namespace corvantine {
namespace {

constexpr Duration recapTickInterval = 60s;

struct PeriodTally {
    int closed = 0;
    int wins = 0;
    int losses = 0;
    double realized = 0;
};

// Goes by the time of the exit, so a position opened long before `start` counts if it was closed
// since. Positions still open are left out.
PeriodTally tallySince(const QDateTime& start, const PaperPositions& book)
{
    PeriodTally tally;
    for (const PaperPosition& position : book.positions()) {
        if (position.isOpen() || !position.exitedAt || *position.exitedAt < start)
            continue;
        // A result of zero, or none at all, counts as closed but as neither a win nor a loss, so
        // the wins and losses can add up to less than the trades closed.
        const double result = position.realizedPLDollars().value_or(0);
        ++tally.closed;
        tally.wins += result > 0 ? 1 : 0;
        tally.losses += result < 0 ? 1 : 0;
        tally.realized += result;
    }
    return tally;
}

QString recapFigures(const PeriodTally& tally, const PaperAccount::Stats& stats)
{
    return qformat("Trades closed: {} ({}W / {}L)\nRealized P/L: {}\nOpen positions: {} (unrealized {})\nEquity: {}",
                   tally.closed, tally.wins, tally.losses, ReportText::signedDollars(tally.realized), stats.openCount,
                   ReportText::signedDollars(stats.unrealizedPL), ReportText::dollars(stats.currentEquity));
}

QString withOpenPositions(const QString& figures, const PaperPositions& book)
{
    // The figures go first because the list is cut from its end: when the text grows too long,
    // positions are dropped before the totals. Each position is one entry, so its bold marks are
    // never cut apart.
    QStringList entries{figures};
    for (const PaperPosition& position : book.openPositions())
        entries.append(qformat("**{}**\n{}", ReportText::contract(position), ReportText::valuation(position, book)));
    return ReportText::list(entries, DiscordEmbed::longestBody, u"\n\n"_s);
}

} // namespace

SummaryReporter::SummaryReporter(Clock& clock, Storage& storage, const TradingGate& gate,
                                 const PaperPositions& positions, const PaperAccount& account, DiscordWebhook& discord,
                                 Notifications& notifications)
    : m_clock(clock)
    , m_storage(storage)
    , m_gate(gate)
    , m_positions(positions)
    , m_account(account)
    , m_discord(discord)
    , m_notifications(notifications)
    , m_values(storage.load<Values>(fileName).value_or(Values{}))
    , m_ticker(clock)
{
    m_ticker.repeat(recapTickInterval, [this] { tick(); });
}

void SummaryReporter::sendNow()
{
    // No save is needed after a refusal, as send() has then announced the new status itself and
    // changed no stored value.
    if (send(u"Manually sent at "_s))
        save();
}

void SummaryReporter::tick()
{
    // send() must come last, since it acts and does not just test. The period is marked as done
    // only when it returns true, so a refused recap is tried again at the next tick. set() also
    // stores the lastSentAt that send() left in memory.
    if (isDue() && m_gate.allowsTrading() && send(u"Auto-sent at "_s))
        set(&Values::lastScheduledAt, m_clock.now());
}

bool SummaryReporter::isDue() const
{
    const QDateTime now = m_clock.now();
    const Dates::WallTime wall = Dates::wallTime(now, Dates::newYork());
    const bool isTheDay =
        m_values.cadence == Cadence::daily || (m_values.cadence == Cadence::weekly && wall.weekday() == Qt::Friday);
    // Comparing periods, not times, allows one scheduled recap a day or week. As the time of day
    // need only have been reached, 975 means from 16:15 on, and a program started at 18:00 still
    // sends that day's recap.
    const bool wasSent = m_values.lastScheduledAt && periodOf(*m_values.lastScheduledAt) == periodOf(now);
    return isTheDay && wall.minuteOfDay() >= m_values.fireMinutesET && !wasSent;
}

QDate SummaryReporter::periodOf(const QDateTime& instant) const
{
    const QDate day = Dates::wallTime(instant, Dates::newYork()).date;
    // Steps back to Monday: a Friday is day 5, so 1 - 5 moves it by -4 days, and a Sunday, day 7,
    // by -6.
    return m_values.cadence == Cadence::weekly ? day.addDays(Qt::Monday - day.dayOfWeek()) : day;
}

bool SummaryReporter::send(const QString& statusPrefix)
{
    // One willing channel is enough to go on.
    if (!m_discord.accepts(DiscordWebhook::Category::summary)
        && !m_notifications.accepts(Notifications::Category::summary)) {
        m_lastSendStatus = u"Not sent: switch on the Discord webhook or notifications first."_s;
        Q_EMIT changed();
        return false;
    }

    const QDateTime now = m_clock.now();
    const QDate firstDay = periodOf(now);
    const QString title = m_values.cadence == Cadence::weekly
                              ? u"Weekly recap · week of "_s + Dates::format(firstDay, u"MMM d")
                              : u"Daily recap · "_s + Dates::format(firstDay, u"ddd MMM d");
    const PeriodTally tally = tallySince(Dates::startOfDay(firstDay, Dates::newYork()), m_positions);
    const QString figures = recapFigures(tally, m_account.computeStats(m_positions));

    // Only Discord gets the list of open positions; the notification carries the figures alone.
    // The colour follows the realized result, whatever the open positions stand at.
    m_discord.send(DiscordWebhook::Category::summary, title, withOpenPositions(figures, m_positions),
                   ReportText::colorOf(tally.realized));
    m_notifications.notify(Notifications::Category::summary, title, figures);
    m_values.lastSentAt = now;
    m_lastSendStatus = statusPrefix + Dates::format(now, Dates::newYork(), u"h:mm AP 'ET'");
    return true;
}

void SummaryReporter::save()
{
    std::ignore = m_storage.save(fileName, m_values);
    Q_EMIT changed();
}

} // namespace corvantine
