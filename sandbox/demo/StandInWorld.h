#pragma once

#include "app/Environment.h"
#include "standins/RecordingNotifier.h"
#include "standins/SimulatedMarket.h"
#include "standins/StandInBroker.h"
#include "standins/StandInDXLink.h"
#include "standins/StandInDiscord.h"
#include "standins/StandInLlm.h"
#include "standins/StandInSyncServer.h"
#include "standins/StandInUpdateServer.h"

#include <QTemporaryDir>

namespace corvantine {

/// Every peer of the desk on loopback, over one simulated market. Several desks may share it.
struct StandInWorld {
    /// The channel that alerts are posted in.
    static inline const QString alertChannel = u"100000000000000001"_s;

    /// `llmPause` is how long the stand-in LLM tool takes for each line.
    explicit StandInWorld(Clock& worldClock, Duration llmPause = 0ms);

    /// For a desk that lives in `homeFolder`, on the world's clock unless it has one of its own, and telling the
    /// recording notifier unless it is given another.
    Environment environment(const QString& homeFolder, Clock* ownClock = nullptr, Notifier* ownNotifier = nullptr);
    /// Stops the servers from keeping what they were asked, for a long run.
    void keepNoRecords();
    /// The stand-in sync server keeps its accounts, and the stand-in broker its holdings and orders, in a folder of
    /// their own in the home, apart from the desk's files, so that a desk started again on that home stays signed in
    /// and can sell what it bought. Without it they last as long as the world. Says what became of a file that the
    /// broker could not read, if so; the sync server throws for one.
    [[nodiscard]] std::optional<QString> keepAccountsIn(const QString& homeFolder);

    /// The contract nearest the money of the first expiration that is at least `days` away.
    OptionContract nearTheMoney(const QString& ticker, SignalDirection side, int days = 7) const;
    /// Posts an entry alert for a contract, at its ask.
    void postEntryAlert(const OptionContract& contract);

    Clock& clock;
    SimulatedMarket market{clock};
    StandInBroker broker{clock};
    StandInDXLink dxlink{clock};
    StandInDiscord discord{clock};
    StandInSyncServer syncServer{clock};
    StandInUpdateServer updateServer{clock, syncServer};
    /// Answers the stand-in `claude` about the simulated market.
    StandInLlm llm{clock, market};
    RecordingNotifier notifier;
    /// Holds the stand-in `claude`.
    QTemporaryDir toolFolder;
};

} // namespace corvantine
