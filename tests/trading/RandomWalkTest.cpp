/*
 * Plays random trading against the book and keeps its own count beside it, checking after each
 * step that no contract was lost or sold twice. A step may open a trade, then moves the clock and
 * the prices, lets the exits run, meddles with what is still open and gives the orders time to
 * reach the broker. A separate test covers the generated trade history.
 */
#include "core/Text.h"
#include "standins/TradeHistory.h"
#include "support/TradingRig.h"

#include <QRandomGenerator>

namespace corvantine {
namespace {

/// Buys, sizes up, alerts and manual sales at random, while the prices of paper and real positions wander.
struct RandomWalkTest : testing::TestWithParam<quint32>, TradingRig {
    /// One contract with its one position, as the test itself counts it.
    struct Trade {
        QUuid id;
        double mid = 1.00;
        qint64 ordered = 0;
        bool isLive = false;
    };

    /// The broker account also holds contracts that are none of the book's, so that overselling would show.
    static constexpr qint64 strangers = 100;

    QRandomGenerator random{GetParam()};
    QMap<QString, Trade> trades;

    bool oneIn(int count) { return random.bounded(count) == 0; }

    void openTrade()
    {
        const auto number = static_cast<size_t>(trades.size());
        PaperBuy order = spyCall(random.bounded(1, 13), 1.00, allCases<ManageStrategy>().at(number % 5));
        const int days = random.bounded(2, 9);
        order.ticker = qformat("T{}", number);
        order.contract.symbol = qformat("{:6}251219C00580000", order.ticker);
        order.contract.expiration = Dates::dayText(clock.now().date().addDays(days));
        order.contract.daysToExpiration = days;
        order.autoManageEnabled = !oneIn(6);
        const bool isLive = oneIn(3);
        // Has to precede the buy, because setting the holding later would wipe out the contracts
        // that a real buy adds to it.
        broker.setHolding(order.contract.symbol, strangers);
        trades.insert(order.contract.symbol,
                      {.id = (isLive ? buyLive(order) : buy(order)).id, .ordered = order.quantity, .isLive = isLive});
    }

    void meddle(const PaperPosition& position)
    {
        Trade& trade = trades[position.contractSymbol];
        if (oneIn(25) && book.topUp(position.contractSymbol, 2, trade.mid, u"Louder"_s))
            trade.ordered += 2;
        // A number from 0 to 6 divided by 3 gives 0, 1 or 2, so the third action comes up once in
        // seven. The exit names its ticker but no contract.
        if (oneIn(15))
            book.handleDiscordExit({position.ticker, {}, allCases<ParsedExit::Action>().at(random.bounded(7) / 3)},
                                   true);
        if (oneIn(60))
            std::ignore = book.fakeSell(position.id, trade.mid, {}, PaperPositions::manualSellReason);
    }

    void movePrices()
    {
        LivePrices prices;
        for (const PaperPosition& position : book.openPositions()) {
            double& mid = trades[position.contractSymbol].mid;
            // Mostly a factor from 0.88 to 1.15, which drifts up slightly, and now and then a jump
            // to as much as seven times the price.
            mid *= oneIn(25) ? 1 + random.bounded(6.0) : 0.88 + random.bounded(0.27);
            prices.insert(
                position.contractSymbol,
                {.underlyingChangePct = 0.01, .contractBid = mid, .contractMid = mid, .refreshedAt = clock.now()});
        }
        book.applyPrices(prices);
    }

    void expectContractsConserved()
    {
        QHash<QString, qint64> booked;
        for (const PaperPosition& record : book.positions()) {
            ASSERT_GE(record.quantity, 1);
            booked[record.contractSymbol] += record.quantity;
        }
        for (const auto& [symbol, trade] : trades.asKeyValueRange()) {
            // Partial sales split off records of their own, while what remains keeps the id from
            // the buy.
            const PaperPosition position = book.find(trade.id).value();
            // Size-ups are in ordered already, so of the recorded adds just those that the book
            // made by itself count here.
            qint64 bought = trade.ordered;
            for (const PositionAdd& add : *position.adds)
                bought += add.reason.startsWith(u"Trust criteria") ? add.quantity : 0;
            ASSERT_EQ(booked[symbol], bought) << symbol;
            ASSERT_EQ(broker.holding(symbol), strangers + (trade.isLive && position.isOpen() ? position.quantity : 0))
                << symbol;
        }
    }
};

TEST_P(RandomWalkTest, OpenPlusClosedEqualsBoughtAndTheBrokerAgrees)
{
    account.set(&PaperAccount::Values::startingBalance, 1e6);
    signIn();
    book.stopLivePolling();
    // A failed ASSERT leaves just the helper it stands in, so the loop has to look for it.
    for (int step = 0; step < 120 && !HasFatalFailure(); ++step) {
        if (step < 50)
            openTrade();
        // The 70 steps after the last opening span 8.75 days, more than the longest expiration of
        // 8 days, which lets the book end empty.
        clock.setNow(clock.now().addSecs(3 * 3600));
        movePrices();
        for (const PaperPosition& position : book.openPositions())
            meddle(position);
        // Orders go out with the clock, so the broker's holding can be compared only after it has
        // advanced.
        clock.advance(10s);
        expectContractsConserved();
    }

    EXPECT_EQ(savedPositions(), book.positions());
    EXPECT_TRUE(book.openPositions().isEmpty());
    // The walk proves little unless each of these exits and adds has happened at least once under
    // this seed.
    for (const char* kind : {"TP1 partial", "TP2 hit", "Stop loss", "rung:", "Trust criteria", "Louder", "Discord"})
        EXPECT_THAT(book.autoLog(), testing::Contains(testing::Field(&AutoTradeLogEntry::reason, HasText(kind))))
            << kind;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWalkTest, testing::Values(1U, 2U, 3U));

TEST(TradeHistory, IsRepeatableVariedAndInThePast)
{
    const QDateTime now = newYorkTime("2025-11-17 10:00");
    const auto records = TradeHistory::closed(200, now);
    ASSERT_EQ(records.size(), 200);
    EXPECT_EQ(records, TradeHistory::closed(200, now));

    QSet<QUuid> ids;
    QSet<QString> reasons;
    for (const PaperPosition& record : records) {
        EXPECT_TRUE(record.createdAt < record.exitedAt && record.exitedAt <= now);
        ids.insert(record.id);
        reasons.insert(record.closeReason->left(6));
    }
    EXPECT_EQ(ids.size(), 200);
    EXPECT_GE(reasons.size(), 7);
    // An empty optional compares as less than any number, so a record without a P/L is no win.
    const auto wins =
        std::ranges::count_if(records, [](const auto& record) { return record.realizedPLDollars() > 0.0; });
    EXPECT_THAT(wins, testing::AllOf(testing::Gt(70), testing::Lt(140)));
}

} // namespace
} // namespace corvantine
