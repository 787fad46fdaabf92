/*
 * Places, cancels and reloads orders in a simulated order book whose market is the test fixture
 * itself. The book asks the fixture for a price when it is used, so changing `ask` is enough to
 * move the market, and a resting order is matched the next time the book is read. The later tests
 * keep the book in a file and open further books on it, checking that orders, holdings and
 * numbering carry over, and that a damaged file is moved away rather than used.
 */
#include "standins/StandInOrderBook.h"

#include "core/PrivateFiles.h"
#include "core/Text.h"
#include "support/Rig.h"

#include <QFileInfo>

namespace corvantine {
namespace {

/// Every option is quoted at 1.00 to `ask`.
struct StandInOrderBookTest : testing::Test, Rig, MarketSource {
    double ask = 1.2;
    StandInOrderBook book{clock, *this};

    std::optional<EquityQuote> quote(const QString&) const override { return {}; }
    std::optional<MarketMetrics> metrics(const QString&) const override { return {}; }
    std::optional<RawChain> chain(const QString&) const override { return {}; }
    std::optional<OptionContract> option(const QString&) const override { return OptionContract{.bid = 1, .ask = ask}; }
};

TEST_F(StandInOrderBookTest, AnOrderRestsUntilTheMarketReachesItWhileFinishedOnesAreForgotten)
{
    // A limit of 1.1 is below the ask of 1.2, so this buy rests.
    const qint64 resting = book.place({.quantity = 1, .limit = 1.1}).id;
    for (int order = 0; order < 600; ++order)
        book.place({.quantity = 1});
    // There were 601 orders, and the list is cut to 500. The resting order is the oldest of them,
    // yet it is kept because it still works.
    EXPECT_EQ(book.orders().size(), 500);
    EXPECT_TRUE(book.find(resting).value().isWorking());

    ask = 1.05;
    // The fill is at the ask of 1.05, not at the limit of 1.1.
    EXPECT_EQ(book.find(resting).value().fills.value(0).price, 1.05);
}

/// A book kept in the home that has a working sale, a working buy and one whose cancel waits, beside a filled buy. Its
/// plans are not kept, so that cancel is done when the book is started again.
struct KeptStandInOrderBookTest : StandInOrderBookTest {
    static inline const QString call = u"SPY   251121C00580000"_s;
    const QString file = home.path() + u"/world/stand-in-broker.json"_s;

    void trade(StandInOrderBook& kept)
    {
        // keepIn() returns nothing on success and a message otherwise. A failed ASSERT leaves only
        // this helper, not the test that called it.
        ASSERT_EQ(kept.keepIn(file), std::nullopt);
        // Orders are numbered from 1001. This one, with a limit of 1.25 over the ask of 1.2, fills
        // at once at 1.2; the sale at 1.5 is above the bid of 1 and the buys at 1.1 are below the
        // ask, so those rest.
        ASSERT_EQ(kept.place({.account = u"A"_s, .symbol = call, .quantity = 5, .limit = 1.25}).status, u"Filled"_s);
        kept.place({.account = u"A"_s, .symbol = call, .isBuy = false, .quantity = 2, .limit = 1.5});
        kept.place({.account = u"A"_s, .symbol = call, .quantity = 3, .limit = 1.1});
        kept.planNext({.cancelDelay = StandInOrderBook::never});
        const qint64 cancelled = kept.place({.account = u"A"_s, .symbol = call, .quantity = 1, .limit = 1.1}).id;
        ASSERT_TRUE(kept.cancel(cancelled));
    }

