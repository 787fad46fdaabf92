#include "research/SignalEngine.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "standins/SimulatedMarket.h"
#include "standins/StandInLlm.h"
#include "support/Rig.h"
#include "support/Scripts.h"

namespace corvantine {
namespace {

struct SignalEngineTest : testing::Test, Rig {
    QTemporaryDir scratch;
    SignalEngine engine{clock, {.toolFolders = {home.path()}, .temporaryFolder = scratch.path()}};

    void runWith(const QString& script)
    {
        writeScript(home.filePath(u"claude"_s), script.toUtf8());
        run();
    }

    void run()
    {
        // The ticker has spaces and small letters on purpose and must reach the prompt as QQQ. The
        // risk is 25000 × 0.015 = 375.
        engine.run({.ticker = u" qqq "_s, .accountSize = 25'000, .maxRiskPct = 0.015});
        clock.settle();
        EXPECT_FALSE(engine.isRunning());
        EXPECT_TRUE(QDir(scratch.path()).isEmpty());
    }
};

TEST_F(SignalEngineTest, TheToolGetsThePromptOnItsInputAndOnlyTheWebTools)
{
    // The script echoes its arguments on the first line and then its whole input, so one output
    // shows both.
    runWith(u"echo \"$*\"; cat"_s);
    EXPECT_EQ(engine.output().section(u'\n', 0, 0),
              u"-p --tools WebSearch,WebFetch --allowedTools WebSearch,WebFetch --strict-mcp-config"_s);
    EXPECT_THAT(engine.output(), HasText("(US Eastern): Monday, November 17, 2025 at 10:00 AM EST\n"));
    EXPECT_THAT(
        engine.output(),
        HasText("Ticker:           QQQ\n  Account Size:     $25000\n  Max Risk / Trade: $375.00 (1.5% of $25000)"));
    // A « left in the text would be a placeholder that was not filled in. The ending shows that
    // the prompt arrived whole.
    EXPECT_FALSE(engine.output().contains(u'«'));
    EXPECT_TRUE(engine.output().endsWith(u"CORVANTINE block."));
}

TEST_F(SignalEngineTest, AnAnswerInSevenBytePiecesLosesNoCharacter)
{
    const SimulatedMarket market(clock);
    const StandInLlm agent(clock, market);
    ASSERT_TRUE(agent.install(home.filePath(u"real"_s)));
    // dd passes the answer on seven bytes at a time, so characters of several bytes are cut
    // between reads. The real agent sits in a subfolder, as the wrapper itself must be named
    // claude.
    runWith(qformat("'{}/real/claude' | dd bs=7 status=none", home.path()));
    EXPECT_EQ(engine.output(), agent.answerAbout(u"QQQ"_s));
    EXPECT_EQ(engine.parsed().value().ticker, u"QQQ"_s);
    EXPECT_EQ(engine.statusLine(), u"Signal generated at 10:00:00 AM ET"_s);
}

TEST_F(SignalEngineTest, TheStandInAnswersAboutTheTickerAskedForAtTheMarketsPriceAfterToday)
{
    SimulatedMarket market(clock);
    const StandInLlm agent(clock, market);
    ASSERT_TRUE(agent.install(home.path()));
    for (const auto& [ticker, change] : {std::pair{u"NVDA"_s, 0.1}, std::pair{u"XOM"_s, -0.1}}) {
        // A rise has to lead to a bullish spread and a fall to a bearish one, so the answer must
        // depend on the market.
        market.push(ticker, change);
        engine.run({.ticker = ticker.toLower()});
        clock.settle();
        const ParsedSignal answer = engine.parsed().value();
        EXPECT_EQ(answer.ticker, ticker);
        // Half a cent of tolerance allows for a price written with two decimals.
        EXPECT_NEAR(answer.underlying.value(), market.quote(ticker)->last.value(), 0.005);
        EXPECT_EQ(answer.asOf, u"2025-11-17 10:00 ET"_s);
        EXPECT_EQ(answer.strategy, change > 0 ? OptionsStrategy::bullCallSpread : OptionsStrategy::bearPutSpread);
        for (const auto& leg : {answer.contract.longLeg.value(), answer.contract.shortLeg.value()}) {
            EXPECT_TRUE(leg.startsWith(ticker + u' ')) << leg;
            // The second word of a leg is its expiration, which must lie after the clock's day,
            // not the real one.
            EXPECT_GT(Dates::parseDay(leg.section(u' ', 1, 1)), QDate(2025, 11, 17)) << leg;
        }
        EXPECT_GT(answer.contract.netDebit.value(), 0);
    }
}

TEST_F(SignalEngineTest, EachFailureSaysWhatHappened)
{
    engine.run({.ticker = u"  "_s});
    EXPECT_THAT(engine.error().value(), HasText("Enter a ticker symbol first"));
    // A blank ticker is refused before a run begins, so the status does not change.
    EXPECT_EQ(engine.statusLine(), u"Ready."_s);

    // No script has been written yet, so the tool is not found. This step must come before the
    // first runWith, whose script stays in the folder.
    run();
    EXPECT_THAT(engine.error().value(), HasText("Could not find the `claude` CLI. Checked:"));
    EXPECT_EQ(engine.statusLine(), u"Error."_s);

    // With nothing on the error output, the message ends after the status and has no second line.
    runWith(u"exit 1"_s);
    EXPECT_EQ(engine.error(), u"Claude CLI exited with status 1."_s);

    // The tool writes 200,000 characters of errors, and the message quotes 800 of them. What it
    // printed before failing is kept as output but not parsed.
    runWith(u"echo partial; head -c 200000 /dev/zero | tr '\\0' x >&2; exit 2"_s);
    EXPECT_EQ(engine.error(), u"Claude CLI exited with status 2:\n"_s + QString(800, u'x'));
    EXPECT_EQ(engine.output(), u"partial\n"_s);
    EXPECT_EQ(engine.statusLine(), u"Failed."_s);
    EXPECT_FALSE(engine.parsed());
}

} // namespace
} // namespace corvantine
