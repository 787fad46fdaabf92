/*
 * Formats money, positions and lists as short text for Discord. The money functions and the colour
 * share one test for a loss, so that sign and colour agree, and the two functions that describe an
 * open position share one test for a fresh price. Nothing here keeps state or changes the book.
 */
#include "discord/ReportText.h"

#include "alerts/DiscordApi.h"
#include "core/Numbers.h"
#include "core/Text.h"
#include "trading/Expiry.h"

#include <algorithm>
#include <cmath>

namespace corvantine::ReportText {
namespace {

/// Enough for "…and 10000 more" and its separator.
constexpr qsizetype roomForRest = 24;

/// A loss that rounds to nothing is shown as none.
bool showsAsLoss(double amount)
{
    // Without the half cent, -0.004 would print as "-$0.00". It now reads "$0.00", or "+$0.00"
    // where signed, and is coloured green.
    return amount <= -0.005;
}

bool hasFreshPrice(const PaperPosition& position, const PaperPositions& book)
{
    return book.midOf(position) && book.priceStatus() == PaperPositions::PriceStatus::live
           && !book.livePrices().value(position.contractSymbol).error;
}

} // namespace

QString dollars(double amount)
{
    return (showsAsLoss(amount) ? u"-$"_s : u"$"_s) + groupedNumber(std::abs(amount), 2);
}

QString signedDollars(double amount)
{
    // dollars() already writes the minus, so only the plus is added here.
    return showsAsLoss(amount) ? dollars(amount) : u'+' + dollars(amount);
}

QString result(std::optional<double> amount, std::optional<double> fraction)
{
    if (!amount)
        return u"—"_s;
    return signedDollars(*amount) + (fraction ? qformat(" ({:+.1f}%)", *fraction * 100) : QString());
}

int colorOf(double amount)
{
    return showsAsLoss(amount) ? DiscordEmbed::red : DiscordEmbed::green;
}

QString contract(const PaperPosition& position)
{
    return qformat("{} {} ${:.2f} {} ×{}{}", position.ticker, Expiry::prettyExpiration(position.expiration),
                   position.strike, toText(position.optionType), position.quantity,
                   position.liveAccount ? " · LIVE" : "");
}

QString valuation(const PaperPosition& position, const PaperPositions& book)
{
    const QString entry = u"Entry "_s + dollars(position.weightedAvgEntry());
    const auto mid = book.midOf(position);
    if (!mid)
        return entry + u" · no price"_s;
    // A stale mid is still shown and the P/L is still worked out from it, so the mark is the
    // reader's only hint that both may be old.
    return qformat("{} · mid {}{} · P/L {}", entry, dollars(*mid), hasFreshPrice(position, book) ? "" : " (stale)",
                   result(position.unrealizedPLDollars(mid), position.unrealizedPLPct(mid)));
}

QString reasonHeld(const PaperPosition& position, const PaperPositions& book)
{
    if (!position.isAutoManaged())
        return u"auto-manage is off, so it has no stop or target"_s;
    // This comes before any level is worked out, because naming a stop or a target would suggest
    // that it is being watched.
    if (!hasFreshPrice(position, book))
        return u"no fresh price, so its stop and targets are not being checked"_s;
    if (position.strategy() == ManageStrategy::moonshot)
        return qformat("riding the moonshot ladder, rungs sold: {}",
                       position.ladderRungsHit.value_or(QList<double>()).size());

    const ExitThresholds rules = position.thresholds();
    const double entry = position.weightedAvgEntry();
    // The thresholds are signed fractions of the entry. With an entry of $2.00, a stop of -0.5
    // lies at $1.00 and a first target of 0.5 at $3.00.
    const double fixedStop = entry * (1 + rules.stopLossPct);
    // The trailing level counts only where it is above the fixed stop. Without one the two are
    // equal, and the text below says "stop".
    const double stop = std::max(fixedStop, position.trailingStopLevel().value_or(fixedStop));
    const bool tookFirst = position.tp1Hit.value_or(false);
    const double target = entry * (1 + (tookFirst ? rules.takeProfit2Pct : rules.takeProfit1Pct));
    return qformat("waiting for {} at {} or the {} at {} ({})", tookFirst ? "TP2" : "TP1", dollars(target),
                   stop > fixedStop ? "trailing stop" : "stop", dollars(stop), toText(position.strategy()));
}

QString list(const QStringList& entries, qsizetype room, const QString& separator)
{
    QStringList shown;
    // The closing line's room is set aside from the start, since it is not yet known whether
    // entries will be left over. With a room of 100, a separator of 1 and entries of 40
    // characters, the first brings the count to 65 and the second to 106, so one is shown and the
    // rest are counted.
    qsizetype used = roomForRest;
    for (const QString& entry : entries) {
        used += entry.size() + separator.size();
        if (used > room) {
            shown.append(qformat("…and {} more", entries.size() - shown.size()));
            break;
        }
        shown.append(entry);
    }
    return shown.join(separator);
}

} // namespace corvantine::ReportText
