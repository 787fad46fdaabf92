/*
 * Drives the options page with a shell script in place of the claude tool and checks what the
 * transcript, the ticket and the broker control then show. A test writes its script, presses Run
 * Agent Team and reads the widgets back. The script is a real process, so the tests that look at a
 * run in mid-course wait for it with QTest::qWaitFor. The last test needs no desk and fills a
 * ticket view by hand.
 */
#include "ui/research/OptionsCorvantineView.h"

#include "rig/DeskRig.h"
#include "standins/StandInLlm.h"
#include "support/Scripts.h"
#include "ui/research/TradeTicketView.h"
#include "widgets/Driver.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

#include <csignal>

namespace corvantine {
namespace {

// The page is on the heap so that a test can destroy it early, and stands before the driver, which
// is built from it.
struct OptionsDeskTest : testing::Test, DeskRig {
    std::unique_ptr<OptionsCorvantineView> page = std::make_unique<OptionsCorvantineView>(stores());
    Driver ui{*page, {1103, 670}};

    /// The script finds a well-formed answer in "$answer".
    void installTool(const QByteArray& script) const
    {
        writeFile(u"answer"_s, StandInLlm::deskAnswer().toUtf8());
        writeScript(stores().llmPlaces.toolFolders.first() + u"/claude"_s,
                    "answer='" + storage.path(u"answer"_s).toUtf8() + "'\n" + script);
    }

    // For scripts that end by themselves. A test that looks at a run in progress presses the
    // button itself.
    void run()
    {
        ui.click("Run Agent Team");
        clock.settle();
    }

    QString transcript() const { return ui.find<TextArea>("Transcript").toPlainText(); }
    // With bars between the texts, one expected string also checks that a label and its value are
    // neighbours.
    QString ticket() const
    {
        Driver::settle();
        return textsUnder(*page->findChild<TradeTicketView*>()).join(u'|');
    }
};

TEST_F(OptionsDeskTest, ARunFillsEveryCardOfTheTicket)
{
    EXPECT_FALSE(ui.find<Button>("Copy Ticket").isEnabled());
    ui.screenshot("desk-empty");
    installTool("sed 's/SPY/QQQ/g' \"$answer\"");
    ui.type("Ticker", " qqq");
    ui.press(Qt::Key_Return, Qt::ControlModifier);
    clock.settle();
    // The figures agree: a debit of $1.85 on 100 shares is the $185.00 loss, loss and profit make
    // the $500 of a spread 5 wide, and breakeven 546.85 less 1.85 is a long strike of 545.
    for (const char* text :
         {"Bull Call Spread|QQQ|545.20|BULLISH|MEDIUM|SWING-2-5D|▸ CONTRACT",
          "Net Debit|$1.85|Max Profit|$315.00|Max Loss|$185.00|Breakeven|546.85|Contracts|1|Total Risk|$185.00",
          "▸ GREEKS|Δ|0.22|Γ|0.010|Θ|-0.04|V|0.03|IVR|24", "Limit|$1.85|Stop|50% of the debit",
          "Market Analyst|BULL|Price holds", "Risk manager|OK|PASS|1 contract uses $185 of $200", "Head Trader|EXEC",
          "NEUT|Catalysts|a quiet calendar", "→|Take half off at +50% - let the rest run",
          "Support|541.00, 538.50|Resistance|548.00, 552.25",
          "quiet trading|BULLISH|▸ SOURCES|https://example.com/quotes/QQQ"})
        EXPECT_THAT(ticket(), HasText(text));
    EXPECT_THAT(ui.layoutFaults(), testing::IsEmpty());
    ui.screenshot("desk-full");
    page->resize(1503, 920);
    EXPECT_THAT(ui.layoutFaults(), testing::IsEmpty());
    ui.find<ScrollPane>("Trade ticket").verticalScrollBar()->triggerAction(QScrollBar::SliderToMaximum);
    ui.screenshot("desk-large-end");

    ui.click("Copy Ticket");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), transcript());
    EXPECT_TRUE(ui.shows("Copied"));
    clock.advance(1500ms);
    EXPECT_FALSE(ui.shows("Copied"));
}

TEST_F(OptionsDeskTest, TheWindowWorksWhileAnAnswerTricklesIn)
{
    // head ends at byte 700 and tail starts at byte 701, so no byte is lost or sent twice. Blocks
    // of 7 bytes can cut a character such as ▸, which takes three in UTF-8, and the transcript
    // must still come out whole. The loop holds the run open for the checks below.
    installTool("head -c 700 \"$answer\" | dd bs=7 status=none\n"
                "until [ -e \"$answer.go\" ]; do sleep 0.01; done\n"
                "tail -c +701 \"$answer\" | dd bs=7 status=none");
    ui.click("Run Agent Team");
    ASSERT_TRUE(QTest::qWaitFor([this] { return transcript().contains(u"▸ CONTRACT"); }));
    EXPECT_FALSE(ui.find<Button>("Agents Working…").isEnabled());
    EXPECT_THAT(ticket(), HasText("Five agents are working."));
    ui.pick("Account", "$25k");
    ui.pick("Max risk", "3%");
    EXPECT_TRUE(ui.shows("Budget: $750"));
    ui.screenshot("desk-running");

    writeFile(u"answer.go"_s, {});
    clock.settle();
    EXPECT_EQ(transcript(), StandInLlm::deskAnswer());
    const QScrollBar& bar = *ui.find<TextArea>("Transcript").verticalScrollBar();
    // A value above 0 proves that there was something to scroll; with a short text, 0 would equal
    // 0.
    EXPECT_TRUE(bar.value() > 0 && bar.value() == bar.maximum());
    EXPECT_THAT(ticket(), HasText("Bull Call Spread"));

    // cat sends its input back, so the transcript is the prompt itself, with the budget picked
    // during the last run: 3% of $25000 is $750.
    installTool("cat");
    run();
    EXPECT_THAT(transcript(), HasText("$750.00 (3.0% of $25000)"));
}

