/*
 * Stands in for a command-line tool that writes up an options trade. install() writes a shell
 * script that finds the ticker in its input, asks this server for the report over loopback and
 * prints it line by line. handle() answers that request through answerAbout(), which picks a
 * vertical spread from the market source and works out its figures. deskAnswer() is a fixed report
 * in the same layout and needs no market. The script holds the port as it was when install() ran,
 * so it serves only as long as the server keeps that port.
 */
#include "standins/StandInLlm.h"

#include "core/Dates.h"
#include "core/PrivateFiles.h"
#include "core/Text.h"

#include <QFile>

namespace corvantine {
namespace {

// Used both by handle() and in the script that install() writes, so that the two agree.
const QString answerPath = u"/desk"_s;
/// The legs expire no sooner, so that the answer is worth a swing of a few days.
constexpr int fewestDays = 3;
/// The short leg is so many listed strikes away from the long one.
constexpr qsizetype strikesApart = 2;

QString money(double value)
{
    return qformat("{:.2f}", value);
}

// Drops trailing zeros, so 550.0 reads 550 and 552.5 stays 552.5. It keeps six significant digits.
QString strikeText(double strike)
{
    return qformat("{:g}", strike);
}

// Gives the form that deskAnswer() uses, as in "SPY 2025-11-21 545 C @ $3.60". A leg without a mid
// would read $0.00, but answerAbout() turns such legs away before it gets here.
QString legText(const QString& ticker, const OptionContract& leg)
{
    return qformat("{} {} {} {} @ ${}", ticker, leg.expiration, strikeText(leg.strike),
                   leg.optionType == SignalDirection::call ? 'C' : 'P', money(leg.mid.value_or(0)));
}

// The position gains the bought leg's greek and gives up the sold one's: 0.55 against 0.33 nets
// 0.22. A greek that is not known counts as 0, so the result may then be one leg's value alone.
double netGreek(std::optional<double> bought, std::optional<double> sold)
{
    return bought.value_or(0) - sold.value_or(0);
}

} // namespace

StandInLlm::StandInLlm(Clock& clock, const MarketSource& market)
    : StandInServer(clock)
    , m_market(market)
{}

// The figures hang together, so a change to one means changing the others. The legs at 3.60 and
// 1.75 give the debit of 1.85, the strikes 5 apart give a profit of (5 - 1.85) x 100 = 315, and
// the breakeven is 545 + 1.85 = 546.85.
QString StandInLlm::deskAnswer()
{
    return uR"(═══════════════════════════════════════
CORVANTINE · OPTIONS
═══════════════════════════════════════
TICKER: SPY
UNDERLYING: 545.20
AS OF: 2025-11-17 10:00 ET
ACTION: OPEN
STRATEGY: BULL_CALL_SPREAD
BIAS: BULLISH
CONFIDENCE: MEDIUM
HORIZON: SWING-2-5D

▸ CONTRACT
  Description:   SPY 21 Nov 2025 545C / 550C bull-call spread (a made-up answer)
  Long Leg:      SPY 2025-11-21 545 C @ $3.60
  Short Leg:     SPY 2025-11-21 550 C @ $1.75
  Net Debit:     $1.85
  Net Credit:    —
  Max Profit:    $315.00
  Max Loss:      $185.00
  Breakeven:     546.85
  Contracts:     1
  Total Risk:    $185.00

▸ GREEKS
  Delta:   0.22
  Gamma:   0.01
  Theta:   -0.04
  Vega:    0.03
  IV Rank: 24

▸ EXECUTION PLAN
  Entry Trigger: A 15-minute close above 545.50
  Limit Price:   $1.85
  Stop:          50% of the debit, or a close below 541
  Target 1:      Spread at $2.80, sell half
  Target 2:      Spread at $4.00
  Time Stop:     DTE < 2

▸ AGENT · MARKET ANALYST
  Price holds above a rising 20-day EMA and above VWAP.
  RSI at 61 leaves room, and call volume runs ahead of puts.
  Verdict: BULLISH

▸ AGENT · MACRO RESEARCHER
  No earnings and no major print fall inside the window. VIX is down a point on the week.
  Verdict: NEUTRAL

▸ AGENT · OPTIONS STRATEGIST
  Volatility is cheap and the bias is up, which favors a debit. The short leg pays for most of the decay.
  Verdict: PASS

▸ AGENT · RISK MANAGER
  Budget Check:    PASS — 1 contract uses $185 of $200
  Liquidity Check: PASS — both legs are a cent wide
  Event Check:     PASS — no earnings in the window
  Greeks Check:    PASS — theta is 0.04% of the account a day
  Verdict: APPROVED

▸ AGENT · HEAD TRADER
  Two of three agents lean bullish and the risk is defined. Take one spread on the trigger.
  Verdict: EXECUTE

▸ SCORECARD
  Trend & Momentum: PASS — higher highs above both averages
  IV / Vol Regime:  PASS — IV rank 24 favors buying premium
  Liquidity:        PASS — deep open interest at both strikes
  Catalysts:        NEUTRAL — a quiet calendar
  Risk / Reward:    PASS — 1.7 to 1

▸ KEY LEVELS
  Day High:    546.10
  Day Low:     542.75
  Prior Close: 543.05
  Support:     541.00, 538.50
  Resistance:  548.00, 552.25

▸ NEWS IMPACT
  Headline:  Stocks edge higher in quiet trading
  Sentiment: BULLISH
  Earnings:  N/A

▸ EXIT TRIGGERS
  - Take half off at +50% - let the rest run
  - Close at a 50% loss
  - Close on a daily close below 541
  - Close with two days left

▸ SOURCES
  https://example.com/quotes/SPY
  https://example.com/options/SPY
  https://example.com/calendar
═══════════════════════════════════════

RISK DISCLAIMER: Paper trading exercise for education only. Not financial advice.
)"_s;
}

