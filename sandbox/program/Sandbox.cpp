/*
 * Runs the real desk and its window over the simulated world. Construction does the preparation:
 * it picks the clock's start, claims the home, seeds it or refreshes its addresses, and builds the
 * app from the resulting environment. Once the window is up, two tasks run side by side: one
 * launches the desk and then feeds it alerts, the other ends the program when a lifetime was set.
 * The book's state at the start is remembered so that tradesMade can tell new trades from seeded
 * ones.
 */
#include "program/Sandbox.h"

#include "core/Dates.h"
#include "core/Text.h"
#include "demo/SandboxHome.h"
#include "desk/Fmt.h"
#include "market/MarketStatus.h"
#include "program/ScreenTour.h"
#include "ui/shell/Startup.h"

#include <QApplication>

namespace corvantine {
namespace {

constexpr Duration llmLinePause = 40ms;

} // namespace

// prepareHome() runs while m_app is being initialised and uses the options, temporary home,
// instance claim, world and notifier, so these must stay declared before m_app. The clock reads
// m_options because the parameter has already been moved from.
Sandbox::Sandbox(SandboxOptions options)
    : m_options(std::move(options))
    , m_clock(SandboxHome::clockStart(m_options, SystemClock().now()))
    , m_world(m_clock, llmLinePause)
    , m_alerts(m_world)
    , m_app(prepareHome())
    , m_window(m_app.stores())
{
    // Taken before the desk is launched, so that nothing bought by this run is counted as there
    // from the start.
    for (const PaperPosition& position : m_app.stores().positions.positions())
        m_wasOpenAtStart.insert(position.id, position.isOpen());
    m_alerts.goOnAfter(m_app.stores().monitor.detected());
    m_window.setWindowTitle(m_window.windowTitle() + u" — sandbox, simulated market"_s);
    Startup::show(m_window, [this] {
        // Started beside launch() rather than after it, so the lifetime includes the time that
        // launching takes.
        if (m_options.lifetime)
            spawn(quitAfter(*m_options.lifetime));
        spawn(launch());
    });
}

Environment Sandbox::prepareHome()
{
    if (!m_options.home && !m_temporaryHome.isValid())
        throw Error(u"Could not make a temporary home: "_s + m_temporaryHome.errorString());
    const QString home = m_options.home.value_or(m_temporaryHome.path());
    const QString supportFolder = Storage(home).supportFolder();
    // Has to be read before seeding, which writes there and would make any home look used. An
    // existing folder counts as used even if it is empty.
    m_seeded = !QFileInfo::exists(supportFolder);
    // Comes before the first write, so a home that cannot be claimed is left as it was.
    if (const Outcome claimed = m_instance.claim(supportFolder); !claimed)
        throw Error(claimed.error());
    if (m_seeded)
        SandboxHome::seed(home, m_world, m_options);
    else
        SandboxHome::pointAtStandIns(home, m_world);

    m_world.keepNoRecords();
    const std::optional<QString> setAside = m_world.keepAccountsIn(home);
    m_world.broker.acceptAnyCredentials();
    // Off-screen, nobody would see a message, and the pictures should not depend on the machine's notification service.
    if (QGuiApplication::platformName() != u"offscreen")
        m_desktopNotifier.emplace();
    Environment environment = m_world.environment(home, nullptr, m_desktopNotifier ? &*m_desktopNotifier : nullptr);
    // With --broker the simulated broker still runs, but the desk is given the other address.
    environment.brokerUrl = m_options.broker.value_or(environment.brokerUrl);
    if (setAside) {
        // Printed as well as posted, because off-screen the post goes to the recording notifier,
        // where nobody would see it.
        fmt::print(stderr, "{}\n", *setAside);
        environment.notifier.post({.title = u"Sandbox"_s, .body = *setAside});
    }
    return environment;
}

Task<> Sandbox::launch()
{
    co_await m_app.launch();
    if (m_seeded) {
        // A newcomer should not have to wait for the first scans. The scanner's would buy, and its timer buys only
        // while the market is open.
        if (MarketStatus::current(m_clock.now()).session == MarketStatus::Session::regular)
            m_app.stores().engine.run();
        // Unlike the engine, this runs whatever the session.
        m_app.stores().generator.run();
    }
    co_await m_alerts.run();
}

Task<> Sandbox::quitAfter(Duration lifetime)
{
    co_await m_clock.sleep(lifetime);
    // A failed tour still ends the program, with a failing status that main returns from exec().
    try {
        if (m_options.screenshots) {
            ScreenTour tour(m_clock, m_window, *m_options.screenshots);
            co_await tour.run();
            fmt::print("Screenshots are in {}\n", *m_options.screenshots);
        }
        QApplication::exit(EXIT_SUCCESS);
    } catch (const Error& error) {
        fmt::print(stderr, "{}\n", error.message());
        QApplication::exit(EXIT_FAILURE);
    }
}

QStringList Sandbox::tradesMade() const
{
    // Sorted by time, so that buys and sales of different positions mix in the order they
    // happened.
    QMultiMap<QDateTime, QString> lines;
    for (const PaperPosition& position : m_app.stores().positions.positions()) {
        const auto note = [&](const QDateTime& at, const char* side, qint64 quantity, double price) {
            lines.insert(at, qformat("{} ET  {:4} {} × {} {} @ {}", Dates::format(at, Dates::newYork(), u"HH:mm:ss"),
                                     side, quantity, position.ticker,
                                     Fmt::contract(position.expiration, position.strike, toText(position.optionType)),
                                     Fmt::usd(price)));
        };
        // A position split off from another is part of an earlier buy, not a new one.
        if (!m_wasOpenAtStart.contains(position.id) && !wasSplitOff(position))
            note(position.createdAt, "BUY", position.openingQuantity(), position.entryPrice);
        // An unknown id defaults to true, so a position bought and sold in this run gets both
        // lines. One that was open at the start gets its sale alone, and a seeded closed one,
        // stored as false, gets none.
        if (position.exitedAt && position.exitPrice && m_wasOpenAtStart.value(position.id, true))
            note(*position.exitedAt, "SELL", position.quantity, *position.exitPrice);
    }
    return lines.values();
}

} // namespace corvantine
