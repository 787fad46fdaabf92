/*
 * Turns the parts of a trade ticket's answer into tones, short badges and label rows. Enums are
 * mapped case by case, while free text such as bias and confidence goes through one ordered word
 * search. The functions keep no state, so they can be called in any order.
 */
#include "desk/AgentTicketText.h"

#include "core/Text.h"

namespace corvantine::AgentTicketText {
namespace {

// The order of `words` decides, not the order in the text: "Bearish, was bullish" gets the tone of
// BULL, the pair tried first. A word also matches inside a longer one, as MED does in "Medium".
Tone firstWordTone(const QString& text, std::initializer_list<std::pair<QStringView, Tone>> words)
{
    for (const auto& [word, tone] : words) {
        if (text.contains(word, Qt::CaseInsensitive))
            return tone;
    }
    return Tone::muted;
}

} // namespace

Tone headerTint(SignalAction action, OptionsStrategy strategy)
{
    using enum OptionsStrategy;
    constexpr std::array debits{longCall, longPut, bullCallSpread, bearPutSpread, calendarCall, calendarPut, diagonal};
    // Tested before the strategy, so a wait that names a long call is still amber.
    if (action == SignalAction::wait)
        return Tone::warning;
    return std::ranges::count(debits, strategy) > 0 ? Tone::positive : Tone::secondary;
}

Tone biasColor(const QString& text)
{
    return firstWordTone(text, {{u"BULL", Tone::positive}, {u"BEAR", Tone::negative}});
}

Tone confColor(const QString& text)
{
    return firstWordTone(text, {{u"HIGH", Tone::positive}, {u"MED", Tone::warning}, {u"LOW", Tone::negative}});
}

TonedText verdictBadge(Verdict verdict)
{
    switch (verdict) {
    case Verdict::pass: return {u"PASS"_s, Tone::positive};
    case Verdict::fail: return {u"FAIL"_s, Tone::negative};
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case Verdict::neutral: break;
    case Verdict::bullish: return {u"BULL"_s, Tone::positive};
    case Verdict::bearish: return {u"BEAR"_s, Tone::negative};
    case Verdict::approved: return {u"OK"_s, Tone::positive};
    case Verdict::vetoed: return {u"VETO"_s, Tone::negative};
    case Verdict::execute: return {u"EXEC"_s, Tone::positive};
    case Verdict::standDown: return {u"STAND"_s, Tone::warning};
    }
    return {u"NEUT"_s, Tone::muted};
}

QList<std::pair<QString, QString>> levelRows(const KeyLevels& levels)
{
    QList<std::pair<QString, QString>> rows;
    // An empty list adds no row. Prices 410 and 405.5 share one row as "410.00, 405.50".
    const auto addAll = [&rows](const QString& label, const QList<double>& prices) {
        if (!prices.isEmpty())
            rows.emplace_back(label, qformat("{:.2f}", fmt::join(prices, ", ")));
    };
    const auto add = [&addAll](const QString& label, std::optional<double> price) {
        if (price)
            addAll(label, {*price});
    };
    add(u"Day High"_s, levels.dayHigh);
    add(u"Day Low"_s, levels.dayLow);
    add(u"Prior Close"_s, levels.priorClose);
    addAll(u"Support"_s, levels.supports);
    addAll(u"Resistance"_s, levels.resistances);
    return rows;
}

QString earningsChip(const NewsImpact& news)
{
    // A missing date and an empty one are treated alike, and so is "n/a" in either case.
    const QString date = news.earnings.value_or(QString());
    return date.isEmpty() || date.toUpper() == u"N/A" ? QString() : u"Earnings: "_s + date;
}

} // namespace corvantine::AgentTicketText