    QStringList statuses(StandInOrderBook& kept)
    {
        QStringList found;
        for (const StandInOrderBook::Order& order : kept.orders())
            found.append(qformat("{} {}", order.id, order.status));
        return found;
    }
};

TEST_F(KeptStandInOrderBookTest, ABookStartedAgainOnItsFileHoldsWhatItBoughtAndNumbersOrdersOn)
{
    struct Relaunch {
        const char* when;
        Duration after;
        QStringList statuses;
    };
    const Relaunch relaunches[] = {
        {"the same day", 5h, {u"1001 Filled"_s, u"1002 Live"_s, u"1003 Live"_s, u"1004 Cancelled"_s}},
        // Still within a day of the placement, which would not end the orders in a book that kept running.
        {"the next morning",
         23h + 29min,
         {u"1001 Filled"_s, u"1002 Expired"_s, u"1003 Expired"_s, u"1004 Cancelled"_s}},
    };
    for (const Relaunch& relaunch : relaunches) {
        SCOPED_TRACE(relaunch.when);
        // Each pass needs an empty file, the first ask and the first clock time, or the numbers
        // would not begin at 1001 again.
        QFile::remove(file);
        ask = 1.2;
        const QDateTime start = clock.now();
        StandInOrderBook first{clock, *this};
        trade(first);

        // The first is not gone: what it answered is on the disk already, as after a kill.
        clock.advance(relaunch.after);
        StandInOrderBook again{clock, *this};
        ASSERT_EQ(again.keepIn(file), std::nullopt);
        EXPECT_EQ(statuses(again), relaunch.statuses);
        EXPECT_EQ(again.find(1001).value().fills.value(0).price, 1.2);
        EXPECT_EQ(again.holdings(u"A"_s), (QMap<QString, qint64>{{call, 5}}));

        // A buy that still works fills at the market as before; the sale that still works is not offered twice.
        ask = 1.05;
        const bool working = relaunch.statuses[2].endsWith(u"Live");
        // While orders still work, the buy of 3 fills at 1.05 and makes 5 + 3 = 8 held, of which
        // the waiting sale of 2 leaves 6 to close. Once they have expired, all 5 are free.
        EXPECT_EQ(again.holdings(u"A"_s).value(call), working ? 8 : 5);
        EXPECT_EQ(again.closable(u"A"_s, call), working ? 6 : 5);
        const StandInOrderBook::Order sale =
            again.place({.account = u"A"_s, .symbol = call, .isBuy = false, .quantity = 5});
        EXPECT_EQ(sale.id, 1005);
        // This sale has no limit and fills at once, leaving 8 - 5 = 3, or 5 - 5 = 0.
        EXPECT_EQ(again.holdings(u"A"_s).value(call), working ? 3 : 0);
        // The file written after all these trades must still load.
        EXPECT_EQ(StandInOrderBook(clock, *this).keepIn(file), std::nullopt);
        clock.setNow(start);
    }
}

TEST_F(KeptStandInOrderBookTest, AFileThatCannotBeReadIsSetAsideAndTheBookStartsAsNew)
{
    StandInOrderBook kept{clock, *this};
    trade(kept);
    const QByteArray whole = PrivateFiles::read(file).value();
    // Each case breaks one rule: complete JSON, an object at the top, a numeric and whole
    // quantity, unique ids, a next id above those in use, and a numeric price.
    const QByteArray cases[] = {
        whole.left(whole.size() / 2),
        "[]",
        QByteArray(whole).replace(R"("quantity":5)", R"("quantity":"5")"),
        QByteArray(whole).replace(R"("quantity":5)", R"("quantity":0.5)"),
        QByteArray(whole).replace(R"("id":1002)", R"("id":1001)"),
        QByteArray(whole).replace(R"("nextOrderId":1005)", R"("nextOrderId":1004)"),
        QByteArray(whole).replace(R"("price":1.2)", R"("price":"1.2")"),
    };
    for (int number = 1; const QByteArray& damaged : cases) {
        SCOPED_TRACE(damaged.toStdString());
        // A replacement that matches nothing leaves the text unchanged. Without this check, a
        // change in how the file is written would make its case test an intact file.
        ASSERT_NE(damaged, whole);
        ASSERT_TRUE(PrivateFiles::write(file, damaged));
        StandInOrderBook again{clock, *this};
        // The files set aside earlier stay where they are, so the number rises with each case.
        const QString refuge = qformat("{}.unreadable-{}", file, number++);
        EXPECT_THAT(again.keepIn(file).value_or(QString()), HasText(qPrintable(u"set it aside as "_s + refuge)));
        EXPECT_EQ(PrivateFiles::read(refuge), damaged);
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_TRUE(again.holdings(u"A"_s).isEmpty());
        // The new book numbers from 1001 again, and this order writes a fresh file that the third
        // book can load.
        EXPECT_EQ(again.place({.account = u"A"_s, .symbol = call, .quantity = 1}).id, 1001);
        StandInOrderBook third{clock, *this};
        EXPECT_EQ(third.keepIn(file), std::nullopt);
        EXPECT_EQ(third.holdings(u"A"_s).value(call), 1);
    }
}

} // namespace
} // namespace corvantine