std::optional<QString> StandInLlm::answerAbout(const QString& ticker) const
{
    const auto quote = m_market.quote(ticker);
    const auto chain = m_market.chain(ticker);
    if (!quote || !quote->last || !chain)
        return std::nullopt;
    const double spot = *quote->last;
    // An unchanged price counts as bullish, and so does a missing previous close, since spot is
    // then compared with itself.
    const bool bullish = spot >= quote->prevClose.value_or(spot);
    const SignalDirection side = bullish ? SignalDirection::call : SignalDirection::put;

    // A vertical spread in the direction of the day, bought at the strike nearest the money.
    const auto expiration =
        std::ranges::find_if(chain->expirations, [](const auto& each) { return each.dte >= fewestDays; });
    // At least three strikes are needed. The search has stopped at the first expiration that is
    // far enough off, in the chain's order; if that one has too few strikes, later ones are not
    // tried.
    if (expiration == chain->expirations.end() || expiration->strikes.size() <= strikesApart)
        return std::nullopt;
    const QList<RawChain::Strike>& strikes = expiration->strikes;
    // Gives an index rather than the strike, so that the short leg can be counted from it. On a
    // tie the earlier strike wins: a spot of 547.5 between 545 and 550 picks 545 when strikes are
    // listed lowest first.
    const qsizetype bought =
        std::ranges::min_element(strikes, {}, [spot](const auto& each) { return std::abs(each.strike - spot); })
        - strikes.begin();
    // With strikes listed lowest first, calls are sold above the long leg and puts below it. Near
    // the end of the list the spread narrows: of ten strikes, a bullish buy at index 8 sells index
    // 9 instead of 10. A buy at index 9 would sell itself, which the check below refuses.
    const qsizetype sold =
        std::clamp(bought + (bullish ? strikesApart : -strikesApart), qsizetype(0), strikes.size() - 1);
    const auto longLeg = m_market.option(strikes[bought].symbolFor(side).value_or(QString()));
    const auto shortLeg = m_market.option(strikes[sold].symbolFor(side).value_or(QString()));
    // Both mids must be there because the debit is their difference. Everything below reads the
    // legs and their mids without asking again.
    if (sold == bought || !longLeg || !shortLeg || !longLeg->mid || !shortLeg->mid)
        return std::nullopt;

    // Rounded to whole cents, so that the limit price, loss and breakeven all start from the same
    // figure. Mids of 1.20 and 1.25 would give -0.05; the floor turns that into 0.01, and the
    // debit is never zero or negative.
    const double debit = std::max(0.01, std::round((*longLeg->mid - *shortLeg->mid) * 100) / 100);
    // The short strike of a put spread is the lower one, hence the absolute value.
    const double width = std::abs(shortLeg->strike - longLeg->strike);
    // A call spread bought at 545 for 1.85 breaks even at 546.85, and a put spread at 543.15.
    const double breakeven = bullish ? longLeg->strike + debit : longLeg->strike - debit;
    const double dayHigh = quote->dayHigh.value_or(spot);
    const double dayLow = quote->dayLow.value_or(spot);
    // The end of the day's range that lies against the trade. It is the price in both the stop and
    // the exit trigger.
    const double invalidation = bullish ? dayLow : dayHigh;
    const auto metrics = m_market.metrics(ticker);
    // The rank is a fraction here and is multiplied by 100 when written, so 0.24 reads 24. Without
    // metrics it reads 0.
    const double rank = metrics ? metrics->impliedVolatilityRank.value_or(0) : 0;
    // The report labels this time ET, so it has to be taken in New York's zone.
    const QString now = Dates::format(clock().now(), Dates::newYork(), u"yyyy-MM-dd HH:mm");
    const QString day = Dates::format(Dates::parseDay(longLeg->expiration).value_or(QDate()), u"d MMM yyyy");
    const char letter = bullish ? 'C' : 'P';
    const QString trend = bullish ? u"BULLISH"_s : u"BEARISH"_s;
    const QString above = bullish ? u"above"_s : u"below"_s;

    // Prices are per share and a contract covers 100 shares, so a debit of 1.85 is written as a
    // loss of $185.00. The profit stops at 0 should the debit exceed the width. The second target
    // is twice the debit but no more than the width, which is the most a vertical spread can be
    // worth: a debit of 3 on a width of 5 gives 5, not 6. Headings and labels match those of
    // deskAnswer(), so a change of layout belongs in both.
    const QStringList lines{
        u"═══════════════════════════════════════"_s,
        u"CORVANTINE · OPTIONS"_s,
        u"═══════════════════════════════════════"_s,
        u"TICKER: "_s + ticker,
        u"UNDERLYING: "_s + money(spot),
        qformat("AS OF: {} ET", now),
        u"ACTION: OPEN"_s,
        bullish ? u"STRATEGY: BULL_CALL_SPREAD"_s : u"STRATEGY: BEAR_PUT_SPREAD"_s,
        u"BIAS: "_s + trend,
        u"CONFIDENCE: MEDIUM"_s,
        u"HORIZON: SWING-2-5D"_s,
        QString(),
        u"▸ CONTRACT"_s,
        qformat("  Description:   {} {} {}{} / {}{} {} spread (a made-up answer)", ticker, day,
                strikeText(longLeg->strike), letter, strikeText(shortLeg->strike), letter,
                bullish ? "bull-call" : "bear-put"),
        u"  Long Leg:      "_s + legText(ticker, *longLeg),
        u"  Short Leg:     "_s + legText(ticker, *shortLeg),
        u"  Net Debit:     $"_s + money(debit),
        u"  Net Credit:    —"_s,
        u"  Max Profit:    $"_s + money(std::max(0.0, width - debit) * 100),
        u"  Max Loss:      $"_s + money(debit * 100),
        u"  Breakeven:     "_s + money(breakeven),
        u"  Contracts:     1"_s,
        u"  Total Risk:    $"_s + money(debit * 100),
        QString(),
        u"▸ GREEKS"_s,
        u"  Delta:   "_s + money(netGreek(longLeg->delta, shortLeg->delta)),
        u"  Gamma:   "_s + money(netGreek(longLeg->gamma, shortLeg->gamma)),
        u"  Theta:   "_s + money(netGreek(longLeg->theta, shortLeg->theta)),
        u"  Vega:    "_s + money(netGreek(longLeg->vega, shortLeg->vega)),
        qformat("  IV Rank: {:.0f}", rank * 100),
        QString(),
        u"▸ EXECUTION PLAN"_s,
        qformat("  Entry Trigger: A 15-minute close {} {}", above, money(spot)),
        u"  Limit Price:   $"_s + money(debit),
        qformat("  Stop:          50% of the debit, or a close {} {}", bullish ? "below" : "above",
                money(invalidation)),
        qformat("  Target 1:      Spread at ${}, sell half", money(debit * 1.5)),
        qformat("  Target 2:      Spread at ${}", money(std::min(width, debit * 2))),
        u"  Time Stop:     DTE < 2"_s,
        QString(),
        u"▸ AGENT · MARKET ANALYST"_s,
        qformat("  The price stands {} the previous close of {}, with the day's range from {} to {}.",
                bullish ? "at or above" : "below", money(quote->prevClose.value_or(spot)), money(dayLow),
                money(dayHigh)),
        u"  Verdict: "_s + trend,
        QString(),
        u"▸ AGENT · MACRO RESEARCHER"_s,
        u"  The market is a simulated one, so there is no news to weigh."_s,
        u"  Verdict: NEUTRAL"_s,
        QString(),
        u"▸ AGENT · OPTIONS STRATEGIST"_s,
        u"  A debit spread in the direction of the day keeps the risk defined."_s,
        u"  Verdict: PASS"_s,
        QString(),
        u"▸ AGENT · RISK MANAGER"_s,
        qformat("  Budget Check:    PASS — 1 contract risks ${}", money(debit * 100)),
        u"  Liquidity Check: PASS — both legs are quoted"_s,
        u"  Event Check:     PASS — nothing on the calendar"_s,
        u"  Greeks Check:    PASS — theta is small"_s,
        u"  Verdict: APPROVED"_s,
        QString(),
        u"▸ AGENT · HEAD TRADER"_s,
        u"  Take one spread on the trigger."_s,
        u"  Verdict: EXECUTE"_s,
        QString(),
        u"▸ SCORECARD"_s,
        qformat("  Trend & Momentum: PASS — the day leans {}", bullish ? "up" : "down"),
        qformat("  IV / Vol Regime:  NEUTRAL — IV rank {:.0f}", rank * 100),
        u"  Liquidity:        PASS — both legs are quoted"_s,
        u"  Catalysts:        NEUTRAL — a quiet calendar"_s,
        u"  Risk / Reward:    PASS — defined risk"_s,
        QString(),
        u"▸ KEY LEVELS"_s,
        u"  Day High:    "_s + money(dayHigh),
        u"  Day Low:     "_s + money(dayLow),
        u"  Prior Close: "_s + money(quote->prevClose.value_or(spot)),
        qformat("  Support:     {}, {}", money(dayLow), money(dayLow * 0.99)),
        qformat("  Resistance:  {}, {}", money(dayHigh), money(dayHigh * 1.01)),
        QString(),
        u"▸ NEWS IMPACT"_s,
        u"  Headline:  No news in a simulated market"_s,
        u"  Sentiment: NEUTRAL"_s,
        u"  Earnings:  "_s + (metrics ? metrics->nextEarningsDate.value_or(u"N/A"_s) : u"N/A"_s),
        QString(),
        u"▸ EXIT TRIGGERS"_s,
        u"  - Take half off at +50% - let the rest run"_s,
        u"  - Close at a 50% loss"_s,
        qformat("  - Close on a daily close {} {}", bullish ? "below" : "above", money(invalidation)),
        u"  - Close with two days left"_s,
        QString(),
        u"▸ SOURCES"_s,
        u"  https://example.com/quotes/"_s + ticker,
        u"  https://example.com/options/"_s + ticker,
        u"  https://example.com/calendar"_s,
        u"═══════════════════════════════════════"_s,
        QString(),
        u"RISK DISCLAIMER: Paper trading exercise for education only. Not financial advice."_s,
    };
    // The closing newline matters: the script's read loop would drop a last line that lacks one.
    return lines.join(u'\n') + u'\n';
}

