#include "SyncRig.h"
#include "core/Text.h"
#include "sync/SyncFiles.h"

#include <QJsonDocument>

#include <sstream>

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
        // The trader lifted the halt that he saw here, not the other device's new one, which stands.
        {"halt lifted here after the breaker of the other device halted again",
         halt,
         {[&](SyncedDesk&, SyncedDesk& there) { there.account.resumeAutoBuy(); },
          [&](SyncedDesk&, SyncedDesk& there) { there.account.haltAutoBuy(u"Lost 3 in a row"_s); },
          [&](SyncedDesk& here, SyncedDesk&) { here.account.resumeAutoBuy(); }},
         true,
         false,
         nullptr},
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

/// A device whose clock runs a little ahead of another's: the trader's stop of buying on the device that trades, made
/// after a choice on the other, comes back undone within the session, where no sign-in came between.
TEST_F(SyncSettings, AStopOnTheDeviceThatTradesStandsWhenTheOtherDevicesClockRunsAhead)
{
    const auto onLaptopClock = [this](std::chrono::seconds ahead, const std::function<void()>& act) {
        const QDateTime real = clock.now();
        clock.setNow(real.addSecs(ahead.count()));
        act();
        clock.setNow(real);
    };
    struct Row {
        const char* what;
        std::function<void(SyncedDesk&)> start;
        std::function<void(SyncedDesk&)> buy;
        std::function<void(SyncedDesk&)> stop;
        std::function<bool(const SyncedDesk&)> stopped;
    };
    const QList<Row> rows{
        {"monitor auto-buy", [](SyncedDesk& d) { d.setMonitorPrefs(u"autoBuyEnabled"_s, false); },
         [](SyncedDesk& d) { d.setMonitorPrefs(u"autoBuyEnabled"_s, true); },
         [](SyncedDesk& d) { d.setMonitorPrefs(u"autoBuyEnabled"_s, false); },
         [](const SyncedDesk& d) { return !d.monitorPrefs().value(u"autoBuyEnabled").toBool(); }},
        {"breaker halt", [](SyncedDesk& d) { d.account.haltAutoBuy(u"Paused from Discord"_s); },
         [](SyncedDesk& d) { d.account.resumeAutoBuy(); },
         [](SyncedDesk& d) { d.account.haltAutoBuy(u"3 losing auto-trades in a row"_s); },
         [](const SyncedDesk& d) { return d.account.values().autoBuyHalted; }},
    };
    int account = 0;
    for (const auto& [what, start, buy, stop, stopped] : rows) {
        for (const auto ahead : {0s, 5s, 120s}) {
            SCOPED_TRACE(qformat("{}, laptop ahead {} s", what, ahead.count()).toStdString());
            SyncDevice here{clock, server, u"Here"_s};
            SyncDevice there{clock, server, u"There"_s};
            start(*here.operator->());
            const QString email = qformat("skew{}@example.com", ++account);
            ASSERT_TRUE(await(here->sync.createAccount(email, password)));
            ASSERT_TRUE(await(there->sync.signIn(email, password)));
            clock.advance(12s);
            ASSERT_EQ(here->sync.phase(), Phase::active);
            onLaptopClock(ahead, [&] { buy(*there.operator->()); });
            clock.advance(12s);
            ASSERT_FALSE(stopped(*here.operator->()));
            // The trader, or the breaker, stops buying on the device that trades, 30 s after the other's choice.
            clock.advance(18s);
            stop(*here.operator->());
            clock.advance(30s);
            std::ostringstream seen;
            seen << what << ", ahead " << ahead.count() << " s: trading device stopped=" << stopped(*here.operator->())
                 << " other stopped=" << stopped(*there.operator->())
                 << " | here: " << here->sync.standingNotices().join(u" / "_s).toStdString()
                 << " | there: " << there->sync.standingNotices().join(u" / "_s).toStdString();
            EXPECT_TRUE(stopped(*here.operator->())) << seen.str();
            EXPECT_TRUE(stopped(*there.operator->())) << seen.str();
        }
    }
}

/// A stop made while signed out by the earlier version, which noted no time, then a sign-in with this one.
TEST_F(SyncSettings, AStopThatAnEarlierVersionMadeWhileSignedOutStandsAtTheSignIn)
{
    desk->setMonitorPrefs(u"autoBuyEnabled"_s, true);
    signInBoth();
    clock.advance(6s);
    await(desk->sync.signOut());
    QJsonObject prefs = desk->monitorPrefs();
    prefs.insert(u"autoBuyEnabled"_s, false);
    prefs.remove(u"autoBuyChangedAt"_s);
    ASSERT_TRUE(desk->storage.write(SyncedDesk::monitorPrefsName, QJsonDocument(prefs).toJson(QJsonDocument::Compact)));
    desk.restart();
    clock.advance(1min);
    ASSERT_TRUE(await(desk->sync.signIn(email, password)));
    clock.advance(12s);
    std::ostringstream seen;
    seen << "earlier-version stop: desk auto-buy=" << desk->monitorPrefs().value(u"autoBuyEnabled").toBool() << " | "
         << desk->sync.standingNotices().join(u" / "_s).toStdString();
    EXPECT_FALSE(desk->monitorPrefs().value(u"autoBuyEnabled").toBool()) << seen.str();
}

