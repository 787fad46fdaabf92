#include "standins/SimulatedMarket.h"

#include "analysis/BlackScholes.h"
#include "analysis/OptionsSelector.h"
#include "analysis/ScannerSettings.h"
#include "analysis/SignalScoring.h"
#include "analysis/TrendAnalyzer.h"
#include "support/BrokerRig.h"

namespace corvantine {
namespace {

struct SimulatedMarketTest : testing::Test, BrokerRig {
    EquityQuote quote(const QString& symbol) const { return market.quote(symbol).value(); }

    // The span is 90 calendar days back from the clock's present, not 90 bars.
    QList<Candle> dailyBars(const QString& symbol) const
    {
        return market.candles(symbol, FeedSource::daily, clock.now().addDays(-90));
    }

    // The three lists run in parallel, so an index means the same day in each. The value() at the
    // end throws when there is no result, which fails the calling test.
    TrendAnalyzer::Result trendOf(const QString& symbol) const
    {
        QList<double> highs;
        QList<double> lows;
        QList<double> closes;
        for (const Candle& bar : dailyBars(symbol)) {
            highs += bar.high;
            lows += bar.low;
            closes += bar.close;
        }
        return TrendAnalyzer::analyze(highs, lows, closes).value();
    }

    // Narrows the chain to the allowed expirations, fetches only the contracts near the spot
    // price, and lets the selector choose among those. A diagnostic in place of a candidate
    // becomes an empty result.
    std::optional<OptionContract> pick(const QString& symbol, SignalDirection direction) const
    {
        const auto constraints = OptionsSelector::standardConstraints(settings);
        const RawChain chain = market.chain(symbol).value();
        const double spot = quote(symbol).last.value();
        const auto window = OptionsSelector::expirationsWithin(chain, constraints.minDTE, constraints.maxDTE);
        QHash<QString, OptionContract> contracts;
        for (const QString& occSymbol : OptionsSelector::symbolsNearSpot(window, direction, spot))
            contracts.insert(occSymbol, market.option(occSymbol).value());
        const auto picked = OptionsSelector::pickWithDiagnostic(direction, spot, chain, contracts, constraints);
        const auto* candidate = std::get_if<OptionsSelector::Candidate>(&picked);
        return candidate ? std::optional(candidate->contract) : std::nullopt;
    }

    /// The contract of the first symbol that passes the scanner's rules.
    std::optional<OptionContract> scannerSignal() const
    {
        const SignalScoring::MarketContext context{quote(u"SPY"_s).dayChange(), quote(u"QQQ"_s).dayChange()};
        for (const QString& symbol : settings.values().watchlist) {
            const auto scored = SignalScoring::score(quote(symbol), market.metrics(symbol), context, clock);
            // A score equal to the minimum passes.
            if (scored.score < settings.values().minScore)
                continue;
            // A symbol that scores well but has no acceptable contract does not end the search;
            // the next symbol gets its turn.
            if (auto contract = pick(symbol, scored.direction))
                return contract;
        }
        return std::nullopt;
    }

    /// Stricter than the gates of Generate Signal: a trend this strong, with contracts this good, has a confidence of
    /// 70 at least.
    bool hasTrendSignal(const QString& symbol) const
    {
        // An unknown earnings date counts as 0 days and is refused like a near one. Eight days is
        // the first distance that passes.
        if (SignalScoring::daysToEarnings(market.metrics(symbol).value(), clock).value_or(0) <= 7)
            return false;
        const TrendAnalyzer::Result trend = trendOf(symbol);
        if (trend.direction == TrendAnalyzer::TrendDirection::neutral || trend.score < 90)
            return false;
        const auto side =
            trend.direction == TrendAnalyzer::TrendDirection::bullish ? SignalDirection::call : SignalDirection::put;
        const auto window = OptionsSelector::expirationsWithin(market.chain(symbol).value(), 3, 45);
        bool found = false;
        for (const QString& occSymbol :
             OptionsSelector::symbolsNearSpot(window, side, quote(symbol).last.value(), 0.1)) {
            const OptionContract contract = market.option(occSymbol).value();
            // The delta of a put is negative, hence the inner abs(): a delta of -0.37 is 0.03 off
            // the target.
            const double offTarget = std::abs(std::abs(contract.delta.value()) - 0.4);
            const double spread = (contract.ask.value() - contract.bid.value()) / contract.mid.value();
            // One poor contract within 0.05 of the target rejects the whole symbol, while only one
            // closer than 0.04 counts as found. A delta of 0.445 is 0.045 off: it must have a
            // narrow spread and enough open interest, yet it does not make a signal.
            if (offTarget <= 0.05 && (spread > 0.05 || contract.openInterest.value() < 500))
                return false;
            found = found || offTarget < 0.04;
        }
        return found;
    }

