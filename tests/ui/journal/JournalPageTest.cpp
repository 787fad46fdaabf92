/*
 * Covers the journal page, with its closed trades, range, search and scanner ideas, and the equity
 * card that also stands on its own. The fixture replaces the book or the ideas the way a sync from
 * another device would, often while the page is open, and tick() sends prices through the store.
 * The tests then check that typing, choices and clicks survive such changes, or are refused where
 * their target has moved or gone.
 */
#include "ui/journal/JournalPage.h"

#include "core/Text.h"
#include "rig/DeskRig.h"
#include "ui/journal/EquityChartView.h"
#include "ui/kit/Kit.h"
#include "widgets/Driver.h"

#include <QScrollBar>

#include <gmock/gmock.h>

namespace corvantine {
namespace {

using testing::IsEmpty;

constexpr QSize smallPage(1103, 740);
constexpr QSize largePage(1503, 990);

struct JournalPageTest : testing::Test, DeskRig {
    /// One contract, bought at 1.00. It made $100 after fees.
    PaperPosition closedAgo(const QString& ticker, qint64 seconds) const
    {
        const QDateTime exit = clock.now().addSecs(-seconds);
        PaperPosition position{.id = QUuid::createUuid(),
                               .createdAt = exit.addSecs(-600),
                               .ticker = ticker,
                               .quantity = 1,
                               .entryPrice = 1,
                               .entryFees = 0.88};
        // (2.01 − 1.00) × 100 = 101, less 0.88 in entry fees and 0.12 for the exit, leaves $100,
        // which is 100% of what the contract cost.
        position.close(2.01, u"TP2"_s, exit);
        return position;
    }

    // Replaces the whole book, so a test that adds a trade must pass the old ones along with it.
    void setBook(const QList<PaperPosition>& book)
    {
        ASSERT_TRUE(stores().positions.applySyncedPositions(Json::encode(book)));
    }

    void setIdeas(const QStringList& tickers)
    {
        QList<PaperJournalEntry> ideas;
        for (const QString& ticker : tickers) {
            // The size is read before the new idea goes in, so it is that idea's index: the second
            // one is a PUT, the others are CALLs. The order given is the order of the rows.
            ideas.append({.id = QUuid::createUuid(),
                          .createdAt = clock.now(),
                          .ticker = ticker,
                          .direction = ideas.size() == 1 ? u"PUT"_s : u"CALL"_s,
                          .contract = ticker.leftJustified(6) + u"250321C00150000"_s,
                          .entryPremium = 2,
                          .score = 80});
        }
        ASSERT_TRUE(stores().journal.applySynced(Json::encode(ideas)));
    }

    // Without a price, this sends the present prices again, which is enough to make the page
    // refresh. With one, it sets the mark under a default key, the one that belongs to a position
    // with no contract symbol.
    void tick(double mid = 0)
    {
        LivePrices prices = stores().positions.livePrices();
        if (mid > 0)
            prices[{}].contractMid = mid;
        stores().positions.applyPrices(prices);
    }

