#pragma once

#include "broker/TastytradeStore.h"
#include "standins/StandInBroker.h"
#include "standins/StandInDXLink.h"
#include "support/Rig.h"

namespace corvantine {

/// A Rig with a broker session in front of the stand-in broker. It starts signed out, and without a DXLink feed: the
/// stream then only reports that it could not start, and no timer runs.
struct BrokerRig : Rig {
    StandInBroker broker{clock};
    /// Nobody is told of it before offerFeed().
    StandInDXLink dxlink{clock};
    TastytradeStore session{clock, http, storage, keychain, broker.url()};
    TastytradeAPI& api = session.api();

    /// Signs in without saving the credentials, and forgets the requests that this took. The clock does not move.
    void signIn()
    {
        await(session.connect(StandInBroker::clientSecret, StandInBroker::refreshToken, false));
        ManualClock::settle();
        ASSERT_TRUE(session.isSignedIn()) << session.auth().message.toStdString();
        broker.clearRequests();
    }

    /// Lets the broker hand out the feed's address and token. After signIn() this serves daily bars alone; before it,
    /// the live stream too.
    void offerFeed() { broker.setStreamer(dxlink.url(), StandInDXLink::token); }

    /// Serves quotes, chains and bars from a market, such as a SimulatedMarket.
    void useMarket(const FeedSource& market)
    {
        broker.setMarketSource(&market);
        dxlink.setFeedSource(&market);
    }
};

} // namespace corvantine