    SimulatedMarket market{clock};
    ScannerSettings settings{storage, clock};
};

TEST_F(SimulatedMarketTest, PricesFollowFromTheSeedAndTheTimeAlone)
{
    for (const QString& symbol : {u"AAPL"_s, u"ZZZZ"_s}) {
        // A second market on the same clock must give equal quotes, so no quote may depend on what
        // an instance was asked before. Another seed must give other prices.
        EXPECT_EQ(SimulatedMarket(clock).quote(symbol), quote(symbol));
        EXPECT_NE(SimulatedMarket(clock, 2).quote(symbol), quote(symbol));
    }
    clock.setNow(newYorkTime("2045-06-05 12:00"));
    // Nearly twenty years on, the price must still lie between 570 and 770, so it may not drift
    // away with time.
    EXPECT_NEAR(quote(u"SPY"_s).last.value(), 670, 100);
    EXPECT_NEAR(quote(u"/MESZ25:XCME"_s).last.value() / quote(u"SPY"_s).last.value(), 10.07, 0.01);
    EXPECT_FALSE(quote(u"VIX"_s).bid);
}

TEST_F(SimulatedMarketTest, BarsAgreeWithEveryQuoteOfTheDay)
{
    const QString symbol = u"TSLA"_s;
    const QDateTime open = newYorkTime("2025-11-21 09:30");
    clock.setNow(open);
    // Both extremes start from the day's open, so the first quote is already held against them.
    double high = quote(symbol).dayOpen.value();
    double low = high;
    // Steps through the session tick by tick. The day's high and low in each quote may cover only
    // the prices seen up to then, not those still to come.
    for (; clock.now() < newYorkTime("2025-11-21 16:00"); clock.suspend(TradingTime::tickLength)) {
        const EquityQuote now = quote(symbol);
        high = std::max(high, now.last.value());
        low = std::min(low, now.last.value());
        ASSERT_EQ(std::pair(now.dayLow.value(), now.dayHigh.value()), std::pair(low, high));
    }

    const EquityQuote closing = quote(symbol);
    // A daily bar is stamped with midnight UTC of its trading day, not with the New York open.
    const Candle day{QDateTime(QDate(2025, 11, 21), QTime(0, 0), Qt::UTC),
                     closing.dayOpen.value(),
                     high,
                     low,
                     closing.last.value(),
                     closing.dayVolume};
    // One minute before Monday's open, the last daily bar must still be Friday's.
    clock.setNow(newYorkTime("2025-11-24 09:29"));
    EXPECT_EQ(dailyBars(symbol).last(), day);
    const QList<Candle> intraday = market.candles(symbol, 5min, open);
    // From 09:30 to 16:00 are 390 minutes, which make 78 bars of 5 minutes. The weekend and
    // Monday's early morning add none.
    ASSERT_EQ(intraday.size(), 78);
    EXPECT_EQ(intraday.last().close, day.close);
    EXPECT_EQ(std::ranges::max(intraday, {}, &Candle::high).high, high);

    // At 09:30 the new day begins, and Friday's close becomes the previous close.
    clock.suspend(1min);
    EXPECT_EQ(quote(symbol).prevClose, day.close);
}

TEST_F(SimulatedMarketTest, OptionsArePricedFromSpotAndFollowAPush)
{
    useMarket(market);
    signIn();
    const QString symbol = pick(u"NVDA"_s, SignalDirection::put).value().symbol;
    const OptionContract before = await(api.getOptionMarketData({symbol})).at(0);
    const EquityQuote spot = await(api.getEquityQuotes({u"NVDA"_s})).at(0);
    // Works back from the mid price to the volatility that explains it. It must match the quoted
    // one within half a percentage point, which ties the option's price to the spot price of the
    // same moment.
    const auto solved = BlackScholes::solveIV(
        BlackScholes::Kind::put, before.mid.value(), spot.last.value(), before.strike,
        BlackScholes::yearsToExpiry(before.expiration, clock.now()).value(), BlackScholes::riskFreeRate);
    EXPECT_NEAR(solved.value(), before.impliedVolatility.value(), 0.005);

    market.push(u"NVDA"_s, -0.05);
    EXPECT_NEAR(quote(u"NVDA"_s).last.value(), spot.last.value() * 0.95, 0.01);
    EXPECT_EQ(quote(u"NVDA"_s).prevClose, spot.prevClose);
    // A fall of 5% must lift the put by more than half, while the previous close stays as it was.
    EXPECT_GT(market.option(symbol).value().mid.value(), 1.5 * before.mid.value());

    clock.suspend(21 * 24h);
    EXPECT_FALSE(market.option(symbol));
}

TEST_F(SimulatedMarketTest, BothScansFindASignalAtAnyTimeOfAnyWeekday)
{
    // Fifteen days are two weeks and a day, so each step lands on the next weekday: Monday
    // 2025-11-17, Tuesday 2025-12-02, and so on. From a Friday, 17 days lead to a Monday, so no
    // step lands on a weekend.
    for (QDate day(2025, 11, 17); day < QDate(2027, 1, 1); day = day.addDays(day.dayOfWeek() == Qt::Friday ? 17 : 15)) {
        // The times include the first and the last second of the session.
        for (const QTime time : {QTime(9, 30), QTime(9, 41), QTime(12, 17), QTime(15, 59, 59)}) {
            clock.setNow(Dates::instantAt(day, time, Dates::newYork()));
            SCOPED_TRACE(Dates::isoText(clock.now()).toStdString());
            EXPECT_TRUE(scannerSignal());
            EXPECT_TRUE(std::ranges::any_of(settings.values().watchlist,
                                            [this](const QString& symbol) { return hasTrendSignal(symbol); }));
        }
    }
}

TEST_F(SimulatedMarketTest, SomeSymbolsTrendUpSomeDownAndSomeNot)
{
    for (int month = 0; month < 6; ++month, clock.suspend(30 * 24h)) {
        QMap<TrendAnalyzer::TrendDirection, int> counts;
        for (const QString& symbol : settings.values().watchlist)
            ++counts[trendOf(symbol).direction];
        // The map gets a key only for a direction that occurred, so a size of 3 means that each of
        // the three was seen.
        EXPECT_EQ(counts.size(), 3) << month;
    }
}

TEST_F(SimulatedMarketTest, ASignalsPremiumSoonMovesFarEnoughForAnExit)
{
    int quick = 0;
    for (int week = 0; week < 10; ++week) {
        // The weekday moves on with the week: week 0 is a Monday, week 3 adds 24 days and is a
        // Thursday, and week 5 is a Monday again.
        clock.setNow(newYorkTime("2025-11-17 11:00").addDays(week * 7 + week % 5));
        const OptionContract bought = scannerSignal().value();
        // The change is a fraction of the price paid: from 2.00 to 2.50 is 0.25, which ends the
        // wait.
        const auto change = [&] { return market.option(bought.symbol).value().mid.value() / bought.mid.value() - 1; };
        const QDateTime limit = clock.now().addSecs(1800);
        while (clock.now() < limit && std::abs(change()) < 0.25)
            clock.suspend(5s);
        // The loop ends on the move or on the limit of 30 minutes. A clock still short of the
        // limit tells that the move ended it.
        quick += clock.now() < limit ? 1 : 0;
    }
    EXPECT_GE(quick, 6);
}

} // namespace
} // namespace corvantine