// The script takes the first line of its input that starts with two spaces and "Ticker:". With no
// ticker it prints an empty JSON object and succeeds. Otherwise it opens the connection through
// bash's own /dev/tcp, reads the status and the headers up to the blank line, and then takes just
// as many bytes as the content length says, so it need not wait for the server to hang up. Any
// status but 200 sends the body to stderr and exits with 1. Doubled braces in the template come
// out single.
Outcome StandInLlm::install(const QString& folder, Duration pause) const
{
    // Runs after each printed line, so that the answer trickles out; 250ms becomes "sleep 0.25".
    // With no pause the shell's empty command ":" fills the place, as it needs some command there.
    const QString sleep = pause > 0ms ? qformat("sleep {}", std::chrono::duration<double>(pause).count()) : u":"_s;
    // The prompt's ticker is upper case; nothing else may reach the request line.
    const QString script = qformat(R"(#!/bin/bash
ticker=$(sed -n 's/^  Ticker: *//p' | head -n 1 | tr -cd 'A-Z0-9./')
[ -n "$ticker" ] || {{ echo '{{}}'; exit; }}
exec 3<>/dev/tcp/127.0.0.1/{} || exit 1
printf 'GET {}?ticker=%s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' "$ticker" >&3
IFS=' ' read -r _ status _ <&3
length=0
while IFS= read -r line <&3; do
    line=${{line%$'\r'}}
    [ -n "$line" ] || break
    case $line in [Cc]ontent-[Ll]ength:*) length=$(printf '%s' "${{line#*:}}" | tr -cd '0-9') ;; esac
done
if [ "$status" != 200 ]; then
    head -c "$length" <&3 >&2
    exit 1
fi
head -c "$length" <&3 | while IFS= read -r line; do printf '%s\n' "$line"; {}; done
)",
                                   url().port(), answerPath, sleep);

    const QString path = folder + u"/claude"_s;
    Outcome written = PrivateFiles::write(path, script.toUtf8());
    // Reached only after a good write; a failed one is returned with its own error. Without the
    // execute bit the script could not be started by its name.
    if (written && !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return Outcome::failure(u"Could not make the stand-in tool executable."_s);
    return written;
}

StandInServer::Reply StandInLlm::handle(const Request& request)
{
    if (request.path() != answerPath)
        return {.status = 404};
    const auto answer = answerAbout(request.query(u"ticker"_s).value_or(QString()));
    // The script copies this text to its stderr and fails, so whoever runs it sees the reason.
    if (!answer)
        return {.status = 404, .body = "The simulated market lists no options on that ticker.\n"};
    return {.body = answer->toUtf8()};
}

} // namespace corvantine
