/*
 * Checks the CSV exports and the auto trade log against a small book whose ids, times and prices
 * are fixed, so that whole files can be compared byte by byte. SmallBook builds the positions and
 * log entries and feeds them to the store as synced JSON, and the tests then click, save and read
 * back what landed on disk. The last test swaps in a fuller book with overlong texts and measures
 * how the table cuts them.
 */
#include "DashboardRig.h"
#include "core/PrivateFiles.h"
#include "core/Text.h"
#include "support/GermanLocale.h"
#include "ui/dashboard/AutoTradeLogView.h"
#include "ui/kit/Paint.h"

namespace corvantine {
namespace {

struct SmallBook : DashboardRig {
    // The number is padded with zeros to the twelve digits of the last group, so idOf(3) ends in
    // 000000000003 and a row in an expected file can be traced to its position. The exports write
    // ids in capitals, whereas QUuid::toString() gives small letters.
    static QUuid idOf(int number) { return parseUuid(qformat("ABCDEF00-0000-4000-8000-{:012}", number)).value(); }

    // The number must be a single digit: it is one digit of the strike inside the contract symbol,
    // which counts in thousandths of a dollar. For 3 the symbol ends in C00583000 and the strike
    // is 583.
    static PaperPosition position(int number)
    {
        return {.id = idOf(number),
                .createdAt = newYorkTime("2025-11-14 09:30:05"),
                .ticker = u"SPY"_s,
                .contractSymbol = qformat("SPY   251219C0058{}000", number),
                .expiration = u"2025-12-19"_s,
                .strike = 580.0 + number,
                .quantity = 10,
                .entryPrice = 1.25,
                .score = 82,
                .entryFees = 11.2};
    }

    /// Two open positions, of which the first is priced, two closed ones and two log entries.
    void seed()
    {
        PaperPosition lost = position(3);
        lost.close(1, u"-20% stop"_s, newYorkTime("2025-11-14 15:00"));
        lost.thesis = u"Größe, \"up\"\nagain"_s;
        lost.stopPlan = u"stop"_s;
        lost.takeProfitPlan = u"target"_s;
        lost.notes = u"=cmd"_s;
        lost.autoBought = true;
        PaperPosition undated = position(4);
        // Setting the status without close() leaves the exit price, exit time and reason unset,
        // which is how the export comes to have a closed row with blanks.
        undated.status = PaperPosition::Status::closed;
        // Newest first, the order in which the log view shows them; the audit export turns it
        // round and starts with the oldest.
        const QList<AutoTradeLogEntry> log{
            {idOf(6), newYorkTime("2025-11-14 15:00:07"), {}, u"—"_s, u"HALT"_s, u"—"_s, {}, u"Losses, three"_s},
            {idOf(5), lost.createdAt, lost.id, u"SPY"_s, u"AUTO BUY"_s, lost.contractSymbol, 1.25, u"Score 82"_s},
        };
        PaperPositions& book = stores().positions;
        // A failed ASSERT leaves seed() alone, not the test that called it, so later failures
        // there may stem from here.
        ASSERT_TRUE(book.applySyncedPositions(Json::encode(QList{position(1), position(2), lost, undated})));
        ASSERT_TRUE(book.applySyncedLog(Json::encode(log)));
        // Prices are keyed by contract symbol. Position 2 gets none, so its live columns stay
        // blank in the snapshot.
        book.applyPrices({{position(1).contractSymbol, {.contractMid = 1.5}}});
    }

