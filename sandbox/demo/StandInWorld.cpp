#include "demo/StandInWorld.h"

#include "core/Dates.h"
#include "core/Text.h"

namespace corvantine {

StandInWorld::StandInWorld(Clock& worldClock, Duration llmPause)
    : clock(worldClock)
{
    // The members are built in the order of their declaration, clock and market first, so all the
    // servers exist by the time they are joined here.
    broker.setMarketSource(&market);
    broker.setStreamer(dxlink.url(), StandInDXLink::token);
    dxlink.setFeedSource(&market);
    // The tool goes into the temporary folder that environment() names as the place to look for
    // it.
    if (const Outcome installed = llm.install(toolFolder.path(), llmPause); !installed)
        throw Error(installed.error());
}

Environment StandInWorld::environment(const QString& homeFolder, Clock* ownClock, Notifier* ownNotifier)
{
    return {
        .clock = ownClock ? *ownClock : clock,
        .notifier = ownNotifier ? *ownNotifier : notifier,
        .homeFolder = homeFolder,
        .deviceName = u"Sandbox"_s,
        .brokerUrl = broker.url(),
        .discordRestUrl = discord.restUrl(),
        .discordGatewayUrl = discord.gatewayUrl(),
        .syncEndpoint = syncServer.baseUrl(),
        .updates = {.server = updateServer.url(),
                    .publicKey = updateServer.publicKey(),
                    .currentVersion = QStringLiteral(CORVANTINE_VERSION)},
        .llmPlaces = {.toolFolders = {toolFolder.path()}},
    };
}

void StandInWorld::keepNoRecords()
{
    // The stream has a switch of its own for messages, so it cannot join this loop.
    for (StandInServer* server :
         std::initializer_list<StandInServer*>{&broker, &discord, &syncServer, &updateServer, &llm})
        server->setKeepsRequests(false);
    dxlink.setKeepsMessages(false);
}

std::optional<QString> StandInWorld::keepAccountsIn(const QString& homeFolder)
{
    const QString folder = homeFolder + u"/Library/Application Support/Corvantine Sandbox"_s;
    // This one throws for a file that it cannot read, in which case the broker is not reached.
    syncServer.keepIn(folder);
    return broker.keepIn(folder);
}

OptionContract StandInWorld::nearTheMoney(const QString& ticker, SignalDirection side, int days) const
{
    const RawChain chain = market.chain(ticker).value();
    // Takes the first match, so it relies on expirations being listed nearest first: with 3, 7 and
    // 14 days to go, asking for 8 gives 14.
    const auto expiration =
        std::ranges::find_if(chain.expirations, [days](const auto& each) { return each.dte >= days; });
    if (expiration == chain.expirations.end())
        throw Error(qformat("{} has no expiration that far away.", ticker));
    const auto strike = expiration->nearestStrike(market.quote(ticker).value().last.value());
    return market.option(strike.value().symbolFor(side).value()).value();
}

void StandInWorld::postEntryAlert(const OptionContract& contract)
{
    // A 450 call on SPY for March 20 with an ask of 2.5 reads "BTO $SPY 450c 3/20 @2.50". A strike
    // of 452.5 keeps its fraction.
    discord.postMessage(alertChannel, qformat("BTO ${} {:g}{} {} @{:.2f}", contract.underlying, contract.strike,
                                              contract.optionType == SignalDirection::call ? 'c' : 'p',
                                              Dates::format(Dates::parseDay(contract.expiration).value(), u"M/d"),
                                              contract.ask.value()));
}

} // namespace corvantine
