/*
 * Fills a home's files with credentials, settings and trades. The public functions do not depend
 * on each other: each opens the home for itself, writes through the storage or through classes
 * built over it, and ends with check(). The results of single writes are dropped on the way,
 * because the storage holds on to a write error and check() throws it at the end. What was written
 * before a failure stays in the home.
 */
#include "demo/Seeding.h"

#include "alerts/DiscordBot.h"
#include "alerts/DiscordWebhook.h"
#include "analysis/ScannerSettings.h"
#include "core/Keychain.h"
#include "discord/DiscordMonitor.h"
#include "scanner/GenerateSignalConfig.h"
#include "standins/TradeHistory.h"
#include "trading/PaperAccount.h"
#include "trading/PaperPositions.h"

namespace corvantine::Seeding {
namespace {

/// A home's files. Whatever could not be saved is thrown by check().
struct SeededHome {
    // Has to be declared before the keychain, whose initialiser uses it.
    Storage storage;
    Keychain keychain{storage};

    void check() const
    {
        if (!storage.writeError().isEmpty())
            throw Error(storage.writeError());
    }
};

PaperPosition openPosition(const StandInWorld& world, qsizetype index)
{
    const QStringList& tickers = GenerateSignalConfig::watchlist();
    // Steps through the watchlist seven places at a time, from place 1 to 8 to 15, wrapping at the
    // end. No ticker repeats within one round as long as the list's length is not a multiple of 7.
    const QString& ticker = tickers[(index * 7 + 1) % tickers.size()];
    const auto side =
        world.market.quote(ticker).value().dayChange() < 0.0 ? SignalDirection::put : SignalDirection::call;
    // From the second round on, when tickers come up again, a later expiration is asked for.
    const OptionContract contract = world.nearTheMoney(ticker, side, index < tickers.size() ? 8 : 15);
    constexpr std::array entryShares{0.93, 1.04, 0.97, 0.90, 1.02};
    constexpr std::array strategies{ManageStrategy::shortDTE, ManageStrategy::swing, ManageStrategy::runner};
    // The quantity aims at about 6 points of premium: a mid of 2.00 gives 3 contracts, 0.50 gives
    // 12 and is cut to 5, and 20.00 rounds to 0 and is raised to 1. The entry is a share of the
    // mid in whole cents, so at 2.00 the first position cost 1.86 and starts with a gain, while
    // the second cost 2.08 and starts with a loss. Scores run 80, 83, 86, 89, 92 and begin again.
    const PaperBuy buy{
        .ticker = ticker,
        .contract = contract,
        .quantity = std::clamp<qint64>(std::llround(6 / contract.mid.value()), 1, 5),
        .entryPrice = std::round(contract.mid.value() * entryShares[index % entryShares.size()] * 100) / 100,
        .thesis = u"Simulated trade that follows the day's trend."_s,
        .stopPlan = u"Stop at -20% of the premium."_s,
        .takeProfitPlan = u"Half at the first target, the rest at the second."_s,
        .score = 80 + static_cast<int>(index * 3 % 15),
        .autoManageEnabled = true,
        .strategy = strategies[index % strategies.size()],
    };
    // Each position is a minute older than the one before, and the first is a minute old, so none
    // is dated at or after the clock's present.
    return buy.toPosition(world.clock.now().addSecs(-60 * (index + 1)));
}

} // namespace

void brokerCredentials(const QString& homeFolder)
{
    SeededHome home{Storage(homeFolder)};
    std::ignore = home.keychain.set(Keychain::clientSecretKey, StandInBroker::clientSecret);
    std::ignore = home.keychain.set(Keychain::refreshTokenKey, StandInBroker::refreshToken);
    std::ignore = home.keychain.set(Keychain::labelKey, u"Simulated"_s);
    home.check();
}

void discord(const QString& homeFolder, const StandInWorld& world)
{
    SeededHome home{Storage(homeFolder)};
    HttpClient http(world.clock);
    // The webhook and the bot save through this home's storage and keychain, so the check() at the
    // end covers their writes too.
    DiscordWebhook webhook(home.storage, home.keychain, http);
    webhook.setWebhookURL(world.discord.webhookUrl());
    webhook.set(&DiscordWebhook::Values::enabled, true);
    DiscordBot bot(home.storage, home.keychain, http, world.discord.restUrl());
    bot.setBotToken(StandInDiscord::botToken);
    bot.set(&DiscordBot::Values::userId, StandInDiscord::ownerId);

    std::ignore = home.keychain.set(Keychain::discordUserTokenKey, StandInDiscord::userToken);
    std::ignore = home.storage.save(DiscordMonitor::fileName,
                                    MonitorPrefs{.enabled = true, .channelIds = StandInWorld::alertChannel});
    home.check();
}

void autoTrading(const QString& homeFolder, const StandInWorld& world)
{
    SeededHome home{Storage(homeFolder)};
    std::ignore = home.storage.save(ScannerSettings::fileName,
                                    ScannerSettings::Values{.autoScanEnabled = true, .autoScanIntervalSeconds = 20});

    using Values = PaperAccount::Values;
    PaperAccount account(home.storage, world.clock);
    account.set(&Values::startingBalance, 50'000);
    // The limits are fractions: of the starting 50,000, 0.02 is 1,000 and 0.15 is 7,500.
    account.set(&Values::riskPerTradePct, 0.02);
    account.set(&Values::maxPortfolioRiskPct, 0.15);
    account.set(&Values::allowSingleContractMinimum, true);
    account.set(&Values::autoPaperBuyEnabled, true);
    home.check();
}

void book(const QString& homeFolder, const StandInWorld& world, qsizetype closedCount, qsizetype openCount)
{
    // The whole list is made before the home is opened, so a ticker without a distant enough
    // expiration throws before anything is written.
    QList<PaperPosition> positions;
    for (qsizetype index = 0; index < openCount; ++index)
        positions.append(openPosition(world, index));
    positions += TradeHistory::closed(closedCount, world.clock.now());

    SeededHome home{Storage(homeFolder)};
    std::ignore = home.storage.save(PaperPositions::fileName, positions);
    home.check();
}

} // namespace corvantine::Seeding
