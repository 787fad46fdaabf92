/*
 * Checks that journal entries made from scanner ideas are stored, edited, removed and taken over
 * from a synced file. Reading back through a second journal on the same storage separates what was
 * saved from what is only in memory.
 */
#include "trading/PaperJournal.h"

#include "support/Rig.h"

namespace corvantine {
namespace {

struct PaperJournalTest : testing::Test, Rig {
    PaperJournal journal{storage};
    ScannerSignal idea{.timestamp = clock.now(), .candidate = {.symbol = u"SPY"_s, .direction = SignalDirection::put}};

    QList<PaperJournalEntry> afterRestart() { return PaperJournal(storage).entries(); }
};

TEST_F(PaperJournalTest, IdeasAreKeptNewestFirstWithOrWithoutAContract)
{
    ASSERT_TRUE(journal.add(idea));
    EXPECT_FALSE(readFile(PaperJournal::fileName).contains("entryPremium"));
    idea.candidate.chosenContract = OptionContract{.symbol = u"SPY   251219P00580000"_s, .strike = 580, .mid = 1.25};
    ASSERT_TRUE(journal.add(idea));

    const auto entries = afterRestart();
    ASSERT_EQ(entries, journal.entries());
    // The entry premium is the contract's mid at the time of adding. Index 0 is the later entry,
    // and adding the same idea twice still gives separate ids.
    EXPECT_EQ(entries[0].entryPremium, 1.25);
    EXPECT_EQ(entries[0].direction, u"PUT"_s);
    EXPECT_EQ(entries[1].contract, u"—"_s);
    EXPECT_NE(entries[0].id, entries[1].id);
}

TEST_F(PaperJournalTest, AnEditIsSavedOrSaysWhyNot)
{
    ASSERT_TRUE(journal.add(idea));
    PaperJournalEntry entry = journal.entries()[0];
    // NaN has no JSON form, so the edit is refused; a finite value then goes through.
    entry.exitPremium = qQNaN();
    EXPECT_FALSE(journal.update(entry));
    entry.exitPremium = 2.50;
    EXPECT_TRUE(journal.update(entry));
    EXPECT_EQ(afterRestart(), QList{entry});

    EXPECT_TRUE(journal.remove(entry.id));
    // Updating an entry that was removed fails and does not bring it back.
    EXPECT_FALSE(journal.update(entry));
    EXPECT_TRUE(afterRestart().isEmpty());
    blockWrites(PaperJournal::fileName);
    EXPECT_THAT(journal.add(idea).error(), HasText("Could not save"));
}

TEST_F(PaperJournalTest, ASyncedJournalMayDateByNumberAndIsTakenWholeOrNotAtAll)
{
    const QByteArray file = R"([{"id":"0A1B2C3D-0000-4000-8000-000000000001","createdAt":86400.25,"ticker":"SPY",
        "direction":"CALL","contract":"—","expiration":"—","strike":0,"score":80,"thesis":"","stop":"",
        "takeProfit":"","status":"Entered"}])";
    ASSERT_TRUE(journal.applySynced(file));
    // One unknown status or impossible date rejects the whole file, and the entry taken over
    // before stays in memory.
    EXPECT_FALSE(journal.applySynced(QByteArray(file).replace("Entered", "Open")));
    EXPECT_FALSE(journal.applySynced(QByteArray(file).replace("86400.25", "1e300")));
    // Taking over a synced journal does not write it to storage; the next add saves both entries.
    EXPECT_TRUE(afterRestart().isEmpty());

    ASSERT_TRUE(journal.add(idea));
    // A numeric date counts seconds from the start of 2001 in UTC: 86,400.25 is one day later, and
    // the quarter second is lost on saving.
    EXPECT_TRUE(readFile(PaperJournal::fileName).contains(R"("createdAt":"2001-01-02T00:00:00Z")"));
}

} // namespace
} // namespace corvantine
