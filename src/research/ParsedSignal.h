/*
 * Holds the options desk's answer as plain values, with the enums and texts needed to read and
 * show it. SignalParser fills one ParsedSignal line by line, starting from an object whose fields
 * are empty or unknown, and SignalEngine hands it out. An empty optional therefore means that
 * nothing usable was read, which is not the same as zero.
 */
#pragma once

#include "core/EnumText.h"

#include <QList>
#include <QStringList>

namespace corvantine {

enum class SignalAction { open, wait, unknown };
// The texts stand in the order of the enumerators, so a new action needs the same place in both
// lists.
constexpr auto enumTexts(SignalAction)
{
    return std::array{u"OPEN", u"WAIT", u"unknown"};
}

// One vocabulary serves the agents' verdicts and the score lines, though a score line led by
// "EXECUTE" is refused by the parser.
enum class Verdict { pass, fail, neutral, bullish, bearish, approved, vetoed, execute, standDown };
constexpr auto enumTexts(Verdict)
{
    return std::array{u"PASS",     u"FAIL",   u"NEUTRAL", u"BULLISH",   u"BEARISH",
                      u"APPROVED", u"VETOED", u"EXECUTE", u"STAND-DOWN"};
}

enum class OptionsStrategy {
    longCall,
    longPut,
    bullCallSpread,
    bearPutSpread,
    bullPutSpread,
    bearCallSpread,
    ironCondor,
    ironButterfly,
    calendarCall,
    calendarPut,
    diagonal,
    cashSecuredPut,
    coveredCall,
    wait,
    unknown
};
// These are the spellings that the parser looks up after STRATEGY:, in the order of the
// enumerators.
constexpr auto enumTexts(OptionsStrategy)
{
    return std::array{u"LONG_CALL",        u"LONG_PUT",
                      u"BULL_CALL_SPREAD", u"BEAR_PUT_SPREAD",
                      u"BULL_PUT_SPREAD",  u"BEAR_CALL_SPREAD",
                      u"IRON_CONDOR",      u"IRON_BUTTERFLY",
                      u"CALENDAR_CALL",    u"CALENDAR_PUT",
                      u"DIAGONAL",         u"CASH_SECURED_PUT",
                      u"COVERED_CALL",     u"WAIT",
                      u"unknown"};
}

// Takes the label by the enumerator's position, so the labels must keep the enum's order:
// calendarPut is number 9 and gives "Calendar (Put)".
inline QString humanLabel(OptionsStrategy strategy)
{
    constexpr std::array labels{u"Long Call",
                                u"Long Put",
                                u"Bull Call Spread",
                                u"Bear Put Spread",
                                u"Bull Put Spread",
                                u"Bear Call Spread",
                                u"Iron Condor",
                                u"Iron Butterfly",
                                u"Calendar (Call)",
                                u"Calendar (Put)",
                                u"Diagonal",
                                u"Cash-Secured Put",
                                u"Covered Call",
                                u"Wait",
                                u"—"};
    // Catches a strategy added without a label, but not two labels that changed places.
    static_assert(labels.size() == allCases<OptionsStrategy>().size());
    return QString::fromUtf16(labels.at(static_cast<size_t>(strategy)));
}

/// The structure that the desk proposes. Money is in dollars.
struct OptionsContract {
    std::optional<QString> description;
    // The legs stay as text, since nothing here takes strike or expiry out of them.
    std::optional<QString> longLeg;
    std::optional<QString> shortLeg;
    // Debit and credit are separate fields, each filled from its own line, so neither needs a sign
    // to tell them apart.
    std::optional<double> netDebit;
    std::optional<double> netCredit;
    std::optional<double> maxProfit;
    std::optional<double> maxLoss;
    /// The first one, where there are two.
    std::optional<double> breakeven;
    std::optional<qint64> contracts;
    std::optional<double> totalRisk;

    // Compares every field, numbers exactly; an empty field differs from one that holds zero.
    bool operator==(const OptionsContract&) const = default;
};

struct GreeksSnapshot {
    std::optional<double> delta;
    std::optional<double> gamma;
    std::optional<double> theta;
    std::optional<double> vega;
    /// 0 to 100.
    std::optional<double> ivRank;

    bool operator==(const GreeksSnapshot&) const = default;
};

struct ExecutionPlan {
    std::optional<QString> entryTrigger;
    std::optional<double> limitPrice;
    // Stops and targets may be conditions rather than prices, so they are kept in words; the limit
    // price is read as a number.
    std::optional<QString> stop;
    std::optional<QString> target1;
    std::optional<QString> target2;
    std::optional<QString> timeStop;

    bool operator==(const ExecutionPlan&) const = default;
};

struct ScoreLine {
    // Applies only to a line built without a verdict; the parser makes none unless it has
    // recognised one.
    Verdict verdict = Verdict::neutral;
    QString reason;

    bool operator==(const ScoreLine&) const = default;
};

/// One role's section. The risk manager has checks and no body; the others a body and no checks.
struct AgentPanel {
    std::optional<Verdict> verdict;
    // The section's lines joined by single blanks, without the line that carries the verdict.
    QString body;
    // In the order of the answer. The labels before the colons are not kept, only verdict and
    // reason.
    QList<ScoreLine> checks;

    bool operator==(const AgentPanel&) const = default;
};

struct KeyLevels {
    std::optional<double> dayHigh;
    std::optional<double> dayLow;
    std::optional<double> priorClose;
    // Empty when the line is missing or holds no number; the order is that of the text, not of
    // price.
    QList<double> supports;
    QList<double> resistances;

    bool operator==(const KeyLevels&) const = default;
};

struct NewsImpact {
    std::optional<QString> headline;
    std::optional<QString> sentiment;
    std::optional<QString> earnings;

    bool operator==(const NewsImpact&) const = default;
};

/// The options desk's answer, as far as it could be read. Texts are as the LLM wrote them.
struct ParsedSignal {
    std::optional<QString> ticker;
    std::optional<double> underlying;
    std::optional<QString> asOf;
    // Stays unknown until an ACTION line names one of the two words, so a reader can tell a
    // missing decision from WAIT.
    SignalAction action = SignalAction::unknown;
    OptionsStrategy strategy = OptionsStrategy::unknown;
    std::optional<QString> bias;
    std::optional<QString> confidence;
    std::optional<QString> horizon;
    OptionsContract contract;
    GreeksSnapshot greeks;
    ExecutionPlan plan;
    AgentPanel analyst;
    AgentPanel researcher;
    AgentPanel strategist;
    AgentPanel risk;
    AgentPanel trader;
    // Each score is empty when its line is absent or does not begin with an accepted verdict.
    std::optional<ScoreLine> trendScore;
    std::optional<ScoreLine> ivScore;
    std::optional<ScoreLine> liquidityScore;
    std::optional<ScoreLine> catalystScore;
    std::optional<ScoreLine> rrScore;
    KeyLevels levels;
    NewsImpact news;
    QStringList exitTriggers;
    /// http and https addresses only.
    QStringList sources;
    // The answer as received, before line breaks are evened out. It takes part in the comparison,
    // so two answers with equal fields but different wording are unequal.
    QString raw;

    bool operator==(const ParsedSignal&) const = default;
};

} // namespace corvantine
