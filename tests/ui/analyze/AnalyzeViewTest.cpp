#include "ui/analyze/AnalyzeView.h"

#include "rig/DeskRig.h"
#include "widgets/Driver.h"

#include <QScrollBar>

namespace corvantine {
namespace {

struct AnalyzeViewTest : testing::Test, DeskRig {
    static inline const QString call = u"TSLA  251121C00250000"_s;

    // Held by pointer so that a test can destroy the page in the middle of a call. The driver
    // below works on it and must be declared after it.
    std::unique_ptr<AnalyzeView> page = std::make_unique<AnalyzeView>(stores());
    Driver ui{*page, {1103, 740}};

    AnalyzeViewTest()
    {
        signIn();
        world.broker.setQuote(u"TSLA"_s, 251, 245);
        world.broker.setChain({u"TSLA"_s, {{u"2025-11-21"_s, 4, {{.strike = 250, .callSymbol = call}}}}});
        world.broker.setOption(call, 0.38, 0.42);
    }

    void analyze(const char* ticker, const char* contract)
    {
        ui.type("Ticker", ticker);
        ui.type("Contract", contract);
        ui.click("Analyze");
        clock.settle();
    }

    bool isEnabled(const char* button) const { return ui.find<Button>(button).isEnabled(); }
    const QList<PaperPosition>& book() const { return stores().positions.positions(); }
};

TEST_F(AnalyzeViewTest, ATypedContractIsAnalyzedSavedAndBought)
{
    analyze(" tsla ", "11/21 250C");
    // The ticker is trimmed and raised to capitals. The page counts 3 days to expiration by
    // itself, although the chain said 4.
    for (const char* text : {"▸ REQUESTED CONTRACT", "2025-11-21 (3 DTE)", "0.38 × 0.42", "Done · 10:00:00 AM ET"})
        EXPECT_TRUE(ui.shows(text)) << text;

    ui.click("Save to Journal");
    // The button reads Saved for a moment but still works, so a second press adds a second entry.
    ui.click("Saved");
    ASSERT_EQ(stores().journal.entries().size(), 2);
    EXPECT_EQ(stores().journal.entries().first().contract, call);

    ui.click("Paper Buy");
    ASSERT_EQ(book().size(), 1);
    EXPECT_EQ(book().first().contractSymbol, call);
    EXPECT_DOUBLE_EQ(book().first().entryPrice, 0.40);
    EXPECT_TRUE(book().first().autoManageEnabled);
    EXPECT_TRUE(ui.shows("Bought"));
    ui.screenshot("analyze-bought");
    clock.advance(2s);
    EXPECT_TRUE(isEnabled("Paper Buy") && isEnabled("Save to Journal") && ui.shows("from recommended contract"));
    // The labels are back after two seconds, while the message about the buy is gone after five.
    clock.advance(3s);
    EXPECT_FALSE(ui.shows("Paper bought"));
}

TEST_F(AnalyzeViewTest, RefusalsSayWhyAndNeverLookLikeSuccess)
{
    analyze("TSLA", "250C");
    blockWrites(PaperJournal::fileName);
    ui.click("Save to Journal");
    EXPECT_FALSE(ui.shows("Saved"));
    EXPECT_TRUE(ui.shows(PaperJournal::fileName));

    setViewOnly(true);
    ui.click("Paper Buy");
    EXPECT_TRUE(ui.shows(TradingGate::viewOnlyText));
    EXPECT_FALSE(ui.shows("Bought"));
    EXPECT_TRUE(book().isEmpty());

    stores().tasty.signOut();
    EXPECT_FALSE(isEnabled("Analyze") || isEnabled("Paper Buy"));
    EXPECT_TRUE(ui.shows("Connect Tastytrade first."));
    // A blank ticker is refused with a message, and the earlier analysis stays on screen.
    ui.type("Ticker", " ");
    ui.press(Qt::Key_Return);
    EXPECT_TRUE(ui.shows("Enter a ticker symbol.") && ui.shows("REQUESTED CONTRACT"));
    ui.screenshot("analyze-refused");
}

TEST_F(AnalyzeViewTest, AFallbackBuyIsRecordedAfterThePageHasGone)
{
    analyze("TSLA", "12/19 250P");
    ASSERT_TRUE(ui.shows("Could not locate the requested contract"));
    EXPECT_FALSE(ui.shows("Save to Journal") || ui.shows("Live price"));
    // The chain has no put yet, so the first try fails and books nothing. The next chain lists one
    // for 11/21, and the fallback takes it in place of the 12/19 asked for.
    ui.click("Paper Buy");
    clock.settle();
    EXPECT_TRUE(ui.shows("Paper Buy fallback failed: No PUT at strike"));

    const QString put = u"TSLA  251121P00250000"_s;
    world.broker.setChain({u"TSLA"_s, {{u"2025-11-21"_s, 4, {{.strike = 250, .putSymbol = put}}}}});
    world.broker.setOption(put, 0.9, 1.1);
    world.broker.script({.target = u"option-chains"_s, .delay = 2s});
    ui.click("Paper Buy");
    EXPECT_FALSE(isEnabled("Buying…") || ui.shows("fallback failed"));
    // The buy is still waiting for the chain here and has to finish without the page. From now on
    // the test reads just the book, as the driver's page is gone.
    page.reset();
    clock.advance(2s);
    ASSERT_EQ(book().size(), 1);
    EXPECT_EQ(book().first().contractSymbol, put);
}

TEST_F(AnalyzeViewTest, PricesTickInPlaceUntilStoppedAndNeverOutliveTheirTicker)
{
    analyze("TSLA", "250C");
    QScrollBar& bar = *page->findChild<ScrollPane*>()->verticalScrollBar();
    ASSERT_TRUE(ui.shows("LIVE"));
    bar.setValue(60);
    // From 0.40 to a mid of 0.50 is +25.0%, or 10 dollars a contract. The figures must change
    // without moving what the user has scrolled to.
    world.broker.setOption(call, 0.48, 0.52);
    clock.advance(5s);
    EXPECT_TRUE(ui.shows("+25.0%") && ui.shows("+10 $/contract"));
    EXPECT_EQ(bar.value(), 60);

    world.broker.script({.target = u"market-data"_s, .times = 2, .reply = StandInServer::Reply{.status = 500}});
    clock.advance(5s);
    EXPECT_TRUE(ui.shows("POLL ERR") && ui.shows("+25.0%"));
    world.broker.clearScript();
    clock.advance(5s);
    ui.click("Stop Live");
    EXPECT_TRUE(ui.shows("PAUSED") && !ui.shows("Stop Live"));

    // The analysis gets its quotes, and the first poll waits for them.
    world.broker.script({.target = u"equity=NVDA"_s, .skip = 1, .delay = 3s});
    analyze("NVDA", "180C");
    EXPECT_TRUE(ui.shows("vs entry mid"));
    // Both texts belong to TSLA and would show here if its prices were kept for the new ticker.
    EXPECT_FALSE(ui.shows("251.00") || ui.shows("+25.0%"));
}

TEST_F(AnalyzeViewTest, OneRunAtATimeAndEveryStateFitsBothWindowSizes)
{
    EXPECT_FALSE(isEnabled("Analyze"));
    ui.screenshot("analyze-empty");
    world.broker.script({.target = u"option-chains"_s, .delay = 1s});
    ui.type("Contract", "  ");
    ui.type("Ticker", "NVDA");
    // Both shortcuts start a run, but the second comes while the first is waiting and must not ask
    // for another chain. A contract of blanks counts as none, so the page recommends one.
    ui.press(Qt::Key_Return, Qt::ControlModifier);
    ui.press(Qt::Key_Return);
    EXPECT_TRUE(ui.shows("Analyzing NVDA…") && !isEnabled("Analyzing…"));
    ui.screenshot("analyze-running");
    clock.advance(1s);
    EXPECT_EQ(world.broker.requests("GET", u"option-chains"_s).size(), 1);
    EXPECT_TRUE(ui.shows("RECOMMENDED CONTRACT"));
    EXPECT_THAT(ui.layoutFaults(), testing::IsEmpty());
    ui.screenshot("analyze-recommended");

    analyze("NVDA", "180C");
    page->resize(1503, 990);
    EXPECT_THAT(ui.layoutFaults(), testing::IsEmpty());
    ui.screenshot("analyze-large");
    page->findChild<ScrollPane*>()->verticalScrollBar()->triggerAction(QScrollBar::SliderToMaximum);
    ui.screenshot("analyze-large-end");
}

} // namespace
} // namespace corvantine
