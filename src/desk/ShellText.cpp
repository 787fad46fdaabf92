/*
 * Words the state of the broker session, the order mode, the market and the desk's health for the
 * window's frame. The functions keep nothing between calls: each reads what it is given and
 * returns a text, mostly with a tone. The list of issues asks several stores in a fixed order,
 * which is also the order in which they are shown.
 */
#include "desk/ShellText.h"

#include "core/Dates.h"
#include "core/Storage.h"
#include "core/Text.h"
#include "desk/Fmt.h"
#include "discord/DiscordMonitor.h"
#include "trading/PaperAccount.h"
#include "trading/TradingGate.h"

#include <QLocale>

namespace corvantine {

QString ShellText::modeWord(LiveOrderExecutor::Mode mode)
{
    switch (mode) {
    case LiveOrderExecutor::Mode::dryRun: return u"Dry run"_s;
    case LiveOrderExecutor::Mode::live: return u"Live"_s;
    // Off shares the final return, so a mode that is not listed here would also read "Paper".
    case LiveOrderExecutor::Mode::off: break;
    }
    return u"Paper"_s;
}

QString ShellText::brokerName(const TastytradeStore::AuthState& auth)
{
    // A label that is present but empty counts as absent, or the session would show without a
    // name.
    return auth.label && !auth.label->isEmpty() ? *auth.label : u"Tastytrade"_s;
}

QString ShellText::accountTag(const std::optional<QString>& accountNumber)
{
    // The whole number, since the accounts of one login may differ only at the end.
    return accountNumber ? qformat(" ({})", *accountNumber) : QString();
}

TonedText ShellText::brokerLabel(const TastytradeStore::AuthState& auth, const std::optional<QString>& accountNumber)
{
    using Kind = TastytradeStore::AuthState::Kind;
    switch (auth.kind) {
    case Kind::error: return {u"Tastytrade · error"_s, Tone::negative};
    case Kind::connecting: return {u"Connecting…"_s, Tone::warning};
    case Kind::signedOut: return {u"Not connected"_s, Tone::muted};
    // Only a signed-in session reaches the last line, so an account number is never shown beside
    // an error or a missing connection.
    case Kind::signedIn: break;
    }
    return {brokerName(auth) + accountTag(accountNumber), Tone::positive};
}

TonedText ShellText::dailyPL(double dollars, double equity)
{
    // Without equity above zero the percentage is written as zero, which avoids the division.
    // 87.25 on an equity of 10,250 gives +0.85%.
    return {qformat("{} ({})", Fmt::signedUSD(dollars), Fmt::signedPct(equity > 0 ? dollars / equity : 0, 2)),
            signTone(dollars)};
}

TonedText ShellText::marketStatus(MarketStatus::Session session)
{
    switch (session) {
    case MarketStatus::Session::regular: return {u"Open"_s, Tone::positive};
    case MarketStatus::Session::preMarket: return {u"Pre-market"_s, Tone::warning};
    case MarketStatus::Session::afterHours: return {u"After hours"_s, Tone::warning};
    case MarketStatus::Session::closed:
    case MarketStatus::Session::weekend: break;
    }
    return {u"Closed"_s, Tone::warning};
}

QStringList ShellText::issues(const Stores& stores)
{
    QStringList found;
    // Named, and first, since a desktop may refuse its notification and a long line is cut short.
    const auto lostRecord = stores.executor.lostRecordAlarm();
    if (lostRecord)
        found << u"Order record lost"_s;
    if (!stores.tasty.isSignedIn())
        found << u"Broker not connected"_s;
    // A halt hides the error state, so the monitor adds at most one entry.
    if (stores.monitor.halted())
        found << u"Monitor halted"_s;
    else if (stores.monitor.state() == DiscordMonitor::State::error)
        found << u"Monitor error"_s;
    if (stores.account.values().autoBuyHalted)
        found << u"Auto-buy halted"_s;
    // The last error can be the lost-record alarm itself, which is already listed above. The
    // comparison keeps it from appearing twice, and lets any error through when there is no alarm.
    if (stores.executor.lastError() && stores.executor.lastError() != lostRecord)
        found << u"Order error"_s;
    if (!stores.gate.allowsTrading())
        found << u"Trading paused"_s;
    if (!stores.storage.writeError().isEmpty())
        found << u"Saving failed"_s;
    return found;
}

QString ShellText::timeOfDay(const QDateTime& instant, const QTimeZone& zone)
{
    // Only the choice of clock comes from the locale: a short format with an AM/PM marker, such as
    // "h:mm AP", means twelve hours. The marker's case varies, so it is ignored. The pattern below
    // is fixed in order to include the seconds.
    const bool twelveHours = QLocale().timeFormat(QLocale::ShortFormat).contains(u"ap", Qt::CaseInsensitive);
    return Dates::format(instant, zone, twelveHours ? u"h:mm:ss AP" : u"HH:mm:ss");
}

} // namespace corvantine