    static constexpr qint64 day = 86400;
};

TEST_F(JournalPageTest, TheRangeChoosesTheTradesAndOutlivesAVisitToTheIdeas)
{
    setBook({closedAgo(u"NVDA"_s, day), closedAgo(u"AAPL"_s, 40 * day)});
    JournalPage page(stores());
    const Driver ui(page, smallPage);
    // The range that the page starts with holds the trade from yesterday but not the one from 40
    // days ago: $100 on a balance of 10000 is +1.0%.
    EXPECT_TRUE(ui.shows("(1 Trades)"));
    EXPECT_TRUE(ui.shows("+1.0%"));
    EXPECT_TRUE(ui.shows("Need at least 5 closed trades."));

    ui.pick("Range", "Last 90 Days");
    EXPECT_EQ(ui.cellText("Closed trades", 1, "Ticker"), u"AAPL"_s);
    EXPECT_TRUE(ui.shows("+2.0%"));
    EXPECT_TRUE(ui.shows("$100 over 1 trades"));

    ui.click("Drawdown");
    // Two gains make no drawdown, so the line is flat at zero; the axis is opened to ±1 because a
    // range without height could not be drawn.
    EXPECT_EQ(ui.find<Chart>("Equity curve chart").plot().y.range, (Plot::Range{-1, 1}));
    ui.type("Search trades", "nvda");
    ui.click("Scanner journal");
    EXPECT_FALSE(ui.shows("Last 90 Days"));
    EXPECT_TRUE(ui.shows("Journal is empty."));
    ui.click("Performance");
    // Two rows mean that the 90 days were kept and the search was dropped.
    EXPECT_EQ(ui.find<TableView>("Closed trades").rowCount(), 2);
    // The chart is back on equity. Its top is the last value, 10200, plus 20, a tenth of the rise
    // of 200.
    EXPECT_NEAR(ui.find<Chart>("Equity curve chart").plot().y.range->to, 10220, 1e-6);
}

TEST_F(JournalPageTest, ATradeLeavesTheRangeAsTimePasses)
{
    // Thirty seconds inside the limit, so the minute that follows puts the trade thirty seconds
    // outside it. Nothing in the book changes, so the page has to follow the clock itself.
    setBook({closedAgo(u"NVDA"_s, 7 * day - 30)});
    JournalPage page(stores());
    const Driver ui(page, smallPage);
    ui.pick("Range", "Last 7 Days");
    EXPECT_TRUE(ui.shows("(1 Trades)"));
    clock.advance(1min);
    EXPECT_TRUE(ui.shows("(0 Trades)"));
}

TEST_F(JournalPageTest, TheSearchOutlivesATickANewTradeAndAResize)
{
    setBook({closedAgo(u"NVDA"_s, day), closedAgo(u"AAPL"_s, 2 * day)});
    JournalPage page(stores());
    const Driver ui(page, smallPage);
    ui.type("Search trades", "a");
    tick();
    // Puts a trade closed a minute ago before the ones already there.
    setBook(QList{closedAgo(u"AMD"_s, 60)} + stores().positions.positions());
    page.resize(largePage);
    // No field is named, so the keys go to whatever has the focus: the search must still have it
    // after the tick, the new trade and the resize.
    ui.type("ap");
    EXPECT_EQ(ui.find<TableView>("Closed trades").rowCount(), 1);
    EXPECT_EQ(ui.cellText("Closed trades", 0, "Outcome"), u"+$100.00 (+100.0%)"_s);
    ui.type("x");
    EXPECT_TRUE(ui.shows("No matches."));
    // The search narrows the table alone; the count in the heading stays with the range.
    EXPECT_TRUE(ui.shows("(3 Trades)"));
}

TEST_F(JournalPageTest, AnIdeaIsEditedKeyByKeyAndDeletedEvenOnAViewOnlyDevice)
{
    setIdeas({u"NVDA"_s, u"AAPL"_s, u"SPY"_s});
    setViewOnly(true);
    // Loads a new journal from storage at each call, so the checks see what was saved after each
    // key.
    const auto saved = [this] { return PaperJournal(stores().storage).entries(); };
    JournalPage page(stores());
    const Driver ui(page, smallPage);
    ui.click("Scanner journal");

    ui.clickCell("Ideas", 1, "Exit premium");
    ui.type("2.");
    // A refresh at this point must not tidy the half-typed 2. into 2, or the next key would make
    // it 25.
    tick();
    ui.type("5");
    EXPECT_EQ(saved().at(1).exitPremium, 2.5);
    // Bought at 2 and sold at 2.50: 0.50 ÷ 2 = 25%.
    EXPECT_EQ(ui.cellText("Ideas", 1, "P/L"), u"+25.0%"_s);
    ui.press(Qt::Key_Return);
    EXPECT_EQ(ui.cellText("Ideas", 1, "Exit"), u"2.50"_s);

    ui.clickCell("Ideas", 1, "Watching");
    ui.pick("Closed");
    EXPECT_EQ(saved().at(1).status, PaperJournalEntry::Status::closed);
    EXPECT_EQ(saved().at(1).exitPremium, 2.5);
    EXPECT_THAT(ui.layoutFaults(), IsEmpty());
    ui.screenshot("journal-ideas");

    ui.clickCell("Ideas", 1, "Exit premium");
    // Replaces the 2.50. It is not a finite number, so the exit premium becomes unset rather than
    // infinite.
    ui.type("inf");
    EXPECT_EQ(saved().at(1).exitPremium, std::nullopt);

    ui.clickCell("Ideas", 0, "Delete idea");
    EXPECT_EQ(saved().first().ticker, u"AAPL"_s);
    EXPECT_TRUE(ui.shows("2 entries · paper trading only · no real orders"));
}

TEST_F(JournalPageTest, AChoiceForAnIdeaThatSyncRemovedIsRefusedAloud)
{
    setIdeas({u"NVDA"_s});
    JournalPage page(stores());
    const Driver ui(page, smallPage);
    ui.click("Scanner journal");
    ui.clickCell("Ideas", 0, "Watching");
    // The menu is still open when its idea disappears. The choice must neither land on another
    // entry nor bring this one back.
    setIdeas({});
    ui.pick("Entered");
    EXPECT_THAT(stores().journal.entries(), IsEmpty());
    EXPECT_TRUE(ui.shows("This entry is no longer in the journal."));
    ui.screenshot("journal-ideas-empty");
}

TEST_F(JournalPageTest, ADeleteAimedAtAnIdeaThatSyncMovedTakesNothing)
{
    setIdeas({u"NVDA"_s, u"AAPL"_s});
    JournalPage page(stores());
    const Driver ui(page, smallPage);
    ui.click("Scanner journal");
    // Lets the guard's waiting time pass first, so that the refusals below come from the move of
    // the rows and not from a page that has just opened.
    clock.advance(PressGuard::moment);
    ui.pointAtCell("Ideas", 0, "Delete idea");
    // Another device's journal puts a new idea where the pointer rests.
    setIdeas({u"SPY"_s, u"NVDA"_s, u"AAPL"_s});
    // The table has to show the new rows before the click, so that the pointer rests on SPY.
    Driver::settle();
    // Waiting does not help: two seconds later the click is still refused, because the pointer has
    // not moved since the rows did.
    for (const Duration wait : {0s, 2s}) {
        clock.advance(wait);
        ui.clickHere();
        EXPECT_EQ(stores().journal.entries().size(), 3) << wait.count();
        EXPECT_TRUE(ui.shows(PressGuard::refusalText()));
    }
    // Moving the pointer counts as aiming again, so this click deletes SPY and NVDA is first once
    // more.
    ui.nudge();
    ui.clickHere();
    ASSERT_EQ(stores().journal.entries().size(), 2);
    EXPECT_EQ(stores().journal.entries().first().ticker, u"NVDA"_s);
}

TEST_F(JournalPageTest, NothingIsClippedWhateverTheBookAndTheWindow)
{
    for (const qsizetype count : {0, 1, 60, 10'000}) {
        // Zero leaves the book untouched, without open positions either, for the page as a new
        // user sees it.
        if (count > 0)
            fillBook(count, 2);
        JournalPage page(stores());
        const Driver ui(page, smallPage);
        ui.pick("Range", "All time");
        // The page starts small, so it is measured after growing and again after shrinking back.
        for (const QSize size : {largePage, smallPage}) {
            SCOPED_TRACE(qformat("{} trades, {} wide", count, size.width()));
            page.resize(size);
            EXPECT_THAT(ui.layoutFaults(), IsEmpty());
            EXPECT_EQ(ui.shows("No closed trades in this range."), count == 0);
            for (const auto* area : page.findChildren<QAbstractScrollArea*>())
                EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << area->metaObject()->className();
            ui.screenshot(qformat("journal-{}-{}", count, size.width()));
        }
        // The page is at its small size by now, with the most to scroll.
        page.findChild<ScrollPane*>()->verticalScrollBar()->triggerAction(QScrollBar::SliderToMaximum);
        ui.screenshot(qformat("journal-{}-scrolled", count));

        EquityChartView card(stores());
        const Driver cardUi(card, {1060, 400});
        EXPECT_THAT(cardUi.layoutFaults(), IsEmpty());
        cardUi.screenshot(qformat("equity-chart-{}", count));
    }
}

// The open position counts for nothing until it has a mark. At 1.51 it stands at (1.51 − 5) × 100
// = −349, less 1.00 in fees: −350. With the 100 from the closed trade that is −250, so the live
// marker sits at 9750.
TEST_F(JournalPageTest, TheEquityCardFollowsTheBookAndTheLiveMarks)
{
    EquityChartView card(stores());
    const Driver ui(card, {1060, 400});
    EXPECT_TRUE(ui.shows("No closed paper trades yet."));

    const PaperPosition open{.id = QUuid::createUuid(),
                             .createdAt = clock.now(),
                             .expiration = u"2099-01-16"_s,
                             .quantity = 1,
                             .entryPrice = 5,
                             .entryFees = 0.88};
    setBook({open, closedAgo(u"NVDA"_s, day)});
    EXPECT_TRUE(ui.shows("+$100 vs start"));
    tick(1.51);
    EXPECT_TRUE(ui.shows("−$250 vs start"));
    EXPECT_NEAR(ui.find<Chart>("Paper equity chart").plot().markers.first().point.y(), 9750, 1e-6);
}

} // namespace
} // namespace corvantine