    // Clicks an export button, checks the file name that the dialog proposes, saves under that
    // name in the test's home and returns the bytes. A file that is missing comes back as a text
    // that matches no export, so the comparison fails with something readable.
    QByteArray exported(const Driver& ui, const char* button, const QString& proposedName)
    {
        ui.click(button);
        const QString path = home.filePath(proposedName);
        EXPECT_EQ(ui.saveAs(path), proposedName);
        return PrivateFiles::read(path).value_or("(no file)");
    }
};

TEST_F(SmallBook, ExportsAreByteExactUnderAGermanLocale)
{
    // Set before the page opens and kept to the end of the test: a German decimal comma would turn
    // 1.25 into 1,25 and so into two columns.
    const GermanLocale german;
    const Driver ui = open();
    for (const char* button : {"Closed Positions", "Open Snapshot", "Audit Log"})
        EXPECT_FALSE(ui.find(button).isEnabled()) << button;
    // Seeded with the page already open, so the counts below also show that it follows the book.
    seed();
    EXPECT_TRUE(ui.shows("2 closed · 2 open · 2 audit"));

    // The loss is (1.00 − 1.25) × 10 × 100 = −250, less 11.20 in entry fees and 1.20 for the exit:
    // −262.40, or −0.209920 of the 1250 paid. Texts that start with - or = get an apostrophe so
    // that a spreadsheet does not read them as formulas, while negative numbers stay bare. Quotes
    // inside a text are doubled, and a line break stays within its quotes. 09:30:05 in New York is
    // 14:30:05 UTC in November.
    EXPECT_EQ(exported(ui, "Closed Positions", u"corvantine-closed-2025-11-17.csv"_s),
              "id,ticker,option_type,strike,expiration,contract_symbol,quantity,entry_price,entry_cost_dollars,"
              "exit_price,exit_at_iso,realized_pl_dollars,realized_pl_pct,score,auto_bought,close_reason,thesis,"
              "stop_plan,take_profit_plan,notes,created_at_iso\n"
              "ABCDEF00-0000-4000-8000-000000000004,SPY,CALL,584.0000,2025-12-19,SPY   251219C00584000,10,1.2500,"
              "1250.00,,,,,82,false,,,,,,2025-11-14T14:30:05Z\n"
              "ABCDEF00-0000-4000-8000-000000000003,SPY,CALL,583.0000,2025-12-19,SPY   251219C00583000,10,1.2500,"
              "1250.00,1.0000,2025-11-14T20:00:00Z,-262.40,-0.209920,82,true,'-20% stop,"
              "\"Größe, \"\"up\"\"\nagain\",stop,target,'=cmd,2025-11-14T14:30:05Z\n");
    // The priced position stands at (1.50 − 1.25) × 1000 = 250, less the same 12.40 in fees:
    // 237.60, or 0.190080 of its cost.
    EXPECT_EQ(exported(ui, "Open Snapshot", u"corvantine-open-2025-11-17.csv"_s),
              "id,ticker,option_type,strike,expiration,contract_symbol,quantity,entry_price,entry_cost_dollars,"
              "live_mid,unrealized_pl_dollars,unrealized_pl_pct,score,auto_bought,created_at_iso\n"
              "ABCDEF00-0000-4000-8000-000000000001,SPY,CALL,581.0000,2025-12-19,SPY   251219C00581000,10,1.2500,"
              "1250.00,1.5000,237.60,0.190080,82,false,2025-11-14T14:30:05Z\n"
              "ABCDEF00-0000-4000-8000-000000000002,SPY,CALL,582.0000,2025-12-19,SPY   251219C00582000,10,1.2500,"
              "1250.00,,,,82,false,2025-11-14T14:30:05Z\n");
    EXPECT_EQ(exported(ui, "Audit Log", u"corvantine-audit-2025-11-17.csv"_s),
              "id,timestamp_iso,ticker,action,contract_symbol,price,reason,position_id\n"
              "ABCDEF00-0000-4000-8000-000000000005,2025-11-14T14:30:05Z,SPY,AUTO BUY,SPY   251219C00583000,1.2500,"
              "Score 82,ABCDEF00-0000-4000-8000-000000000003\n"
              "ABCDEF00-0000-4000-8000-000000000006,2025-11-14T20:00:07Z,—,HALT,—,,\"Losses, three\",\n");
}

TEST_F(SmallBook, AnExportThatCannotBeWrittenSaysSo)
{
    seed();
    const Driver ui = open();
    ui.click("Audit Log");
    // Not even root can write here.
    ui.saveAs(u"/proc/audit.csv"_s);
    EXPECT_TRUE(ui.shows("The file was not saved"));
}

TEST_F(SmallBook, TheLogListsNewestFirstAndCanBeCleared)
{
    seed();
    const Driver ui = open<AutoTradeLogView>();
    EXPECT_TRUE(ui.shows("2 entries · paper trading only"));
    EXPECT_EQ(ui.cellText("Auto trade log", 0, "Time"), u"Nov 14 15:00:07"_s);
    EXPECT_EQ(ui.cellText("Auto trade log", 0, "Price"), u"—"_s);
    EXPECT_EQ(ui.cellText("Auto trade log", 1, "Price"), u"1.25"_s);

    ui.click("Clear Log");
    EXPECT_TRUE(ui.shows("No automatic actions yet."));
    EXPECT_FALSE(ui.find("Clear Log").isEnabled());
    // Read from storage rather than from the store, so a clearing that was not saved would fail.
    EXPECT_EQ(storage.load<QList<AutoTradeLogEntry>>(PaperPositions::logFileName), QList<AutoTradeLogEntry>());
    ui.screenshot("auto-log-empty");
}

TEST_F(SmallBook, TheLogFitsTheSmallestWindow)
{
    fill();
    QList<AutoTradeLogEntry> log = stores().positions.autoLog();
    ASSERT_FALSE(log.isEmpty());
    log.prepend(log.first());
    // The copy needs an id of its own, or the log would hold one entry twice.
    log.first().id = QUuid::createUuid();
    log.first().action = u"DISCORD LEAVE_RUNNERS"_s;
    log.first().reason = u"Sold most of it and left runners. "_s.repeated(4);
    log.first().contractSymbol = u"SPY   251219C00580000 after a 3-for-1 split, deliverable adjusted"_s;
    ASSERT_TRUE(stores().positions.applySyncedLog(Json::encode(log)));

    const Driver ui = open<AutoTradeLogView>();
    EXPECT_THAT(ui.layoutFaults(), testing::IsEmpty());
    ui.screenshot("auto-log-full");

    const auto& table = ui.find<TableView>("Auto trade log");
    // Finds a column by its title, so the test survives a new order of columns. A title that is
    // not there gives the number of heads, one past the last column.
    const auto column = [&table](const QString& title) {
        return static_cast<int>(std::ranges::find(table.heads(), title, &ColHead::title) - table.heads().begin());
    };
    // Repeats the table's own fitting, with the cell's style, width and cut, to learn which text a
    // reader gets to see.
    const auto shown = [&table](int row, int column) {
        const TableView::Placed placed = table.placedCells(row, column).first();
        return Paint::fitted(placed.cell.text, placed.cell.textStyle, placed.rect.width(), placed.cell.cut);
    };
    // Row 1 is the entry that came first before the copy went in; its ordinary symbol must fit
    // whole, while the long one above loses its middle and keeps both ends.
    EXPECT_EQ(shown(1, column(u"Contract"_s)), log[1].contractSymbol);
    const QString cut = shown(0, column(u"Contract"_s));
    EXPECT_TRUE(cut.startsWith(u"SPY   251219C"_s) && cut.contains(u'…') && cut.endsWith(u"adjusted"_s))
        << cut.toStdString();
    // The longest action is cut short in its own column rather than laid over the ticker.
    EXPECT_LE(table.placedCells(0, column(u"Action"_s)).first().rect.right(),
              table.columnViewportPosition(column(u"Ticker"_s)));
}

} // namespace
} // namespace corvantine