/// The breaker of the device that trades halts buying for a cause of its own while the trader, signed out on the other
/// device, lifts an earlier halt that device still showed: what the device that trades then shows.
TEST_F(SyncSettings, ANewHaltOfTheBreakerIsNotLiftedByTheResumeOfAnEarlierOneElsewhere)
{
    desk->account.haltAutoBuy(u"Paused from Discord"_s);
    signInBoth();
    clock.advance(6s);
    ASSERT_EQ(desk->sync.phase(), Phase::active);
    await(laptop->sync.signOut());
    clock.advance(1min);
    desk->account.resumeAutoBuy();
    clock.advance(1min);
    desk->account.haltAutoBuy(u"3 losing auto-trades in a row"_s);
    clock.advance(1min);
    // The laptop still shows the first halt, and the trader lifts it there.
    ASSERT_EQ(laptop->account.values().autoBuyHaltReason, u"Paused from Discord"_s);
    laptop->account.resumeAutoBuy();
    clock.advance(1min);
    ASSERT_TRUE(await(laptop->sync.signIn(email, password)));
    clock.advance(20s);
    std::ostringstream seen;
    seen << "trading device halted=" << desk->account.values().autoBuyHalted
         << " notices: " << desk->sync.standingNotices().join(u" / "_s).toStdString()
         << " | laptop: " << laptop->sync.standingNotices().join(u" / "_s).toStdString();
    EXPECT_TRUE(desk->account.values().autoBuyHalted) << seen.str();
    EXPECT_TRUE(laptop->account.values().autoBuyHalted) << seen.str();
    // The resume that did not reach the account is said where it was made, and kept.
    EXPECT_EQ(laptop->sync.standingNotices()
                  .filter(u"paper-account.json had changes that never reached your account"_s)
                  .size(),
              1)
        << seen.str();
}

/// A sign-in after a sign-out where only the other device changed a setting: the local copy is only older. With the
/// last session written by this version, and as the earlier version wrote it, without the settings' hashes.
TEST_F(SyncSettings, AnOlderSettingIsReplacedWithoutAWordAlsoAfterAnEarlierVersionsLastSession)
{
    using Values = PaperAccount::Values;
    for (const bool earlierVersion : {false, true}) {
        SCOPED_TRACE(earlierVersion ? "earlier version's last session" : "this version's");
        const QString account = earlierVersion ? u"old@example.com"_s : u"new@example.com"_s;
        ASSERT_TRUE(desk->account.set(&Values::riskPerTradePct, 0.02));
        desk->setMonitorPrefs(u"autoBuyMinConfidence"_s, 70);
        signInBoth(account);
        clock.advance(6s);
        await(desk->sync.signOut());
        if (earlierVersion) {
            QJsonObject last =
                QJsonDocument::fromJson(desk->storage.read(u"sync-last-session.json"_s).value()).object();
            QJsonObject hashes = last.value(u"hashes").toObject();
            for (const QString& name : SyncFiles::settings)
                hashes.remove(name);
            last.insert(u"hashes"_s, hashes);
            ASSERT_TRUE(desk->storage.write(u"sync-last-session.json"_s, QJsonDocument(last).toJson()));
        }
        desk.restart();
        ASSERT_TRUE(laptop->account.set(&Values::maxPortfolioRiskPct, 0.1));
        laptop->setMonitorPrefs(u"autoBuyMinConfidence"_s, 80);
        clock.advance(7s);
        ASSERT_TRUE(await(desk->sync.signIn(account, password)));
        clock.advance(12s);
        std::ostringstream seen;
        seen << (earlierVersion ? "earlier" : "this")
             << " version's last session: " << desk->sync.standingNotices().size()
             << " notices: " << desk->sync.standingNotices().join(u" / "_s).toStdString();
        EXPECT_EQ(desk->sync.standingNotices(), QStringList()) << seen.str();
        desk->sync.dismissNotices(desk->sync.standingNotices());
        await(desk->sync.signOut());
        await(laptop->sync.signOut());
    }
}

/// The same with the stop made while signed out, a minute after the other device's choice, whose clock runs ahead by
/// less than that. (By more, that choice reads as the later one, and stands.)
TEST_F(SyncSettings, AStopMadeWhileSignedOutStandsWhenTheOtherDevicesClockRunsAhead)
{
    for (const auto ahead : {5s, 30s}) {
        SCOPED_TRACE(ahead.count());
        SyncDevice here{clock, server, u"Here"_s};
        SyncDevice there{clock, server, u"There"_s};
        const QString account = qformat("ahead{}@example.com", ahead.count());
        ASSERT_TRUE(await(here->sync.createAccount(account, password)));
        ASSERT_TRUE(await(there->sync.signIn(account, password)));
        clock.advance(12s);
        const QDateTime real = clock.now();
        clock.setNow(real.addSecs(ahead.count()));
        there->setMonitorPrefs(u"autoBuyEnabled"_s, true);
        clock.setNow(real);
        clock.advance(12s);
        await(here->sync.signOut());
        clock.advance(48s);
        here->setMonitorPrefs(u"autoBuyEnabled"_s, false);
        clock.advance(1min);
        ASSERT_TRUE(await(here->sync.signIn(account, password)));
        clock.advance(12s);
        std::ostringstream seen;
        seen << "signed-out stop, other ahead " << ahead.count()
             << " s: auto-buy here=" << here->monitorPrefs().value(u"autoBuyEnabled").toBool() << " | "
             << here->sync.standingNotices().join(u" / "_s).toStdString();
        EXPECT_FALSE(here->monitorPrefs().value(u"autoBuyEnabled").toBool()) << seen.str();
    }
}

} // namespace
} // namespace corvantine
