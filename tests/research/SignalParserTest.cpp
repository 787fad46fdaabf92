/*
 * Checks how the free text of an answer becomes a ParsedSignal. One test reads a complete answer
 * and compares fields from its sections. The others feed short fragments that pin single rules:
 * which lines count, which word decides a verdict, how numbers are read and what makes a risk
 * check. A fragment needs its section heading where the field belongs to a section, while the
 * ACTION line is read without one.
 */
#include "research/SignalParser.h"

#include "standins/StandInLlm.h"
#include "support/Rig.h"

namespace corvantine {
namespace {

using SignalParser::parse;

TEST(SignalParser, ReadsEverySectionOfAnAnswerWhateverItsLineEnds)
{
    // The answer is given Windows line ends, so a carriage return left on a value would break the
    // exact comparisons below.
    const ParsedSignal signal = parse(StandInLlm::deskAnswer().replace(u'\n', u"\r\n"_s));
    EXPECT_EQ(signal.ticker, u"SPY"_s);
    EXPECT_EQ(signal.underlying, 545.20);
    EXPECT_EQ(signal.action, SignalAction::open);
    EXPECT_EQ(humanLabel(signal.strategy), u"Bull Call Spread"_s);
    EXPECT_EQ(signal.contract.netDebit, 1.85);
    // A debit spread has no credit, and the field must stay empty instead of becoming 0.
    EXPECT_FALSE(signal.contract.netCredit);
    EXPECT_EQ(signal.contract.contracts, 1);
    EXPECT_EQ(signal.greeks, (GreeksSnapshot{0.22, 0.01, -0.04, 0.03, 24}));
    EXPECT_EQ(signal.plan.timeStop, u"DTE < 2"_s);
    EXPECT_THAT(signal.analyst.body, HasText("above VWAP. RSI at 61"));
    EXPECT_EQ(signal.researcher.verdict, Verdict::neutral);
    EXPECT_EQ(signal.trader.verdict, Verdict::execute);
    EXPECT_EQ(signal.risk.checks.size(), 4);
    EXPECT_EQ(signal.rrScore, (ScoreLine{Verdict::pass, u"1.7 to 1"_s}));
    EXPECT_EQ(signal.levels, (KeyLevels{546.10, 542.75, 543.05, {541, 538.5}, {548, 552.25}}));
    EXPECT_EQ(signal.news.earnings, u"N/A"_s);
    // The dash inside a trigger is part of its text and does not split it.
    EXPECT_EQ(signal.exitTriggers.first(), u"Take half off at +50% - let the rest run"_s);
    EXPECT_EQ(signal.sources.size(), 3);
}

TEST(SignalParser, JunkAndWhatFollowsTheDisclaimerChangeNothing)
{
    // The first Delta stands before any section, the second after the disclaimer, and so does the
    // source. None of them may be read, so the result differs from an empty signal just in its raw
    // text.
    const QString junk = u"Delta: 5\n▸ GREEKS\nRISK DISCLAIMER\nDelta: 1\n▸ SOURCES\nfile:///etc/passwd"_s;
    EXPECT_EQ(parse(junk), ParsedSignal{.raw = junk});
}

TEST(SignalParser, TheLeadingWordDecides)
{
    EXPECT_EQ(parse(u"ACTION: WAIT - no OPEN setup"_s).action, SignalAction::wait);
    // The first choice named wins, and a later line without a known word does not overwrite it.
    EXPECT_EQ(parse(u"ACTION: [OPEN / WAIT]\nACTION: maybe"_s).action, SignalAction::open);
    // The first known word decides, not the first word as such: "mildly" and the asterisks are
    // skipped, and a later "approved" has no say.
    for (const auto& [words, verdict] : {std::pair{u"VETOED, not APPROVED"_s, Verdict::vetoed},
                                         {u"**Veto** - not approved"_s, Verdict::vetoed},
                                         {u"Stand down"_s, Verdict::standDown},
                                         {u"mildly bearish"_s, Verdict::bearish}})
        EXPECT_EQ(parse(u"▸ AGENT · RISK MANAGER\nVerdict: "_s + words).risk.verdict, verdict) << words;
}

TEST(SignalParser, NumbersAreReadAsPeopleWriteThem)
{
    // An amount after a dollar sign wins over an earlier plain number, so "2 lots" is ignored. A
    // typographic minus counts as a sign, as does one after the dollar sign, but one before it
    // does not.
    for (const auto& [text, value] : {std::pair{u"2 lots, $1,250.00"_s, 1250.0},
                                      {u".45"_s, 0.45},
                                      {u"−0.12"_s, -0.12},
                                      {u"-$185"_s, 185},
                                      {u"$ -185"_s, -185}})
        EXPECT_EQ(parse(u"▸ CONTRACT\nMax Loss: "_s + text).contract.maxLoss, value) << text;
    // A hyphen between two numbers marks a range, not a negative value. The comma in 5,450 groups
    // digits, while the one in 530,528 separates two levels.
    EXPECT_EQ(parse(u"▸ KEY LEVELS\nSupport: 540-542, 5,450, 530,528"_s).levels.supports,
              (QList<double>{540, 542, 5450, 530, 528}));
}

TEST(SignalParser, ARiskCheckNeedsAVerdictWordFirst)
{
    // "OK" is no verdict word, so that line is dropped instead of being stored with a guess. The
    // dash after the verdict is optional and is not kept in the note.
    const auto checks =
        parse(u"▸ AGENT · RISK MANAGER\nLiquidity Check: FAIL - spread 14%\nGreeks Check: OK\nEvent: PASS none"_s)
            .risk.checks;
    EXPECT_EQ(checks, (QList<ScoreLine>{{Verdict::fail, u"spread 14%"_s}, {Verdict::pass, u"none"_s}}));
}

} // namespace
} // namespace corvantine
