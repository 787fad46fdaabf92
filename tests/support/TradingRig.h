#pragma once

#include "alerts/DiscordBot.h"
#include "alerts/DiscordWebhook.h"
#include "alerts/Notifications.h"
#include "standins/RecordingNotifier.h"
#include "standins/StandInDiscord.h"
#include "support/BrokerRig.h"
#include "trading/LiveOrderExecutor.h"
#include "trading/PaperAccount.h"
#include "trading/PaperPositions.h"
#include "trading/TradingGate.h"

namespace corvantine {

/// A BrokerRig with the trading engine and its alert channels, linked as in the product. The book polls the stand-in
/// broker once signIn() has been called; without it, tick() hands the book its prices.
struct TradingRig : BrokerRig {
    StandInDiscord discord{clock};
    RecordingNotifier notifier;
    Notifications notifications{storage, notifier};
    /// Both are off until enableDiscord().
    DiscordWebhook webhook{storage, keychain, http};
    DiscordBot bot{storage, keychain, http, discord.restUrl()};

    TradingGate gate{clock};
    PaperAccount account{storage, clock};
    LiveOrderExecutor executor{api, storage, clock, gate, notifications};
    PaperPositions book{clock, storage, gate, api, session};

    TradingRig();

    /// Points the webhook and the bot at `discord` and switches them on.
    void enableDiscord();

    /// A manual, auto-managed buy of the SPY 580 call of 2025-12-19, which is too far off for any time stop.
    static PaperBuy spyCall(qint64 quantity, double price, ManageStrategy strategy = ManageStrategy::shortDTE);
    PaperPosition buy(const PaperBuy& order) { return book.fakeBuy(order).position.value(); }
    /// Also links the position to the stand-in broker's account, and lets that hold the contracts.
    PaperPosition buyLive(PaperBuy order);
    /// Replaces the book's records.
    void setPositions(const QList<PaperPosition>& positions);

    /// One successful poll, without a request, that finds every open contract at this mid, a cent from bid and ask.
    void tick(double mid, std::optional<double> underlyingChange = {});
    /// What the book's file holds.
    QList<PaperPosition> savedPositions() const;
};

} // namespace corvantine
