/*
 * Runs the whole paper dashboard: its layout at two window sizes, its risk and balance controls,
 * the halt banner and the state of the auto manager. The tests act through the page or through the
 * stores behind it, then look at the page again or at what was saved. Time moves only when a test
 * advances the clock, which is why ages and timestamps can be compared exactly.
 */
#include "DashboardRig.h"
#include "core/Text.h"

#include <QDir>
#include <QScrollBar>

namespace corvantine {
namespace {

struct Dashboard : DashboardRig {
    // Loads a second account from the same storage, so the result is what was written to disk and
    // not what the open page holds in memory.
    PaperAccount::Values savedAccount() { return PaperAccount(storage, clock).values(); }

    // Takes the bytes of the files that lie directly in the support folder, by name, so that two
    // snapshots can be compared as a whole.
    QMap<QString, QByteArray> savedFiles() const
    {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(storage.supportFolder()).entryList(QDir::Files))
            files.insert(name, readFile(name));
        return files;
    }

    // Needs an open page, and takes the first ScrollPane in it.
    QScrollBar& scrollBar() const { return *page->findChild<ScrollPane*>()->verticalScrollBar(); }

    // Opens the page at both sizes and looks for clipped or overlapping parts before anything is
    // resized.
    void expectSoundLayout(const QString& name)
    {
        for (const QSize size : {smallPage, largePage}) {
            const Driver ui = open(size);
            if (stores().discordBot.isConfigured())
                ui.click("How to set up");
            EXPECT_THAT(ui.layoutFaults(), testing::IsEmpty()) << size.width();
            // The scroll bar's maximum is the height that does not fit. Growing the page by that
            // much brings all of it into one picture.
            page->resize(size.width(), size.height() + scrollBar().maximum());
            ui.screenshot(qformat("dashboard-{}-{}", name, size.width()));
        }
        // A page must not outlive its stores, which fill() replaces.
        page.reset();
    }
};

TEST_F(Dashboard, NothingIsClippedEmptyOrFull)
{
    expectSoundLayout(u"empty"_s);
    fill();
    stores().account.haltAutoBuy(u"3 consecutive auto-buy losses"_s);
    stores().discord.sendTest();
    stores().discordGateway.setEnabled(true);
    // Gives the webhook test and the gateway time to get somewhere, so that the cards are measured
    // with those states on them.
    clock.advance(1s);
    expectSoundLayout(u"full"_s);
}

TEST_F(Dashboard, OpeningLeavesSettingsThatNoControlOffers)
{
    fillBook(5, 2);
    stores().account.set(&PaperAccount::Values::riskPerTradePct, 0.10);
    stores().account.set(&PaperAccount::Values::maxPortfolioRiskPct, 0.075);
    // Minutes after midnight: 1000 is 16 × 60 + 40, shown as 4:40 PM.
    stores().summary.set(&SummaryReporter::Values::fireMinutesET, 1000);
    stores().summary.set(&SummaryReporter::Values::cadence, SummaryReporter::Cadence::daily);
    const auto before = savedFiles();

    const Driver ui = open();
    EXPECT_NO_THROW(ui.find("10.0%"));
    EXPECT_TRUE(ui.shows("next: 4:40 PM ET daily"));
    // Closed before the comparison, so that a write made while the page is torn down counts as
    // well.
    page.reset();
    EXPECT_EQ(savedFiles(), before);
}

TEST_F(Dashboard, ResumingLiftsTheHaltAndLeavesTheBuySwitch)
{
    const Driver ui = open();
    EXPECT_FALSE(ui.shows("Auto paper buy · halted"));
    // Halted without a reason, the banner falls back on a general text; a reason that arrives
    // later takes its place.
    stores().account.set(&PaperAccount::Values::autoBuyHalted, true);
    EXPECT_TRUE(ui.shows("Circuit breaker tripped"));
    stores().account.haltAutoBuy(u"Three losses in a row"_s);
    EXPECT_TRUE(ui.shows("Three losses in a row"));

    ui.click("Resume Auto Buy");
    EXPECT_FALSE(ui.shows("Auto paper buy · halted"));
    // All but the time of the change is back at its default, so the halt and its reason are gone
    // and the buy switch was not touched.
    EXPECT_EQ(savedAccount(), PaperAccount::Values{.autoBuyHaltChangedAt = clock.now()});
}

TEST_F(Dashboard, RiskControlsSaveAtOnce)
{
    const Driver ui = open();
    ui.click(ui.find<Slider>("Per-trade risk"));
    // The click gives the slider the focus but may also move it. Home makes the start known, and
    // two steps from there are 0.015.
    ui.press(Qt::Key_Home);
    ui.press(Qt::Key_Right);
    ui.press(Qt::Key_Right);
    ui.click(ui.find<Slider>("Max portfolio open risk"));
    ui.press(Qt::Key_End);
    ui.click("Always allow ≥1 contract");
    ui.pick("Default management strategy for new positions", "Swing");

    EXPECT_EQ(savedAccount(), (PaperAccount::Values{.riskPerTradePct = 0.015,
                                                    .maxPortfolioRiskPct = 0.2,
                                                    .allowSingleContractMinimum = true,
                                                    .defaultManageStrategy = ManageStrategy::swing}));
    EXPECT_NO_THROW(ui.find("1.5%"));
    EXPECT_TRUE(ui.shows("Stop -20% · TP +20/+50%"));
}

TEST_F(Dashboard, TheBalanceTakesOnlyAFiniteAmountAboveZero)
{
    const Driver ui = open();
    ui.click("Set Starting Balance");
    EXPECT_EQ(ui.find<TextField>("Starting Paper Balance").text(), u"10000.00"_s);
    // The words and 1e999, which is too large for a double, are not finite; the comma and the
    // leading space show that the text is taken strictly. After a refusal the sheet stays open and
    // the balance unchanged.
    for (const char* refused : {"inf", "nan", "1e999", "2,500", " 2500", "0", "-5"}) {
        ui.type("Starting Paper Balance", refused);
        ui.click("Save");
        EXPECT_TRUE(ui.hasSheet() && ui.shows("Enter an amount above 0")) << refused;
        EXPECT_EQ(stores().account.values().startingBalance, 10000) << refused;
    }
    ui.screenshot("dashboard-balance");

    ui.type("Starting Paper Balance", "2500.75");
    ui.click("Save");
    EXPECT_FALSE(ui.hasSheet());
    EXPECT_EQ(savedAccount().startingBalance, 2500.75);
    // The cents are kept in the account, but the label does not round them up to $2501.
    EXPECT_NO_THROW(ui.find("starting $2500"));
}

TEST_F(Dashboard, ATickMovesTheFiguresAndKeepsTheScrollPositionAndAnOpenMenu)
{
    fillBook(5, 2);
    const Driver ui = open();
    // Opens the menu, which lies far enough down that the page had to scroll; at 0 the scroll
    // check would prove nothing.
    ui.click("Time");
    const int scrolled = scrollBar().value();
    ASSERT_GT(scrolled, 0);
    PaperPositions& book = stores().positions;
    const auto equity = [&] { return DashboardFigures::dollars(stores().account.computeStats(book).currentEquity); };
    const QString before = equity();

    LivePrices prices = book.livePrices();
    // A cent off the marks is enough to change the equity text. Were it to stay the same, finding
    // it again would not show that the page was updated.
    for (LivePriceSnapshot& snapshot : prices)
        snapshot.contractMid = snapshot.contractMid.value() - 0.01;
    book.applyPrices(prices);

    ASSERT_NE(equity(), before);
    EXPECT_NO_THROW(ui.find(equity()));
    EXPECT_EQ(scrollBar().value(), scrolled);
    // Picks from the menu opened before the tick, without opening it again. 17 × 60 = 1020.
    ui.pick("5:00 PM ET");
    EXPECT_EQ(stores().summary.values().fireMinutesET, 1020);
}

TEST_F(Dashboard, TheManagerIsNotRunningWhilePricesFailOrTheBrokerIsSignedOut)
{
    fillBook(0, 2);
    const Driver ui = open();
    EXPECT_TRUE(ui.shows("Auto paper manager · running"));
    EXPECT_FALSE(ui.shows("Data stale"));

    // The failure is served once: the prices asked for five seconds later arrive again.
    world.broker.script({.target = u"equity-option"_s, .reply = StandInServer::Reply{500}});
    clock.advance(5s);
    EXPECT_TRUE(ui.shows("Auto paper manager · stale"));
    EXPECT_TRUE(ui.shows("Data stale"));
    clock.advance(5s);
    EXPECT_TRUE(ui.shows("Auto paper manager · running"));

    // From here on the book sends no signal.
    stores().tasty.signOut();
    // Prices that are exactly 30 seconds old still count as fresh; one second more makes them
    // stale.
    clock.advance(30s);
    EXPECT_TRUE(ui.shows("Auto paper manager · paused"));
    EXPECT_FALSE(ui.shows("Data stale"));
    clock.advance(1s);
    EXPECT_TRUE(ui.shows("Data stale"));
}

} // namespace
} // namespace corvantine
