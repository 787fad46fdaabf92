#include "standins/StandInLlm.h"

#include "core/PrivateFiles.h"
#include "core/Text.h"

#include <QFile>

namespace corvantine::StandInLlm {

QString deskAnswer()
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

Outcome install(const QString& folder, Duration pause)
{
    const QString sleep = pause > 0ms ? qformat("sleep {}", std::chrono::duration<double>(pause).count()) : u":"_s;
    const QString script = qformat(R"(#!/bin/sh
ticker=$(sed -n 's/^  Ticker: *//p' | head -n 1 | tr -cd 'A-Z0-9.')
[ -n "$ticker" ] || {{ echo '{{}}'; exit; }}
sed "s/SPY/$ticker/g" <<'ANSWER' | while IFS= read -r line; do printf '%s\n' "$line"; {}; done
{}ANSWER
)",
                                   sleep, deskAnswer());

    const QString path = folder + u"/claude"_s;
    Outcome written = PrivateFiles::write(path, script.toUtf8());
    if (written && !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return Outcome::failure(u"Could not make the stand-in tool executable."_s);
    return written;
}

} // namespace corvantine::StandInLlm
