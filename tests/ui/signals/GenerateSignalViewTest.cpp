/*
 * Drives the page through its visible labels and keys, then compares what it shows with the stores
 * of the same desk. open() comes before any use of ui, and time moves through the manual clock, so
 * scans and countdowns run without real waiting. One test follows a signal from scan to paper
 * position, the other the conditions that hold a scan back.
 */
#include "ui/signals/GenerateSignalView.h"

#include "SignalPageRig.h"
#include "core/Text.h"
#include "scanner/GenerateSignalStore.h"
#include "trading/PaperAccount.h"
#include "trading/PaperPositions.h"
#include "trading/TradingGate.h"

namespace corvantine {
namespace {

using GenerateSignalPage = SignalPageRig<GenerateSignalView>;

TEST_F(GenerateSignalPage, ScansAndBuysFromACard)
{
    fillBook(20, 2);
    stores().account.set(&PaperAccount::Values::startingBalance, 250'000);
    open();
    const GenerateSignalStore& generator = stores().generator;

    ui->click("Generate Signal");
    EXPECT_FALSE(ui->find<Button>("Generating…").isEnabled());
    ASSERT_TRUE(clock.advanceUntil([&] { return !generator.isRunning(); }, 5min));
    ASSERT_FALSE(generator.signals().isEmpty());
    clock.advance(6s);
    EXPECT_TRUE(ui->shows("Live mid $"));
    EXPECT_TRUE(
        ui->shows(qformat("Total paper P/L: {:+.2f}", stores().account.computeStats(stores().positions).totalPL)));
    ui->click("Auto-Scan");
    expectTidyAtBothSizes(u"generate-full"_s);

    const qsizetype before = stores().positions.positions().size();
    ui->click("Paper Buy");
    ASSERT_EQ(stores().positions.positions().size(), before + 1);
    // Relies on the newest position standing first and on the clicked button belonging to the
    // first signal's card.
    EXPECT_EQ(stores().positions.positions().first().contractSymbol, generator.signals().first().contractSymbol);
    EXPECT_EQ(stores().positions.positions().first().quantity, generator.signals().first().suggestedContracts);

    setViewOnly(true);
    ui->click("Paper Buy");
    // Still before + 1: in view-only mode the click reaches the page but adds no position.
    EXPECT_EQ(stores().positions.positions().size(), before + 1);
    EXPECT_TRUE(ui->shows(TradingGate::viewOnlyText));

    setViewOnly(false);
    ui->click("Clear Signals");
    EXPECT_TRUE(ui->shows("Press Generate Signal to scan the watchlist."));
}

TEST_F(GenerateSignalPage, WaitsForTheBrokerAndCountsDownToTheNextScan)
{
    open();
    const GenerateSignalStore& generator = stores().generator;
    EXPECT_TRUE(ui->shows("Sign in to start live polling"));
    expectTidyAtBothSizes(u"generate-empty"_s);
    ui->press(Qt::Key_Return, Qt::ControlModifier);
    // Signed out, the shortcut must neither start a scan nor leave an error behind.
    EXPECT_FALSE(generator.isRunning() || generator.error());

    ui->pick("Scan interval", "5m");
    ui->click("Auto-Scan");
    ui->click("0DTE");
    EXPECT_EQ(generator.prefs(), (GenerateSignalStore::Prefs{
                                     .enable0DTE = true, .autoScanEnabled = true, .autoScanIntervalSeconds = 300}));
    EXPECT_TRUE(ui->shows("paused · signed out"));

    signIn();
    clock.advance(3s);
    // The 5m choice is 300 seconds, and 3 have passed since signing in: 300 - 3 = 297.
    EXPECT_TRUE(ui->shows("next: 297s"));
    // Not behind a question that is being asked.
    confirm(*page, {u"Go LIVE?"_s, {}, u"Go LIVE"_s, true}, {});
    // With the question open the shortcut must do nothing. Escape closes it, and the same keys
    // then start a scan.
    ui->press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(generator.isRunning());
    ui->press(Qt::Key_Escape);
    ui->press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(generator.isRunning());
}

} // namespace
} // namespace corvantine