TEST_F(OptionsDeskTest, AFailureOrJunkNeverShowsATicket)
{
    run();
    // The answer is well formed, yet status 2 must outrank it, and the tags in the error text must
    // show as typed.
    installTool("cat \"$answer\"; echo 'quota <b>spent</b>' >&2; exit 2");
    run();
    EXPECT_TRUE(ui.shows("Claude CLI exited with status 2:\nquota <b>spent</b>") && ui.shows("Failed."));
    EXPECT_THAT(ticket(), HasText("Could not parse output."));
    EXPECT_THAT(ui.layoutFaults(), testing::IsEmpty());
    ui.screenshot("desk-failed");

    // The raw string leaves the escapes to printf, whose \377 is a byte that UTF-8 never contains.
    // The status is 0, so what fails here is the parsing.
    installTool(R"(printf 'STRATEGY: LONG_CALL\n\377<img src=x>')");
    run();
    EXPECT_FALSE(ui.shows("exited with status") || ui.shows("Long Call"));
    EXPECT_THAT(ui.find<TextArea>("Raw text").toPlainText(), HasText("<img src=x>"));

    installTool("exit 1");
    run();
    EXPECT_THAT(ticket(), HasText("Type a ticker"));
}

TEST_F(OptionsDeskTest, LeavingThePageEndsTheTool)
{
    // exec keeps the shell's process id, so the number printed by echo is that of the sleep. The
    // wait for the line's end keeps a half-read number from being used.
    installTool("echo $$; exec sleep 60");
    ui.click("Run Agent Team");
    ASSERT_TRUE(QTest::qWaitFor([this] { return transcript().endsWith(u'\n'); }));
    const pid_t tool = transcript().trimmed().toInt();
    ASSERT_GT(tool, 0);
    page.reset();
    // Signal 0 sends nothing and only asks whether the process exists, so a failing call means
    // that it is gone.
    EXPECT_TRUE(QTest::qWaitFor([tool] { return ::kill(tool, 0) != 0; }));
}

TEST_F(OptionsDeskTest, TheBrokerControlFollowsTheSession)
{
    signIn();
    ui.pick("Tastytrade", "Disconnect");
    EXPECT_FALSE(stores().tasty.isSignedIn());
    ui.click("Connect Tastytrade");
    EXPECT_TRUE(ui.hasSheet());
    // With the sheet open, the shortcut that starts a run must not reach the page behind it.
    ui.press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(ui.shows("Ready."));
}

TEST(TradeTicket, AWordyAnswerFitsAndOnlyItsWebAddressesAreLinks)
{
    const QString wordy = u"bearish into the print, "_s.repeated(6);
    const QString address = u"https://example.com/"_s + u"long/"_s.repeated(40) + u"end"_s;
    // Of the four sources only the last is a well-formed web address, and at 223 characters
    // without a blank it is also the hardest to fit. The dash for a short leg means none, so no
    // Short row may show.
    const ParsedSignal signal{.ticker = u"SPX"_s,
                              .underlying = 6012.5,
                              .action = SignalAction::wait,
                              .strategy = OptionsStrategy::cashSecuredPut,
                              .bias = wordy,
                              .contract = {.longLeg = wordy, .shortLeg = u"—"_s},
                              .levels = {.supports = QList<double>(8, 5990)},
                              .news = {.earnings = wordy},
                              .sources = {u"file:///etc/passwd"_s, u"javascript:alert(1)"_s, u"https://["_s, address}};
    TradeTicketView ticket;
    ticket.display(signal, {}, false);
    const Driver ui(ticket, {400, 1250});
    EXPECT_FALSE(ui.shows("Short") || ui.shows("EXIT TRIGGERS"));
    EXPECT_THAT(ui.layoutFaults(), testing::IsEmpty());
    EXPECT_EQ(ui.find<ScrollPane>("Trade ticket").horizontalScrollBar()->maximum(), 0);
    ui.screenshot("desk-wordy");

    const auto links = ticket.findChildren<WebLink*>();
    ASSERT_EQ(links.size(), 1);
    // Any object with a signal that carries a URL can stand in for the browser.
    QTextBrowser browser;
    const QSignalSpy opened(&browser, &QTextBrowser::anchorClicked);
    // The handler holds for the whole process, so it is unset before the browser goes out of
    // scope.
    QDesktopServices::setUrlHandler(u"https"_s, &browser, "anchorClicked");
    ui.click(*links.first());
    QDesktopServices::unsetUrlHandler(u"https"_s);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first().toUrl(), QUrl(address));
}

} // namespace
} // namespace corvantine
