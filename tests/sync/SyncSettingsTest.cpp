#include "SyncRig.h"
#include "core/Text.h"

namespace corvantine {
namespace {

struct SyncSettings : SyncRig {
    const QString accountName = PaperAccount::fileName;

    /// Both devices signed in, and the account's settings as the desk last set them.
    void signInBoth(const QString& account = SyncDevice::email)
    {
        ASSERT_TRUE(await(desk->sync.createAccount(account, password)));
        ASSERT_TRUE(await(laptop->sync.signIn(account, password)));
        clock.advance(6s);
    }
    /// Lets the upload of a change of `name` go unanswered and never arrive, and signs out a second later.
    void loseUploadAndSignOut(const QString& name)
    {
        server.script({.method = "PUT", .target = name, .drop = true});
        ASSERT_TRUE(clock.advanceUntil([this] { return desk->sync.phase() == Phase::unreachable; }, 10s));
        clock.advance(1s);
        await(desk->sync.signOut());
    }
};

/// A switch that stops automatic buying, set by the trader or the circuit breaker, and how another device changes
/// something else of its file.
struct BuyingStop {
    const char* name;
    QString file;
    std::function<void(SyncedDesk&)> start;
    std::function<void(SyncedDesk&)> stop;
    std::function<bool(const SyncedDesk&)> stopped;
    std::function<void(SyncedDesk&, int)> changeAnother;
    std::function<bool(const SyncedDesk&, int)> hasAnother;
    const char* kept;
};

const QList<BuyingStop>& buyingStops()
{
    using Values = PaperAccount::Values;
    static const QList<BuyingStop> stops{
        {"BreakerHalt", PaperAccount::fileName,
         [](SyncedDesk& desk) { ASSERT_TRUE(desk.account.set(&Values::riskPerTradePct, 0.02)); },
         [](SyncedDesk& desk) { desk.account.haltAutoBuy(u"3 losing auto-trades in a row"_s); },
         [](const SyncedDesk& desk) { return desk.account.values().autoBuyHalted; },
         [](SyncedDesk& desk, int upload) {
             ASSERT_TRUE(desk.account.set(&Values::maxConsecutiveAutoBuyLosses, upload));
         },
         [](const SyncedDesk& desk, int upload) { return desk.account.values().maxConsecutiveAutoBuyLosses == upload; },
         "The halt of automatic buying stays in place (3 losing auto-trades in a row), as last set on this device."},
        {"AutoPaperBuyOff", PaperAccount::fileName,
         [](SyncedDesk& desk) { ASSERT_TRUE(desk.account.set(&Values::autoPaperBuyEnabled, true)); },
         [](SyncedDesk& desk) { ASSERT_TRUE(desk.account.set(&Values::autoPaperBuyEnabled, false)); },
         [](const SyncedDesk& desk) { return !desk.account.values().autoPaperBuyEnabled; },
         [](SyncedDesk& desk, int upload) {
             ASSERT_TRUE(desk.account.set(&Values::maxConsecutiveAutoBuyLosses, upload));
         },
         [](const SyncedDesk& desk, int upload) { return desk.account.values().maxConsecutiveAutoBuyLosses == upload; },
         "Auto Paper Buy stays off, as last set on this device."},
        {"MonitorAutoBuyOff", SyncedDesk::monitorPrefsName,
         [](SyncedDesk& desk) { desk.setMonitorPrefs(u"autoBuyEnabled"_s, true); },
         [](SyncedDesk& desk) { desk.setMonitorPrefs(u"autoBuyEnabled"_s, false); },
         [](const SyncedDesk& desk) { return desk.monitorPrefs().value(u"autoBuyEnabled").toBool(true) == false; },
         [](SyncedDesk& desk, int upload) { desk.setMonitorPrefs(u"autoBuyMinConfidence"_s, 60 + upload); },
         [](const SyncedDesk& desk, int upload) {
             return desk.monitorPrefs().value(u"autoBuyMinConfidence").toInt() == 60 + upload;
         },
         "Discord monitor auto-buy stays off, as last set on this device."},
        {"MonitorOff", SyncedDesk::monitorPrefsName, [](SyncedDesk& desk) { desk.setMonitorPrefs(u"enabled"_s, true); },
         [](SyncedDesk& desk) { desk.setMonitorPrefs(u"enabled"_s, false); },
         [](const SyncedDesk& desk) { return desk.monitorPrefs().value(u"enabled").toBool(true) == false; },
         [](SyncedDesk& desk, int upload) { desk.setMonitorPrefs(u"autoBuyMinConfidence"_s, 60 + upload); },
         [](const SyncedDesk& desk, int upload) {
             return desk.monitorPrefs().value(u"autoBuyMinConfidence").toInt() == 60 + upload;
         },
         "The Discord monitor stays off, as last set on this device."},
    };
    return stops;
}

/// As the issue measured it: the stop is made while signed out, or its upload is lost and the desk signs out a second
/// later; another device uploads that file 0 to 2 times; the desk signs in, after a relaunch or not.
struct StopBeforeSignIn {
    int stop;
    bool signedOut;
    int laptopUploads;
    bool relaunch;

