/*
 * Builds the settings page as one scrolling column of panels, most of them made by a free function
 * here. Such a function creates its labels and buttons first, then registers a watch callback that
 * rewrites them from the store, so the widgets hold no state of their own. Clicks go the other
 * way, straight to the store or to a login view. The callbacks keep references to the stores,
 * which must therefore outlive the page.
 */
#include "ui/settings/SettingsPage.h"

#include "core/Text.h"
#include "desk/Fmt.h"
#include "desk/ShellText.h"
#include "discord/CloudDiscordStatus.h"
#include "ui/kit/Kit.h"
#include "ui/settings/AccountSyncPanel.h"
#include "ui/settings/LoginView.h"
#include "ui/settings/ScannerSettingsView.h"
#include "updates/AppUpdater.h"

#include <QDesktopServices>

namespace corvantine {

namespace {

// Has three outcomes: an empty string while no release is known, the version with its notes when
// that release is newer, and otherwise the line that all is up to date. The empty case matters,
// because without it the panel would claim to be current before a release was ever fetched.
QString releaseLine(const AppUpdater& updater)
{
    const std::optional<AppRelease>& release = updater.release();
    if (!release)
        return {};
    return updater.hasUpdate() ? qformat("Version {} is available.\n{}", release->version, release->notes)
                               : u"You’re up to date."_s;
}

QWidget* updatesPanel(AppUpdater& updater)
{
    using Phase = AppUpdater::Phase;
    auto* release = new Paragraph;
    auto* error = new Paragraph({}, Font::caption, Theme::warning);
    auto* check = withHeight(28, new TintedButton({}, [&updater] { spawn(updater.check()); }));
    auto* install = (new ThemePrimaryButton({}, [&updater] { spawn(updater.install()); }))->dimming();
    auto* panel = new DeskPanel(u"App updates"_s, Icon::download);
    panel->setContent(Column{
        {.spacing = 10},
        new Label(u"Corvantine "_s + updater.currentVersion()),
        release,
        error,
        Row{check, install},
        new Paragraph(
            u"Checks automatically at launch and every 6 hours. Installation preserves your account and settings."_s,
            Font::caption, Theme::muted)});
    // Both buttons are disabled while the updater is busy, so a second check or install cannot be
    // started from here during a run. The install button is shown only when there is an update,
    // whereas the check button stays in place and changes its label.
    panel->watch({&updater}, [=, &updater] {
        release->setOrHide(releaseLine(updater));
        error->setOrHide(updater.error().value_or(QString()));
        check->setLabel(updater.phase() == Phase::checking ? u"Checking…"_s : u"Check for updates"_s);
        check->setEnabled(!updater.busy());
        install->setLabel(updater.phase() == Phase::downloading ? u"Downloading…"_s : u"Update and restart"_s);
        install->setEnabled(!updater.busy());
        install->setVisible(updater.hasUpdate());
    });
    return panel;
}

QWidget* cloudChatPanel(CloudDiscordStatus& cloud, const Clock& clock)
{
    auto* uploaded = new Label({}, Font::caption.tabular(), Theme::positive);
    auto* error = new Paragraph({}, Font::caption, Theme::warning);
    auto* panel = new DeskPanel(u"Discord on your phone"_s, Icon::chat);
    panel->setContent(Column{
        new Paragraph(
            u"DM your existing trading bot to ask a question, or use its Status, Positions, P/L and Recent buttons."_s,
            Font::body, Theme::text),
        new Paragraph(
            u"Cloud chat stays online when both computers are closed. It labels saved data and reports when the trading engine is offline."_s),
        uploaded, error,
        new LinkButton(
            u"Open Discord DMs"_s, [] { QDesktopServices::openUrl(QUrl(u"https://discord.com/channels/@me"_s)); },
            Icon::arrowUpRight)});
    panel->watch({&cloud}, [=, &cloud, &clock] {
        const auto& at = cloud.lastPublishedAt();
        // Before the first upload there is no time to format, so the label gets an empty string
        // instead of a bare prefix. The zone is read at every update rather than once.
        uploaded->setOrHide(at ? u"Last status upload: "_s + ShellText::timeOfDay(*at, clock.localZone()) : QString());
        error->setOrHide(cloud.lastError().value_or(QString()));
    });
    return panel;
}

QWidget* brokerPanel(const Stores& stores)
{
    using Kind = TastytradeStore::AuthState::Kind;
    TastytradeStore& tasty = stores.tasty;
    auto* panel = new DeskPanel(u"Broker"_s, Icon::link);
    auto* status = new StatusPill;
    auto* detail = new Label({}, Font::body, Theme::text, {.wrap = true, .maxLines = 2});
    // Signs out at once, unlike the broker pill of the top bar, which asks for confirmation first.
    auto* signOut = new GhostButton(
        u"Disconnect"_s, [&tasty] { tasty.signOut(); }, Icon::none, Theme::negative);
    auto* signIn = new ThemePrimaryButton({}, [panel, &stores] { (new LoginView(stores))->open(*panel); });
    panel->setContent(Row{{.spacing = 12}, status, grow(detail), signOut, signIn});
    panel->watch({&tasty}, [=, &tasty] {
        const TastytradeStore::AuthState& auth = tasty.auth();
        const bool failed = auth.kind == Kind::error;
        // There is no default case, so a compiler that warns about unhandled enumerators points
        // here when a new kind is added.
        switch (auth.kind) {
        case Kind::signedIn: status->set(u"Connected"_s, Theme::positive); break;
        case Kind::connecting: status->set(u"Connecting"_s, Theme::warning); break;
        case Kind::error: status->set(u"Error"_s, Theme::negative); break;
        case Kind::signedOut: status->set(u"Not connected"_s, Theme::muted); break;
        }
        detail->setTextStyle(failed ? Font::caption : Font::body);
        // A signed-in session shows the broker's name and every other state shows the message that
        // came with it. After an error, for example, the pill reads "Error", the message appears
        // in the smaller font in the negative colour, and the button offers "Reconnect".
        detail->set(tasty.isSignedIn() ? ShellText::brokerName(auth) : auth.message,
                    failed ? Theme::negative : Theme::text);
        signOut->setVisible(tasty.isSignedIn());
        signIn->setLabel(failed ? u"Reconnect"_s : u"Connect Tastytrade"_s);
        // Connecting is left out on purpose of the two states that offer a login, so no second
        // login can be started here while one is under way.
        signIn->setVisible(failed || auth.kind == Kind::signedOut);
    });
    return panel;
}

// Only displays the routing values and offers no way to change them. An account number that is not
// set appears as a dash, and a timeout of 45 reads "45s".
QWidget* routingPanel(LiveOrderExecutor& executor)
{
    auto* mode = new MetricTile(u"Mode"_s, 16);
    auto* cap = new MetricTile(u"Max per trade"_s, 16);
    auto* account = new MetricTile(u"Account"_s, 16);
    auto* timeout = new MetricTile(u"Entry timeout"_s, 16);
    auto* panel = new DeskPanel(u"Order routing"_s, Icon::branch);
    panel->setContent(Column{
        Row{{.spacing = 24}, mode, cap, account, timeout},
        new Paragraph(
            u"Switch Paper / Dry run / Live from the top bar. Detailed routing limits live on Signals → Discord alerts."_s,
            Font::caption, Theme::muted)});
    panel->watch({&executor}, [=, &executor] {
        const LiveOrderExecutor::Values& values = executor.values();
        mode->set(ShellText::modeWord(values.mode),
                  values.mode == LiveOrderExecutor::Mode::live ? Theme::negative : Theme::text);
        cap->set(Fmt::usd(values.maxDollarsPerTrade, Fmt::whole));
        account->set(values.accountNumber.value_or(Fmt::dash));
        timeout->set(qformat("{}s", values.entryTimeoutSeconds));
    });
    return panel;
}

} // namespace

// The whole tree is built in the initializer, so the page needs no members. `leave` is passed on
// untouched to the scanner form.
SettingsPage::SettingsPage(const Stores& stores, const Action& leave)
    : Pane(new ScrollPane(
        Column{{.spacing = 16, .padding = 20},
               new PageHeader(u"Settings"_s, u"Broker connection, order routing and scanner configuration"_s),
               new AccountSyncPanel(stores.sync, stores.gate, stores.clock),
               updatesPanel(stores.updater),
               cloudChatPanel(stores.cloudDiscord, stores.clock),
               brokerPanel(stores),
               routingPanel(stores.executor),
               (new DeskPanel(u"Scanner"_s, Icon::search))
                   ->setContent(new ScannerSettingsView(stores.scannerSettings, stores.clock, leave))}))
{}

} // namespace corvantine
