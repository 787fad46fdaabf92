#include "support/TradingRig.h"

namespace corvantine {

TradingRig::TradingRig()
{
    book.link({&account, &notifications, &webhook, &bot, &executor});
}

void TradingRig::enableDiscord()
{
    webhook.setWebhookURL(discord.webhookUrl());
    webhook.set(&DiscordWebhook::Values::enabled, true);
    bot.setBotToken(StandInDiscord::botToken);
    bot.set(&DiscordBot::Values::userId, StandInDiscord::ownerId);
    bot.set(&DiscordBot::Values::enabled, true);
}

PaperBuy TradingRig::spyCall(qint64 quantity, double price, ManageStrategy strategy)
{
    return {.ticker = u"SPY"_s,
            .contract = {.symbol = u"SPY   251219C00580000"_s,
                         .underlying = u"SPY"_s,
                         .expiration = u"2025-12-19"_s,
                         .daysToExpiration = 31,
                         .strike = 580},
            .quantity = quantity,
            .entryPrice = price,
            .thesis = u"Breakout"_s,
            .score = 85,
            .autoManageEnabled = true,
            .strategy = strategy};
}

PaperPosition TradingRig::buyLive(PaperBuy order)
{
    order.liveAccount = StandInBroker::account;
    // Adds to the present holding, so buys of 2 and then 3 contracts leave 5 with the broker. This
    // comes before the buy, so the broker already holds them when the book records the position.
    broker.setHolding(order.contract.symbol, broker.holding(order.contract.symbol) + order.quantity);
    return buy(order);
}

void TradingRig::setPositions(const QList<PaperPosition>& positions)
{
    // Goes the way of a download from the sync server: encoded as JSON and applied as a whole.
    ASSERT_TRUE(book.applySyncedPositions(Json::encode(positions)));
}

void TradingRig::tick(double mid, std::optional<double> underlyingChange)
{
    LivePrices prices;
    // Positions in the same contract share one entry. A mid of 1.50 gives a bid of 1.49 and an ask
    // of 1.51.
    for (const PaperPosition& position : book.openPositions()) {
        prices.insert(position.contractSymbol, {.underlyingChangePct = underlyingChange,
                                                .contractBid = mid - 0.01,
                                                .contractAsk = mid + 0.01,
                                                .contractMid = mid,
                                                .refreshedAt = clock.now()});
    }
    book.applyPrices(prices);
}

QList<PaperPosition> TradingRig::savedPositions() const
{
    // Decodes the file itself, so a change that the book holds only in memory does not show.
    return Json::decode<QList<PaperPosition>>(readFile(PaperPositions::fileName));
}

} // namespace corvantine
