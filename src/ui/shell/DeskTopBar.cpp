/*
 * Lays out the top bar and keeps its items current. Each builder method returns a widget whose
 * watch callback reads the stores again when a source changes, and clockTicked serves as a source
 * for what depends on the time of day. Choosing a mode or pressing the broker pill acts on the
 * stores, in some cases after a confirmation. Apart from that, the bar spreads its items by
 * computing the gap between them from its width.
 */
#include "ui/shell/DeskTopBar.h"

#include "core/Storage.h"
#include "core/Text.h"
#include "desk/Fmt.h"
#include "desk/ShellText.h"
#include "discord/DiscordMonitor.h"
#include "trading/PaperPositions.h"
#include "trading/TradingGate.h"
#include "ui/settings/LoginView.h"
#include "ui/shell/TopBarMarks.h"

namespace corvantine {

namespace {

constexpr Duration marketClockStep = 30s;
/// In a narrower window the items of the bar move closer together, so that each keeps its width.
constexpr int widestGap = 18;
constexpr int narrowestGap = 6;
const QString signedOutUnderSheetText =
    u"Tastytrade was disconnected while this was open, so LIVE was not turned on. Connect it, then switch again."_s;

QWidget* logo()
{
    return new Pane(Row{{.spacing = 10},
                        new LogoMark,
                        Column{{.spacing = 1},
                               new Label(u"Corvantine"_s, Font::system(16).semibold()),
                               new Label(u"Options Trading Bot"_s, Font::meta, Theme::secondary)}});
}

QWidget* topBarDivider()
{
    return new VRule(30);
}

LayoutItem topFigure(const QString& label, Label* value)
{
    return Column{{.spacing = 2}, new Label(label, Font::meta, Theme::secondary), value};
}

} // namespace

DeskTopBar::DeskTopBar(const Stores& stores, const std::function<void(DeskPage)>& goTo)
    : m_stores(stores)
    , m_tick(stores.clock)
{
    setContent(Row{{.padding = {18, 0}},
                   withWidth(158, logo()),
                   modeSwitch(),
                   topBarDivider(),
                   broker(),
                   topBarDivider(),
                   figures(),
                   topBarDivider(),
                   marketStatus(),
                   Spacer{},
                   health(),
                   bell(goTo)});
    setBackground(Theme::deep);
    withHeight(62, this);
    scheduleTick();
    // Set before the connection is made, so that a session which already exists is not counted as
    // a new sign-in.
    m_signedIn = m_stores.tasty.isSignedIn();
    connect(&m_stores.tasty, &TastytradeStore::changed, this, [this] {
        const bool signedIn = m_stores.tasty.isSignedIn();
        // Counts only the step from signed out to signed in; further changes during a session
        // leave the counter alone. When signed out, the exchange is skipped, and the assignment
        // below records the state instead.
        if (signedIn && !std::exchange(m_signedIn, signedIn))
            ++m_signIns;
        m_signedIn = signedIn;
    });
}

void DeskTopBar::resizeEvent(QResizeEvent*)
{
    fitGaps();
}

bool DeskTopBar::event(QEvent* event)
{
    // An item that grows or shrinks asks for a new layout, and the gaps follow it.
    if (event->type() == QEvent::LayoutRequest)
        fitGaps();
    return Pane::event(event);
}

// Shares the free width out evenly among the gaps of the bar and those inside the figures pane, so
// that both look like one row. It needs m_figures and its layout, so figures() must have run
// before the first resize or layout request.
void DeskTopBar::fitGaps()
{
    QLayout* row = layout();
    QLayout* figures = m_figures->layout();
    const int innerGaps = figures->count() - 1;
    // The size hint of the figures pane, added in the loop, already contains its inner gaps. They
    // are taken off here, as otherwise the result would depend on the spacing set last time: two
    // gaps of 18 would count as 36 pixels of content.
    int natural = -innerGaps * figures->spacing();
    // A row of n items has n - 1 gaps, hence the minus one. Ten visible items and two inner gaps
    // make 2 - 1 + 10 = 11.
    int gaps = innerGaps - 1;
    for (int index = 0; index < row->count(); ++index) {
        // The spacer takes no gap of its own.
        if (const QLayoutItem* item = row->itemAt(index); !item->isEmpty()) {
            natural += item->sizeHint().width();
            ++gaps;
        }
    }
    const QMargins margins = row->contentsMargins();
    const int room = width() - margins.left() - margins.right() - natural;
    // With 11 gaps, a room of 143 gives 13 pixels each. A negative room, when the items do not
    // fit, ends at the narrowest gap, and a very wide window at the widest.
    const int gap = std::clamp(room / std::max(gaps, 1), narrowestGap, widestGap);
    // Setting a spacing invalidates the layout, which posts another LayoutRequest and so leads
    // back here. Without this check that would never come to rest.
    if (gap != row->spacing()) {
        row->setSpacing(gap);
        figures->setSpacing(gap);
    }
}

QWidget* DeskTopBar::modeSwitch()
{
    using Mode = LiveOrderExecutor::Mode;
    PillTabs<Mode>::Options options;
    for (const Mode mode : allCases<Mode>())
        options.append({mode, ShellText::modeWord(mode)});
    auto* tabs = new PillTabs<Mode>(options, [this](Mode mode) { chooseMode(mode); });
    auto* pane = new Pane(withName(u"Order mode"_s, tabs));
    pane->watch({&m_stores.executor}, [this, tabs] { tabs->setValue(m_stores.executor.mode()); });
    return pane;
}

void DeskTopBar::chooseMode(LiveOrderExecutor::Mode mode)
{
    LiveOrderExecutor& executor = m_stores.executor;
    const auto apply = [&executor, mode] { executor.set(&LiveOrderExecutor::Values::mode, mode); };
    // Leaving live, or choosing live when it is already on, needs no confirmation.
    if (mode != LiveOrderExecutor::Mode::live || executor.mode() == mode) {
        apply();
        return;
    }
    // The budget may change while the trader reads it, and "Go live" is for the one shown.
    const QString title = u"Switch to LIVE trading?"_s;
    confirmAsShown(
        *this, m_stores.clock,
        [&executor, title] {
            return std::optional<Confirmation>(
                {.title = title,
                 .message = qformat("Monitor buys and exits will place real Tastytrade orders, capped at {} per trade.",
                                    Fmt::usd(executor.values().maxDollarsPerTrade, Fmt::whole)),
                 .action = u"Go live"_s,
                 .destructive = true});
        },
        // Live may be chosen while signed out, but not once Tastytrade was signed out under the sheet, also after a
        // sign-in that came while it was open.
        [this, apply, title, signedIn = m_stores.tasty.isSignedIn(), signIns = m_signIns] {
            // Compares the state now with that at the opening of the sheet. Signed out all along,
            // the mode is applied. If the sheet opened signed out at count 3 and a sign-in and a
            // sign-out followed, the count is 4 and the switch is refused, although both moments
            // look the same.
            if ((signedIn || m_signIns != signIns) && !m_stores.tasty.isSignedIn())
                refuseAsShown(*this, m_stores.clock, title, signedOutUnderSheetText);
            else
                apply();
        });
}

QWidget* DeskTopBar::broker()
{
    auto* pill = new BrokerPill([this] { pressBroker(); });
    auto* pane = new Pane(Row{{.spacing = 10}, new Label(u"Broker"_s, Font::caption, Theme::secondary), pill});
    // The executor is a source as well, because the account number shown in the pill comes from
    // its values.
    pane->watch({&m_stores.tasty, &m_stores.executor}, [this, pill] {
        const std::optional<QString>& account = m_stores.executor.values().accountNumber;
        pill->setSession(ShellText::brokerLabel(m_stores.tasty.auth(), account), ShellText::accountTag(account));
    });
    return pane;
}

void DeskTopBar::pressBroker()
{
    if (m_stores.tasty.isSignedIn()) {
        confirm(*this, {.title = u"Disconnect Tastytrade?"_s, .action = u"Disconnect"_s, .destructive = true},
                [&tasty = m_stores.tasty] { tasty.signOut(); });
    } else {
        (new LoginView(m_stores))->open(*this);
    }
}

QWidget* DeskTopBar::figures()
{
    const TextStyle style = Font::system(16).semibold().tabular();
    auto* equity = new Label({}, style);
    auto* day = new Label({}, style);
    m_figures = new Pane(Row{topFigure(u"Paper equity"_s, equity), topBarDivider(), topFigure(u"Daily P&L"_s, day)});

    PaperPositions& book = m_stores.positions;
    const auto display = [=, this, &book] {
        // Works from the figures kept in the members and adds only the current unrealized total.
        // With 120 realized today and -45 unrealized, the day shows 75.
        const double unrealized = book.unrealizedTotal();
        const double currentEquity = m_stats.withUnrealized(unrealized).currentEquity;
        equity->setText(Fmt::usd(currentEquity));
        day->set(ShellText::dailyPL(m_realizedToday + unrealized, currentEquity));
    };
    // The clock is a source because the day's P&L starts afresh at midnight.
    m_figures->watch({&book, &m_stores.account, {this, &DeskTopBar::clockTicked}}, [this, &book, display] {
        // Both members must be renewed before display() reads them.
        m_stats = m_stores.account.computeStats(book);
        m_realizedToday = book.realizedToday();
        display();
    });
    // A price change skips the recomputation above and only runs the display.
    m_figures->watch({{&book, &PaperPositions::pricesChanged}}, display);
    return m_figures;
}

QWidget* DeskTopBar::marketStatus()
{
    auto* dot = new StatusDot;
    auto* word = new Label({}, Font::bodyStrong);
    auto* stamp = new Label({}, Font::meta, Theme::muted);
    auto* pane =
        new Pane(Column{{.spacing = 2},
                        Row{{.spacing = 6}, dot, new Label(u"Market:"_s, Font::caption, Theme::secondary), word},
                        stamp});
    pane->watch({{this, &DeskTopBar::clockTicked}}, [=, this] {
        // One reading of the clock serves both session and stamp, so the two cannot disagree at
        // the moment the market opens or closes.
        const QDateTime now = m_stores.clock.now();
        const TonedText session = ShellText::marketStatus(MarketStatus::current(now).session);
        dot->setColor(session.tone);
        word->set(session);
        stamp->setText(Fmt::etStamp(now) + u" ET"_s);
    });
    return pane;
}

void DeskTopBar::scheduleTick()
{
    const std::chrono::milliseconds sinceEpoch(m_stores.clock.now().toMSecsSinceEpoch());
    // Waits for the rest of the current half minute: at 12 seconds past the minute that is 18
    // seconds, and exactly on the mark a full 30, never zero. Measuring from the clock each time
    // keeps delays from adding up.
    m_tick.start(marketClockStep - sinceEpoch % marketClockStep, [this] {
        scheduleTick();
        Q_EMIT clockTicked();
    });
}

QWidget* DeskTopBar::health()
{
    auto* mark = new IconView(Icon::none, 22);
    auto* summary = new Label({}, Font::caption, Theme::text, {.elide = true});
    auto* pane = new Pane(Row{
        {.spacing = 10},
        mark,
        Column{{.spacing = 2}, new Label(u"System Health"_s, Font::meta, Theme::secondary, {.elide = true}), summary}});
    // Long lists of issues are cut off at this width, so the tooltip repeats them in full, one per
    // line. Without issues it is empty, and Qt shows none.
    pane->setMaximumWidth(230);
    // The clock is a source because the alarm of a lost order record goes when its New York day ends.
    pane->watch({&m_stores.tasty,
                 &m_stores.monitor,
                 &m_stores.account,
                 &m_stores.executor,
                 &m_stores.gate,
                 &m_stores.storage,
                 {this, &DeskTopBar::clockTicked}},
                [=, this] {
                    const QStringList issues = ShellText::issues(m_stores);
                    if (issues.isEmpty()) {
                        mark->set(Icon::checkCircleFill, Theme::positive);
                        summary->set(u"All systems operational"_s, Theme::text);
                    } else {
                        mark->set(Icon::warningFill, Theme::warning);
                        summary->set(issues.join(u" · "_s), Theme::warning);
                    }
                    pane->setToolTip(issues.join(u'\n'));
                });
    return pane;
}

QWidget* DeskTopBar::bell(const std::function<void(DeskPage)>& goTo)
{
    auto* button = new SignalBell([goTo] { goTo(DeskPage::signals); });
    watch({&m_stores.monitor}, [this, button] {
        button->setPending(std::ranges::count(m_stores.monitor.detected(), DetectedSignal::Outcome::pending,
                                              &DetectedSignal::outcome));
    });
    return button;
}

} // namespace corvantine