    friend void PrintTo(const StopBeforeSignIn& row, std::ostream* out)
    {
        *out << buyingStops().at(row.stop).name << (row.signedOut ? " signed out " : " upload lost ")
             << row.laptopUploads;
    }
};

struct SyncSettingsAfterAStop : SyncSettings, testing::WithParamInterface<StopBeforeSignIn> {
};

TEST_P(SyncSettingsAfterAStop, ASignInNeverTurnsBuyingBackOnAndTheStopGoesUpToEveryDevice)
{
    const auto& [index, signedOut, laptopUploads, relaunch] = GetParam();
    const BuyingStop& stop = buyingStops().at(index);
    stop.start(*desk.operator->());
    signInBoth();
    ASSERT_FALSE(stop.stopped(*laptop.operator->()));

    clock.advance(1min);
    if (signedOut) {
        await(desk->sync.signOut());
        stop.stop(*desk.operator->());
    } else {
        stop.stop(*desk.operator->());
        loseUploadAndSignOut(stop.file);
    }
    if (relaunch)
        desk.restart();
    ASSERT_TRUE(stop.stopped(*desk.operator->()));
    for (int upload = 1; upload <= laptopUploads; ++upload) {
        clock.advance(1min);
        stop.changeAnother(*laptop.operator->(), upload);
        clock.advance(6s);
    }
    ASSERT_FALSE(stop.stopped(*laptop.operator->()));

    clock.advance(1min);
    ASSERT_TRUE(await(desk->sync.signIn(email, password)));
    EXPECT_TRUE(stop.stopped(*desk.operator->()));
    EXPECT_TRUE(desk->sync.standingNotices().contains(QString::fromUtf8(stop.kept)))
        << desk->sync.standingNotices().join(u"|"_s).toStdString();
    // Which copy wins stays: the other device's later change of another setting is taken, and the desk's copy is kept.
    if (laptopUploads > 0)
        EXPECT_TRUE(stop.hasAnother(*desk.operator->(), laptopUploads));
    const QStringList fileNotices = desk->sync.standingNotices().filter(stop.file + u" had changes"_s);
    EXPECT_EQ(fileNotices.size(), laptopUploads > 0 ? 1 : 0) << fileNotices.join(u"|"_s).toStdString();
    clock.advance(12s);
    EXPECT_TRUE(stop.stopped(*laptop.operator->()));
    if (laptopUploads > 0)
        EXPECT_TRUE(stop.hasAnother(*laptop.operator->(), laptopUploads));
    EXPECT_TRUE(laptop->sync.standingNotices().isEmpty()) << laptop->sync.standingNotices().join(u"|"_s).toStdString();
}

std::vector<StopBeforeSignIn> everyStopBeforeSignIn()
{
    std::vector<StopBeforeSignIn> rows;
    for (int stop = 0; stop < buyingStops().size(); ++stop) {
        for (const bool signedOut : {true, false}) {
            for (const int uploads : {0, 1, 2})
                rows.push_back({stop, signedOut, uploads, uploads == 1});
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(, SyncSettingsAfterAStop, testing::ValuesIn(everyStopBeforeSignIn()), [](const auto& info) {
    return qformat("{}{}After{}Uploads", buyingStops().at(info.param.stop).name,
                   info.param.signedOut ? "SignedOut" : "UploadLost", info.param.laptopUploads)
        .toStdString();
});

TEST_F(SyncSettings, TheLaterChoiceOfAnyDeviceStandsAndAStopOnlyOverAnOlderOne)
{
    using Values = PaperAccount::Values;
    struct Case {
        const char* what;
        std::function<void(SyncedDesk& here)> before;
        /// While `here` is signed out, each step a minute after the last.
        QList<std::function<void(SyncedDesk& here, SyncedDesk& there)>> meanwhile;
        bool halted;
        bool autoPaperBuy;
        const char* kept;
    };
    const auto halt = [](SyncedDesk& device) { device.account.haltAutoBuy(u"Paused from Discord"_s); };
    const auto autoBuy = [](SyncedDesk& device, bool on) {
        ASSERT_TRUE(device.account.set(&Values::autoPaperBuyEnabled, on));
    };
    const QList<Case> cases{
        {"switched off here, then off and on again there",
         [&](SyncedDesk& here) { autoBuy(here, true); },
         {[&](SyncedDesk& here, SyncedDesk&) { autoBuy(here, false); },
          [&](SyncedDesk&, SyncedDesk& there) { autoBuy(there, false); },
          [&](SyncedDesk&, SyncedDesk& there) { autoBuy(there, true); }},
         false,
         true,
         nullptr},
        {"halt lifted on purpose there",
         halt,
         {[&](SyncedDesk&, SyncedDesk& there) { there.account.resumeAutoBuy(); }},
         false,
         false,
         nullptr},
        {"halt lifted here after the breaker of the other device halted again",
         halt,
         {[&](SyncedDesk&, SyncedDesk& there) { there.account.resumeAutoBuy(); },
          [&](SyncedDesk&, SyncedDesk& there) { there.account.haltAutoBuy(u"Lost 3 in a row"_s); },
          [&](SyncedDesk& here, SyncedDesk&) { here.account.resumeAutoBuy(); }},
         false,
         false,
         "The halt of automatic buying stays lifted, as last set on this device."},
        {"halted here again after the other device lifted it",
         halt,
         {[&](SyncedDesk&, SyncedDesk& there) { there.account.resumeAutoBuy(); },
          [&](SyncedDesk& here, SyncedDesk&) { here.account.resumeAutoBuy(); },
          [&](SyncedDesk& here, SyncedDesk&) { halt(here); }},
         true,
         false,
         "The halt of automatic buying stays in place (Paused from Discord), as last set on this device."},
        {"a resume of buying that was not halted",
         [](SyncedDesk&) {},
         {[&](SyncedDesk&, SyncedDesk& there) { halt(there); },
          [&](SyncedDesk& here, SyncedDesk&) { here.account.resumeAutoBuy(); }},
         true,
         false,
         nullptr},
    };
    int account = 0;
    for (const auto& [what, before, meanwhile, halted, autoPaperBuy, kept] : cases) {
        SCOPED_TRACE(what);
        const QString email = qformat("trader{}@example.com", ++account);
        SyncDevice here{clock, server, u"Here"_s};
        SyncDevice there{clock, server, u"There"_s};
        before(*here.operator->());
        ASSERT_TRUE(await(here->sync.createAccount(email, password)));
        ASSERT_TRUE(await(there->sync.signIn(email, password)));
        clock.advance(6s);
        await(here->sync.signOut());
        here.restart();
        for (const auto& step : meanwhile) {
            clock.advance(1min);
            step(*here.operator->(), *there.operator->());
            clock.advance(6s);
        }
        clock.advance(1min);
        ASSERT_TRUE(await(here->sync.signIn(email, password)));
        clock.advance(12s);
        for (SyncDevice* device : {&here, &there}) {
            EXPECT_EQ((*device)->account.values().autoBuyHalted, halted);
            EXPECT_EQ((*device)->account.values().autoPaperBuyEnabled, autoPaperBuy);
        }
        EXPECT_EQ(here->sync.standingNotices().filter(u"as last set on this device"_s),
                  kept ? QStringList{QString::fromUtf8(kept)} : QStringList());
    }
}

/// Within a session too: a stop made here between two passes, while another device's upload of the same file comes
/// first, is not undone by its download.
TEST_F(SyncSettings, AStopMadeBetweenTwoPassesStandsOverAnotherDevicesUploadOfTheFile)
{
    for (const BuyingStop& stop : buyingStops()) {
        SCOPED_TRACE(stop.name);
        SyncDevice here{clock, server, u"Here"_s};
        SyncDevice there{clock, server, u"There"_s};
        const QString account = qformat("{}@example.com", stop.name);
        stop.start(*here.operator->());
        ASSERT_TRUE(await(here->sync.createAccount(account, password)));
        ASSERT_TRUE(await(there->sync.signIn(account, password)));
        clock.advance(12s);
        ASSERT_EQ(here->sync.phase(), Phase::active);
        ASSERT_EQ(there->sync.phase(), Phase::viewOnly);
        // This device's next pass waits for its heartbeat, which only it sends, while the other device uploads: the
        // pass then pulls that upload first.
        server.script({.method = "POST", .target = u"/v1/lease"_s, .delay = 8s});
        stop.stop(*here.operator->());
        stop.changeAnother(*there.operator->(), 1);
        clock.advance(20s);
        for (SyncDevice* device : {&here, &there}) {
            EXPECT_TRUE(stop.stopped(*device->operator->()));
            EXPECT_TRUE(stop.hasAnother(*device->operator->(), 1));
        }
        EXPECT_TRUE(here->sync.standingNotices().contains(QString::fromUtf8(stop.kept)));
    }
}

/// Any other setting that a sign-in replaces before it reached the account is said, as the book's trades are, and the
/// account's copy wins as before.
TEST_F(SyncSettings, ASettingThatNeverReachedTheAccountIsAnnouncedAtTheSignIn)
{
    using Values = PaperAccount::Values;
    for (const bool signedOut : {true, false}) {
        SCOPED_TRACE(signedOut ? "changed while signed out" : "upload lost");
        const QString account = signedOut ? email : u"partner@example.com"_s;
        ASSERT_TRUE(desk->account.set(&Values::riskPerTradePct, 0.02));
        signInBoth(account);
        if (signedOut) {
            await(desk->sync.signOut());
            ASSERT_TRUE(desk->account.set(&Values::riskPerTradePct, 0.03));
        } else {
            ASSERT_TRUE(desk->account.set(&Values::riskPerTradePct, 0.03));
            loseUploadAndSignOut(accountName);
        }
        const QByteArray mine = desk->storage.read(accountName).value();
        desk.restart();
        ASSERT_TRUE(laptop->account.set(&Values::maxPortfolioRiskPct, 0.1));
        clock.advance(7s);
        ASSERT_TRUE(await(desk->sync.signIn(account, password)));
        EXPECT_EQ(desk->account.values().riskPerTradePct, 0.02);
        EXPECT_EQ(desk->account.values().maxPortfolioRiskPct, 0.1);
        const QString backup = desk.folders(signInBackups).last();
        EXPECT_EQ(desk->storage.read(backup + u'/' + accountName), mine);
        EXPECT_EQ(desk->sync.standingNotices(),
                  QStringList{qformat("paper-account.json had changes that never reached your account. They were kept "
                                      "in {}.",
                                      backup)});
        desk->sync.dismissNotices(desk->sync.standingNotices());
        await(desk->sync.signOut());
        await(laptop->sync.signOut());
    }

    // Settings that are only older than the account's are replaced without a word.
    ASSERT_TRUE(await(desk->sync.signIn(email, password)));
    clock.advance(6s);
    await(desk->sync.signOut());
    desk.restart();
    ASSERT_TRUE(await(laptop->sync.signIn(email, password)));
    ASSERT_TRUE(laptop->account.set(&Values::riskPerTradePct, 0.04));
    clock.advance(6s);
    ASSERT_TRUE(await(desk->sync.signIn(email, password)));
    EXPECT_EQ(desk->account.values().riskPerTradePct, 0.04);
    EXPECT_EQ(desk->sync.standingNotices(), QStringList());
}

} // namespace
} // namespace corvantine
